// Merging one document into another: the source's pages are appended after the target's, its
// objects renumbered above the target's, with its form fields, optional content and name trees.
#pragma once

#include <string>

namespace pdf {

class TPDFDocument;

// Appends the source's pages to the target. The source must not be encrypted (decrypt it
// first: its keys depend on object numbers). Only objects the merged parts reach are copied,
// numbered one after the other above the target's highest number. On failure the target is
// left as it was and `error` says why; the source may have been read further.
bool MergeDocuments(TPDFDocument& target, TPDFDocument& source, std::string& error);

}  // namespace pdf
