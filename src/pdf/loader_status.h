// Why loading an existing PDF file succeeded or failed.
#pragma once

namespace pdf {

enum class LoadStatus : int {
    kLoaded = 0,
    kCannotLoad = 1,       // not a PDF we can read: header, cross-references, catalogue
    kPasswordRefused = 2,  // encrypted, and neither the empty nor the given password opens it
    kCannotDecrypt = 3,    // encrypted with a handler this engine does not support (AES, ...)
};

}  // namespace pdf
