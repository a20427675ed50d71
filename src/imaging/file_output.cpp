/*
 * Writes an output file through the PDF layer's atomic writer, addressing the file by its name's
 * raw bytes. A failure becomes an ImageError of kind Io that names the file in its display form.
 * The byte overload wraps a buffer as a single write to the sink.
 */
#include "imaging/file_output.h"

#include <string_view>

#include "imaging/file_names.h"
#include "imaging/image_error.h"
#include "pdf/atomic_file.h"

namespace picadex::imaging {

void WriteOutputFile(const QString& path, const std::function<bool(pdf::ByteSink&)>& write) {
    int error = 0;
    if (!pdf::WriteFileAtomically(EncodeFileName(path).toStdString(), write, &error)) {
        throw ImageError(ImageErrorKind::Io, "cannot write \"" +
                                                 DisplayFileName(path).toStdString() +
                                                 "\": " + pdf::SaveErrorText(error));
    }
}

void WriteOutputFile(const QString& path, std::span<const uint8_t> bytes) {
    // The span is captured as a view of the caller's buffer, not as a copy of the bytes.
    WriteOutputFile(path, [bytes](pdf::ByteSink& sink) {
        return sink.Write(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    });
}

}  // namespace picadex::imaging
