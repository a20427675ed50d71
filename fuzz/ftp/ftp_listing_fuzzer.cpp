// Reads an arbitrary LIST reply. Contract: no crash, and every entry it keeps is a name a server
// path can take (no separator, line break, NUL, "." or "..") with a size that is not negative.
#include <cstdint>
#include <cstdlib>

#include "ftp/listing_parser.h"
#include "ftp/remote_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const picadex::ftp::TListing listing = picadex::ftp::ParseListing(text, QDate(2024, 6, 15));
    for (const picadex::ftp::TListingEntry& entry : listing.entries) {
        if (!picadex::ftp::NameProblem(entry.name).isEmpty() || entry.size < 0) std::abort();
    }
    return 0;
}
