/*
 * Builds a multi-page TIFF by loading each named file in turn, fixing the page's compression and
 * handing the page to one TiffPageWriter, which is committed only after every page was added.
 * Every ImageError is turned into a MultiTiffResult instead of propagating.
 */
#include "imaging/multi_tiff_file.h"

#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/tiff_page_writer.h"

#include <memory>

namespace picadex::imaging {

namespace {

// A 1-bit, 1-sample page from a PNG becomes G4Fax whatever the options. An RGB page with
// otherPages Jpeg and jpegQuality 80 becomes JPEG at 80; with quality 0 it keeps the writer's
// default.
void ChooseCompression(ImageParams& params, const MultiTiffOptions& options) {
    if (params.Compression != TiffCompression::None) return;  // the page keeps its own
    if (params.BitsPerSample == 1 && params.SamplesPerPixel == 1) {
        params.Compression = TiffCompression::G4Fax;
        return;
    }
    params.Compression = options.otherPages;
    if (options.otherPages == TiffCompression::Jpeg && options.jpegQuality > 0) {
        params.JpegQuality = options.jpegQuality;
    }
}

}  // namespace

MultiTiffResult WriteMultiPageTiffFile(const QStringList& files, const QString& output,
                                       const TiffProgress& progress,
                                       const MultiTiffOptions& options) {
    MultiTiffResult result;
    if (files.isEmpty()) {
        result.error = QStringLiteral("there are no images to write");
        return result;
    }
    std::unique_ptr<TiffPageWriter> writer;
    try {
        writer = std::make_unique<TiffPageWriter>(output);
    } catch (const ImageError& e) {
        result.error = QString::fromStdString(e.what());
        return result;
    }
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        // Called with 0, 1 and 2 for three files and never after the last page; a stop returns
        // before commit is reached.
        if (progress && !progress(i, count)) {
            result.stopped = true;
            return result;
        }
        const QString& file = files.at(i);
        try {
            // One page at a time: the decoded image is gone before the next one is loaded.
            Image page = LoadImageFile(file);
            ChooseCompression(page.params(), options);
            writer->addPage(page);
        } catch (const ImageError& e) {
            // Only a load or page failure names a file; failures to create the writer or to commit
            // leave failedFile empty.
            result.failedFile = file;
            result.error = QString::fromStdString(e.what());
            return result;
        }
    }
    try {
        writer->commit();
    } catch (const ImageError& e) {
        result.error = QString::fromStdString(e.what());
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace picadex::imaging
