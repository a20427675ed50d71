/*
 * Builds PDFs from an ordered image list with one TVellix engine per document. Build refuses bad
 * jobs before reading any image and installs a default image preparer if none is set. It opens the
 * existing PDF in insert mode, then decides for each image whether it starts a page: a new page,
 * an inserted page, or, in split mode, saving the current document and starting a fresh engine.
 * PlaceImage embeds through EmbedImage (cached per path within a document), lays out and draws the
 * picture, and queues its text layer and bookmark. SaveDocument draws pending text layers, runs
 * finishDocument and saves, retrying through the progress object.
 */
#include "convert/build_pdf_by_images.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <stdexcept>

#include "convert/apply_image.h"
#include "convert/build_progress.h"
#include "convert/ocr/recognition_pool.h"
#include "convert/page_room.h"
#include "convert/same_file.h"
#include "convert/vx_finishing.h"
#include "convert/vx_macro.h"
#include "imaging/file_names.h"
#include "imaging/format_detection.h"
#include "imaging/regular_file.h"
#include "imaging/type_codes.h"
#include "pdf/image/exif_reader.h"
#include "pdf/vellix.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"

namespace picadex {
namespace {

// Converts the settings' inch lengths to points and pixels to points through a resolution; for
// example, a 2 inch margin becomes 144 points.
constexpr double kPointsPerInch = 72;
// Used when the image gives no usable resolution and defaultDpi is not positive.
constexpr int kFallbackDpi = 96;
// An Exif block is at most 64 KiB and comes before the picture.
constexpr qint64 kHeadBytes = 128 * 1024;

// The bytes of the name, also for names that are not UTF-8.
std::string LocalPath(const QString& path) {
    return imaging::EncodeFileName(path).toStdString();
}

// A page could not be created or selected: the build cannot go on.
struct PageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

// The state of one Build call. In split mode the engine is replaced for each document, and cache
// is cleared with it, because its image pointers belong to the engine that embedded them.
struct TBuildPdfbyImages::Run {
    std::unique_ptr<pdf::TVellix> engine;
    std::map<QString, pdf::TPDFImage*> cache;
    // The first page of the existing PDF at which insertion starts; insertedPages moves each later
    // page one further on.
    int insertBase = 1;
    int insertedPages = 0;
    int lastAttempted = -1;  // index of the last image tried for the current document
    // Set by SizeImagePage and passed to the layout; they stay 0 for fixed-size pages.
    double imageWidth = 0, imageHeight = 0;  // points, for image-size pages
    // Text recognition runs beside the build; each drawn picture waits for its words here.
    std::unique_ptr<TRecognitionPool> recognition;
    // Keyed by path; a later Submit for the same path replaces the earlier future.
    std::map<QString, std::shared_future<TRecognitionResult>> recognised;
    struct PendingText {
        int index;
        QString path;
        pdf::TVellix::TPlacedImage where;
    };
    // Each drawn placement that waits for its words, emptied by DrawTextLayers at every save.
    std::vector<PendingText> pendingText;
};

TBuildPdfbyImages::TBuildPdfbyImages(QStringList imageFiles) : images_(std::move(imageFiles)) {}

TBuildPdfbyImages::~TBuildPdfbyImages() = default;

// Keeps a pointer to the settings, which the default prepareImage reads during Build, so they must
// outlive the build.
void TBuildPdfbyImages::ApplySettings(const TImagetoPdfSettings& s,
                                      const TSecuritySet& application) {
    settings_ = &s;
    defaultDpi = s.defaultDPI;
    landscape = s.iscross;
    flipHorizontal = s.FlipHori;
    flipVertical = s.FlipVert;
    grayscale = s.Grayscale;
    negative = s.Negative;
    convertBW = s.ConvertBW;
    bwThreshold = s.ConvertBWValue;
    exifRotate = s.hExifRotate;
    smallOutput = application.hOutputtype != 0;
    rotationAngle = s.RotationAngle;
    autoPortrait = s.AutoPortrait;
    autoLandscape = s.AutoLandscape;
    pageFromImageSize = s.pImagesize;
    // Left empty for image-size or custom pages, so that SizeFixedPage falls through to the custom
    // dimensions or the current page size.
    pageSizeName = (s.pImagesize || s.pCustom) ? QString() : s.PageSize;
    // For example, pwidth 8.5 gives 612 points; 0 when not custom, which SizeFixedPage treats as
    // "no custom size".
    customWidth = s.pCustom ? s.pwidth * kPointsPerInch : 0;
    customHeight = s.pCustom ? s.pheigth * kPointsPerInch : 0;
    imagesPerPage = s.LayoutPageNum;
    gridColumns = s.LayoutPageW;
    gridRows = s.LayoutPageH;
    ordering = s.ordering;
    pageMargins = {s.pageTop * kPointsPerInch, s.pageLeft * kPointsPerInch,
                   s.pageRight * kPointsPerInch, s.pageBottom * kPointsPerInch};
    cellGaps = {s.marTop * kPointsPerInch, s.marLeft * kPointsPerInch, s.marRight * kPointsPerInch,
                s.marBottom * kPointsPerInch};
    placement = s.position;
    addBookmarks = s.bmAdd;
    recognizeText = s.hOcr;
    recognitionLanguages = s.hOcrLanguage;
    // Goes through int; a value matching neither ShortName nor FullName leaves the bookmark at the
    // name without extension.
    bookmarkText = static_cast<TBookmarkText>(static_cast<int>(s.bmType));
}

// Both engine calls must return 1, or PageError is thrown; Build turns that into Cancelled where
// it catches it.
std::unique_ptr<pdf::TVellix> TBuildPdfbyImages::NewEngine() {
    auto engine = std::make_unique<pdf::TVellix>();
    if (engine->SetOrigin(1) != 1 || engine->CompressImages(1) != 1)
        throw PageError("the PDF engine could not be set up");
    return engine;
}

QString TBuildPdfbyImages::BaseNameFor(int index) const {
    // Out of range in both lists, QStringList::value gives an empty name. completeBaseName strips
    // only the last suffix: "scan.page.jpg" gives "scan.page".
    const QString& name =
        index >= 0 && index < nameList.size() ? nameList[index] : images_.value(index);
    return QFileInfo(name).completeBaseName();
}

// number is the image index that starts the next document, or the image count at the end. With one
// image per page and three images, the saves pass 1, 2 and 3, so {basename} comes from the last
// image of the document being saved.
QString TBuildPdfbyImages::SplitTarget(long long number) const {
    const QString wanted =
        ExpandNamePattern(output_, BaseNameFor(static_cast<int>(number) - 1), number);
    // An existing file is never overwritten: if "out.pdf" exists, the loop tries "out(1).pdf",
    // then "out(2).pdf", and so on until a name is free. A name without a suffix gives "out(1)".
    if (!QFileInfo::exists(wanted)) return wanted;
    const QFileInfo info(wanted);
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    const QString stem = wanted.left(wanted.size() - suffix.size());
    for (int i = 1;; ++i) {
        const QString candidate = stem + "(" + QString::number(i) + ")" + suffix;
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

pdf::TPDFImage* TBuildPdfbyImages::EmbedImage(Run& run, int index, const QString& path,
                                              QString& reason) {
    // A path already embedded in this document is reused without preparing it again or reporting
    // progress.
    if (auto cached = run.cache.find(path); cached != run.cache.end()) return cached->second;
    TBuildImage prepared;
    try {
        prepared = prepareImage(path);
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
        return nullptr;
    }
    pdf::TVellix& engine = *run.engine;
    pdf::TPDFImage* image = nullptr;
    // The file itself is embedded only when preparation left it unchanged and the engine reads its
    // type. Otherwise, or if that add fails, the prepared bytes are used. If neither yields an
    // image, the engine's error becomes the reason.
    if (!prepared.changed && imaging::IsEngineType(prepared.typeCode)) {
        image = engine.AddImageFromFile(LocalPath(path), 1);
    }
    if (!image && !prepared.bytes.isEmpty()) {
        image = engine.AddImageFromBytes(
            std::string_view(prepared.bytes.constData(), prepared.bytes.size()), 1);
    }
    engine.CompressImages(1);
    if (!image) {
        reason = QString::fromStdString(engine.lastImageError());
        return nullptr;
    }
    // Unchanged files and directly re-encoded JPEGs keep their stored pixels, so the engine turns
    // them. On failure nothing is cached, so a later use of the path prepares it again.
    if (engine.SetImageOrientation(prepared.orientation) != 1) {
        reason = QStringLiteral("the image could not be turned upright");
        return nullptr;
    }
    run.cache[path] = image;
    if (recognizeText) {
        // The picture as embedded: the prepared bytes, or the file itself.
        if (!run.recognition) {
            // Created on the first embedded picture, and only while recognition is on.
            run.recognition =
                std::make_unique<TRecognitionPool>(recognitionLanguages, recognitionThreads);
        }
        run.recognised[path] = run.recognition->Submit(
            path, prepared.changed ? prepared.bytes : QByteArray(), prepared.orientation);
    }
    if (progress) {
        // Reports the pixel size and whether the type's bytes were converted or the file was used
        // as it is, for example "1200 x 800 pixels, converted to <type name>".
        const QString type = QString::fromLatin1(imaging::TypeCodeName(prepared.typeCode));
        const QString how = prepared.changed ? QStringLiteral("converted to %1").arg(type)
                                             : QStringLiteral("%1 file as it is").arg(type);
        progress->ImageEmbedded(index, path,
                                QStringLiteral("%1 x %2 pixels, %3")
                                    .arg(engine.ImageWidth())
                                    .arg(engine.ImageHeight())
                                    .arg(how));
    }
    return image;
}

// An empty result lets the build go on. The overwrite check is skipped in split mode, where
// output_ is a name pattern. Image-size pages skip the page checks because their size depends on
// each picture.
QString TBuildPdfbyImages::Refusal() const {
    if (!split_) {
        if (const QString input = InputAtOutput(images_, output_); !input.isEmpty()) {
            return QStringLiteral(
                       "The PDF file \"%1\" would overwrite the image \"%2\": choose "
                       "another name for the PDF.")
                .arg(output_, input);
        }
    }
    if (pageFromImageSize) return {};
    // A throwaway engine tries the page size, then PageRoomProblem checks that the margins, gaps
    // and grid leave room on it.
    const std::unique_ptr<pdf::TVellix> engine = NewEngine();
    if (!SizeFixedPage(*engine)) {
        if (!pageSizeName.isEmpty())
            return QStringLiteral("The page size \"%1\" is unknown.").arg(pageSizeName);
        return QStringLiteral("A page of %1 x %2 points cannot be made.")
            .arg(customWidth)
            .arg(customHeight);
    }
    TLayoutInput page;
    page.pageWidth = engine->PageWidth();
    page.pageHeight = engine->PageHeight();
    page.pageMargins = pageMargins;
    page.cellGaps = cellGaps;
    page.imagesPerPage = imagesPerPage;
    page.gridColumns = gridColumns;
    page.gridRows = gridRows;
    page.ordering = ordering;
    return PageRoomProblem(page);
}

// Done once for each page, so that landscape turns it exactly once.
bool TBuildPdfbyImages::SizeFixedPage(pdf::TVellix& engine) const {
    // A named size wins over custom dimensions; with neither, the engine's current size is kept.
    // Landscape then swaps width and height: 600 x 800 becomes 800 x 600.
    if (!pageSizeName.isEmpty()) {
        if (engine.SetPageSize(pageSizeName.toStdString()) != 1) return false;
    } else if (customWidth != 0 && customHeight != 0) {
        if (engine.SetPageDimensions(customWidth, customHeight) != 1) return false;
    } else if (landscape && engine.PageWidth() >= engine.PageHeight()) {
        return true;  // a new page may take the size of the one before, already turned
    }
    return !landscape || engine.SetPageDimensions(engine.PageHeight(), engine.PageWidth()) == 1;
}

// Converts the picture to points and makes the page exactly that plus the margins. For example,
// 1200 pixels at 300 dpi is 1200 * 72 / 300 = 288 points, and with 36-point left and right margins
// the page is 360 points wide.
bool TBuildPdfbyImages::SizeImagePage(Run& run, QString& reason) {
    pdf::TVellix& engine = *run.engine;
    auto dpi = [&](int resolution) {
        double value = 0;
        const int units = engine.ImageResolutionUnits();
        // Unit 2 is taken as per inch; unit 3 is scaled by 2.54, per centimetre to per inch. Any
        // other unit or a non-positive value falls back to defaultDpi, then 96.
        if (units == 2) value = resolution;
        if (units == 3) value = resolution * 2.54;
        if (value <= 0) value = defaultDpi > 0 ? defaultDpi : kFallbackDpi;
        return value;
    };
    run.imageWidth = engine.ImageWidth() * kPointsPerInch / dpi(engine.ImageHorizontalResolution());
    run.imageHeight = engine.ImageHeight() * kPointsPerInch / dpi(engine.ImageVerticalResolution());
    const double width = run.imageWidth + pageMargins.left + pageMargins.right;
    const double height = run.imageHeight + pageMargins.top + pageMargins.bottom;
    if (engine.SetPageDimensions(width, height) != 1) {
        reason = QStringLiteral("a page of %1 x %2 points cannot be made").arg(width).arg(height);
        return false;
    }
    return true;
}

// Page size is read after SizeImagePage, so the layout sees the page made for this picture.
// draw.fit chooses between fitting the image into the box and drawing it at an angle.
bool TBuildPdfbyImages::PlaceImage(Run& run, int index, QString& reason) {
    pdf::TVellix& engine = *run.engine;
    const QString& path = images_[index];
    pdf::TPDFImage* image = EmbedImage(run, index, path, reason);
    if (!image) return false;
    if (engine.SelectImage(image) != 1) {
        reason = QStringLiteral("the image could not be selected");
        return false;
    }
    if (pageFromImageSize && !SizeImagePage(run, reason)) return false;

    TLayoutInput layout;
    // The layout numbers images from 1.
    layout.imageNumber = index + 1;
    layout.pageWidth = engine.PageWidth();
    layout.pageHeight = engine.PageHeight();
    layout.pageMargins = pageMargins;
    layout.cellGaps = cellGaps;
    layout.imagesPerPage = imagesPerPage;
    layout.gridColumns = gridColumns;
    layout.gridRows = gridRows;
    layout.ordering = ordering;
    layout.placement = placement;
    layout.rotationAngle = rotationAngle;
    layout.autoPortrait = autoPortrait;
    layout.autoLandscape = autoLandscape;
    layout.imageWidth = engine.ImageWidth();
    layout.imageHeight = engine.ImageHeight();
    layout.pageFromImageSize = pageFromImageSize;
    layout.imageSizeWidth = run.imageWidth;
    layout.imageSizeHeight = run.imageHeight;
    const TLayoutDraw draw = ComputeLayout(layout);
    const int drawn =
        draw.fit ? engine.FitImage(draw.x, draw.y, draw.width, draw.height, 1, 1, draw.fitRotation)
                 : engine.DrawRotatedImage(draw.x, draw.y, draw.width, draw.height, draw.angle);
    if (drawn != 1) {
        reason = QStringLiteral("the image could not be drawn");
        return false;
    }
    if (recognizeText) {
        // Only a placement the engine reports can carry a text layer; the words are drawn at save
        // time.
        if (const auto placed = engine.LastPlacedImage()) {
            run.pendingText.push_back({index, path, *placed});
        }
    }

    if (addBookmarks) {
        // For "/a/photo.v2.jpg" the text is "photo.v2", "photo.v2.jpg" for ShortName, or the whole
        // path for FullName. The bookmark points at the selected page.
        const QFileInfo info(path);
        QString text = info.completeBaseName();
        if (bookmarkText == TBookmarkText::ShortName) text = info.fileName();
        if (bookmarkText == TBookmarkText::FullName) text = path;
        if (!engine.NewOutline(nullptr, text.toStdString(), engine.SelectedPage(), 0)) {
            reason = QStringLiteral("its bookmark could not be added");
            return false;
        }
    }
    return true;
}

bool TBuildPdfbyImages::DrawTextLayers(Run& run) {
    pdf::TVellix& engine = *run.engine;
    std::vector<Run::PendingText> pending;
    // Swapping empties pendingText first, so each entry is handled once, even when this returns
    // early.
    pending.swap(run.pendingText);
    for (const Run::PendingText& text : pending) {
        const auto found = run.recognised.find(text.path);
        if (found == run.recognised.end()) continue;
        const std::shared_future<TRecognitionResult>& future = found->second;
        // Polls every 50 ms. Without a progress object it waits until the result is ready.
        // TextAwaited returning false stops the pool and drops the rest of the entries.
        while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (progress && !progress->TextAwaited(text.index)) {
                run.recognition->Stop();
                return false;
            }
        }
        const TRecognitionResult& result = future.get();
        QString problem = result.error;
        if (result.ok && engine.DrawTextLayer(text.where, result.layer) != 1) {
            problem = QStringLiteral("the text layer could not be drawn");
        }
        // A recognition error or a failed draw is only reported; the document is still saved.
        if (!problem.isEmpty() && progress) {
            progress->TextNotRecognised(text.index, text.path, problem);
        }
    }
    return true;
}

TBuildResult TBuildPdfbyImages::SaveDocument(Run& run, long long number) {
    pdf::TVellix& engine = *run.engine;
    QString reason;
    // Text layers are drawn before finishDocument, so the finished document already holds them.
    if (!DrawTextLayers(run)) return TBuildResult::Cancelled;
    if (finishDocument && !finishDocument(engine, reason)) {
        // Saving now would write what was not asked for, an unprotected file above all.
        lastError =
            reason.isEmpty() ? QStringLiteral("the document could not be finished") : reason;
        return TBuildResult::NotFinished;
    }
    const QString target = split_ ? SplitTarget(number) : output_;
    // Each failed save asks RetrySave. With no progress object, or a refusal, the target goes to
    // unwrittenOutputs and this document ends as SaveFailed.
    while (engine.SaveToFile(LocalPath(target)) != 1) {
        const QString why = QStringLiteral("cannot save file \"%1\": %2")
                                .arg(imaging::DisplayFileName(target),
                                     QString::fromLocal8Bit(engine.lastSaveError().c_str()));
        if (!progress || !progress->RetrySave(target, why)) {
            unwrittenOutputs << target;
            return TBuildResult::SaveFailed;
        }
    }
    writtenOutputs << target;
    return TBuildResult::Completed;
}

TBuildResult TBuildPdfbyImages::Build(const QString& output, bool split) {
    output_ = output;
    split_ = split;
    // Every call starts with no error and empty output lists.
    lastError.clear();
    writtenOutputs.clear();
    unwrittenOutputs.clear();
    // Nothing is read before these checks.
    if (const QString refusal = Refusal(); !refusal.isEmpty()) {
        lastError = refusal;
        return TBuildResult::Cancelled;
    }
    // Installed only when none is set and kept for later builds; it captures this, so it reads the
    // edit flags at call time.
    if (!prepareImage) {
        prepareImage = [this](const QString& path) {
            // Used when ApplySettings was never called.
            static const TImagetoPdfSettings defaults;
            const TImagetoPdfSettings& settings = settings_ ? *settings_ : defaults;
            TBuildImage image;
            // Nothing would change a file the engine reads itself: only its first bytes are
            // looked at (enough for a photo's Exif block), and the engine's own reader checks
            // the rest.
            const bool edits = flipHorizontal || flipVertical || grayscale || negative || convertBW;
            const bool compress = smallOutput ? settings.hSmallCompress : settings.hNormalCompress;
            // The fast path applies only without edits, compression or small output. It reads the
            // first 128 KiB only to find the type and orientation. An engine type returns with
            // changed false and no bytes, so EmbedImage embeds the file. An unreadable file or
            // unknown type falls to PrepareImage, which throws on failure.
            if (!edits && !compress && !smallOutput) {
                QFile file;
                if (imaging::OpenRegularFile(file, path)) {
                    const QByteArray head = file.read(kHeadBytes);
                    const std::span bytes(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                          static_cast<std::size_t>(head.size()));
                    const int code = imaging::DetectTypeCode(
                        bytes, QFileInfo(path).suffix().toLower().toStdString());
                    if (imaging::IsEngineType(code)) {
                        image.typeCode = code;
                        // Without exifRotate the orientation stays 1.
                        if (exifRotate) image.orientation = pdf::ReadImageOrientation(bytes);
                        return image;
                    }
                }
            }
            TPrepareOptions options;
            options.SmallOutput = smallOutput;
            options.FlipHorizontal = flipHorizontal;
            options.FlipVertical = flipVertical;
            options.Grayscale = grayscale;
            options.Negative = negative;
            options.ConvertBW = convertBW;
            options.Threshold = bwThreshold;
            options.ExifRotate = exifRotate;
            TPreparedImage prepared = TApplyImage::PrepareImage(path, settings, options);
            image.typeCode = prepared.TypeCode;
            image.changed = prepared.Changed;
            image.orientation = prepared.Orientation;
            // An unchanged, engine-readable result keeps no bytes, so the file itself is embedded;
            // a missing stream gives empty bytes.
            if (prepared.Changed || !imaging::IsEngineType(prepared.TypeCode)) {
                image.bytes = prepared.Stream ? prepared.Stream->readAll() : QByteArray();
            }
            return image;
        };
    }

    Run run;
    try {
        run.engine = NewEngine();
    } catch (const PageError& error) {
        lastError = QString::fromUtf8(error.what());
        return TBuildResult::Cancelled;
    }
    // A set existingPdf that does not name an existing file gives a new document instead.
    const bool insertMode = !existingPdf.isEmpty() && QFileInfo(existingPdf).isFile();
    if (insertMode) {
        // Opened without its protection, so that new passwords, information and pages apply.
        const TVXPlugin::TOpenResult opened =
            TVXPlugin::OpenPdf(*run.engine, existingPdf, existingPdfPassword);
        if (opened != TVXPlugin::Opened) {
            lastError = OpenResultText(existingPdf, opened);
            return TBuildResult::Cancelled;
        }
        if (run.engine->SetOrigin(1) != 1) {
            lastError = QStringLiteral("the PDF engine could not be set up");
            return TBuildResult::Cancelled;
        }
        const int count = run.engine->PageCount();
        // With 10 pages: 0 gives 1, -1 gives 10, -3 gives 8, 15 is clamped to 10. The max then
        // lifts results such as -20, which gives -9, to 1.
        run.insertBase = insertPage == 0  ? 1
                         : insertPage < 0 ? count + 1 + insertPage
                                          : std::min(insertPage, count);
        run.insertBase = std::max(1, run.insertBase);
    }

    const int cells = CellsPerPage(imagesPerPage, gridColumns, gridRows);
    try {
        for (int index = 0; index < images_.size(); ++index) {
            const int n = index + 1;
            // The first image opens a page only in insert mode. Later images open one when each
            // has its own page, or when n begins a group: with 4 cells, n = 5, 9, and so on. The
            // cells == 1 test is needed because n % 1 is never 1.
            const bool newPage =
                n == 1 ? insertMode : (pageFromImageSize || cells == 1 || n % cells == 1);
            if (newPage) {
                if (split) {
                    // A document that cannot be saved is reported and the next one goes on;
                    // one that cannot be finished as asked ends the build.
                    const TBuildResult saved = SaveDocument(run, index);
                    if (saved == TBuildResult::NotFinished || saved == TBuildResult::Cancelled)
                        return saved;
                    run.engine = NewEngine();
                    run.cache.clear();
                } else if (insertMode) {
                    const int position =
                        run.insertBase + run.insertedPages + (insertPosition == 1 ? 1 : 0);
                    if (run.engine->InsertPages(position, 1) == 0 ||
                        run.engine->SelectPage(position) != 1) {
                        throw PageError("a page could not be inserted");
                    }
                    ++run.insertedPages;
                } else {
                    const int page = run.engine->NewPage();
                    if (page == 0 || run.engine->SelectPage(page) != 1)
                        throw PageError("a page could not be added");
                }
            }
            // Fixed-size pages are sized on every new page and also for the first image when no
            // page was opened; image-size pages are sized in PlaceImage.
            if ((newPage || n == 1) && !pageFromImageSize && !SizeFixedPage(*run.engine))
                throw PageError("a page could not be given its size");
            run.lastAttempted = index;
            QString reason;
            bool placed = false;
            try {
                placed = PlaceImage(run, index, reason);
            } catch (const PageError&) {
                throw;
            } catch (const std::exception& error) {
                reason = QString::fromUtf8(error.what());
            }
            if (!placed) {
                // Without a progress object any failure abandons the build; true from ImageFailed
                // abandons it, false skips the image. An abandoned build saves nothing.
                const bool abandon = !progress || progress->ImageFailed(n, images_[index], reason);
                if (abandon) {
                    if (progress) progress->Finished();
                    return TBuildResult::Cancelled;
                }
                continue;
            }
            if (progress && !progress->ImagePlaced(index)) return TBuildResult::Cancelled;
        }
    } catch (const PageError& error) {
        lastError = QString::fromUtf8(error.what());
        return TBuildResult::Cancelled;
    }

    // The result also depends on earlier split documents: any unwritten output gives SaveFailed,
    // even if this last save worked.
    const TBuildResult saved = SaveDocument(run, images_.size());
    if (progress) progress->Finished();
    if (saved == TBuildResult::NotFinished || saved == TBuildResult::Cancelled) return saved;
    return unwrittenOutputs.isEmpty() ? TBuildResult::Completed : TBuildResult::SaveFailed;
}

}  // namespace picadex
