// TBuildPdfbyImages: turns an ordered list of image files into one PDF, one PDF per page
// break, or pages inserted into an existing PDF.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "convert/page_layout.h"

namespace pdf {
class TVellix;
class TPDFImage;
}  // namespace pdf

namespace picadex {

class TBuildProgress;
class TImagetoPdfSettings;
class TSecuritySet;

enum class TBookmarkText { NameWithoutExtension = 0, ShortName = 1, FullName = 2 };

// What Build ended with.
enum class TBuildResult {
    Cancelled = 0,    // stopped, abandoned after a failed image, or the existing PDF did not open
    Completed = 1,    // every output was written
    SaveFailed = 2,   // an output could not be written and the retries were given up (split
                      // mode goes on with the next document: see writtenOutputs)
    NotFinished = 3,  // a document could not be finished as asked (its protection, say): it was
                      // not saved, and lastError says why
};

// The image bytes to embed for one list entry.
struct TBuildImage {
    int typeCode = 0;
    bool changed = false;  // false: the file itself can be embedded
    QByteArray bytes;      // the prepared image when changed (or when the file cannot be used)
    int orientation = 1;   // how its pixels stand against the upright picture (Exif numbering)
};

class TBuildPdfbyImages {
  public:
    explicit TBuildPdfbyImages(QStringList imageFiles);
    ~TBuildPdfbyImages();

    // Takes every parameter the settings hold (the inch lengths become points, 72 to the inch).
    void ApplySettings(const TImagetoPdfSettings& settings, const TSecuritySet& application);

    // Single and insert mode write `output`; split mode expands it as a name pattern per
    // document. Progress and failures go to `progress` when it is set.
    TBuildResult Build(const QString& output, bool split);

    // Names that supply {basename}, one per image (the image paths when empty).
    QStringList nameList;
    TBuildProgress* progress = nullptr;
    int defaultDpi = 0;
    bool landscape = false;
    bool flipHorizontal = false, flipVertical = false, grayscale = false, negative = false,
         convertBW = false;
    int bwThreshold = 0;
    bool exifRotate = true;
    QString existingPdf;  // insert mode when it names an existing file
    QString existingPdfPassword;
    int insertPage = 1;      // negative counts from the end
    int insertPosition = 0;  // 0 before, 1 after
    bool smallOutput = false;
    double rotationAngle = 0;
    bool autoPortrait = false, autoLandscape = false;
    QString pageSizeName = QStringLiteral("A4");
    bool pageFromImageSize = false;
    double customWidth = 800.0 * 72, customHeight = 1000.0 * 72;  // points
    int imagesPerPage = 1;
    int gridColumns = 1, gridRows = 1;
    int ordering = 0;
    TLayoutBox cellGaps;     // points
    TLayoutBox pageMargins;  // points
    int placement = 0;
    // An invisible text layer of the words recognised in each picture.
    bool recognizeText = false;
    QString recognitionLanguages = QStringLiteral("eng");
    int recognitionThreads = 0;  // 0: every core
    bool addBookmarks = false;
    TBookmarkText bookmarkText = TBookmarkText::NameWithoutExtension;

    // Prepares a list entry for embedding (edits and output profile); throws on failure. The
    // default goes through the image platform with this job's edit choices.
    std::function<TBuildImage(const QString& path)> prepareImage;
    // Finishes a document before it is saved (properties, layout, watermarks, security). False,
    // with the reason, keeps the document from being saved and ends the build.
    std::function<bool(pdf::TVellix& engine, QString& reason)> finishDocument;

    // Why the last build stopped early: refused before it started (the output is one of the
    // images, the page size is unknown, the margins leave no room), the existing PDF did not
    // open, a page could not be made, or a document could not be finished.
    QString lastError;
    // The files the last build wrote and those it could not write, in the order of saving.
    QStringList writtenOutputs, unwrittenOutputs;

  private:
    struct Run;
    static std::unique_ptr<pdf::TVellix> NewEngine();
    bool PlaceImage(Run& run, int index, QString& reason);
    pdf::TPDFImage* EmbedImage(Run& run, int index, const QString& path, QString& reason);
    // Draws the text layers of the current document's pictures; false when the build was stopped.
    bool DrawTextLayers(Run& run);
    QString Refusal() const;
    bool SizeFixedPage(pdf::TVellix& engine) const;
    bool SizeImagePage(Run& run, QString& reason);
    TBuildResult SaveDocument(Run& run, long long number);
    QString BaseNameFor(int index) const;
    QString SplitTarget(long long number) const;

    QStringList images_;
    QString output_;
    bool split_ = false;
    const TImagetoPdfSettings* settings_ = nullptr;
};

}  // namespace picadex
