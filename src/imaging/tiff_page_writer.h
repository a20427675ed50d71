// A multi-page TIFF written one page at a time: each page is encoded and written as it is added,
// so only the page at hand is in memory, never the whole document.
#pragma once

#include <QString>

#include <memory>

#include "imaging/image.h"

namespace picadex::imaging {

class TiffPageWriter {
  public:
    // Opens a hidden temporary file beside `path`; `path` itself changes only in commit().
    // Throws ImageError (Io) when the temporary file cannot be made.
    explicit TiffPageWriter(const QString& path);
    // Without commit() the temporary file is removed: no partial file is left behind.
    ~TiffPageWriter();
    TiffPageWriter(const TiffPageWriter&) = delete;
    TiffPageWriter& operator=(const TiffPageWriter&) = delete;

    // Encodes one page with its own parameters (bits per sample, samples per pixel, DPI, TIFF
    // compression, JPEG quality) as SaveImage does: fax compressions need 1 bit per sample (other
    // pages get LZW), JPEG needs 8 bits (1-bit pages get Group 4). Alpha is laid on white paper
    // and CMYK becomes RGB. Throws ImageError (Encode, Io).
    void addPage(const Image& page);

    // Finishes the file and moves it to `path`, replacing what was there. Throws ImageError when
    // no page was added or the file cannot be finished.
    void commit();

    int pageCount() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace picadex::imaging
