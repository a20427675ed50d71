/*
 * A facade over a list of open documents, one of which is selected; nearly every call acts on
 * selected_ through its page tree and painter. Coordinates from callers are turned into points
 * with the document's scale (units per point) and origin: origins 2 and 3 measure x from the right
 * edge, and origins 1 and 2 measure y from the top. Most calls run their body through Safely
 * together with a value to return instead, and report 1 or 0; some also set lastError_. The
 * constructor creates a first document, and RemoveDocument refuses to remove the last one, so a
 * selected document exists after construction.
 */
#include "pdf/vellix.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "pdf/atomic_file.h"
#include "pdf/facade_guard.h"
#include "pdf/number_format.h"
#include "pdf/page_tree.h"
#include "pdf/paper_sizes.h"
#include "pdf/pdf_date.h"
#include "pdf/producer.h"
#include "pdf/rectangle.h"
#include "pdf/text_encoding.h"

namespace pdf {
namespace {

// Slot 0 is empty so that keys 1..8 match the numbers GetInformation takes; key 0 is the version.
constexpr const char* kInformationKeys[] = {
    "", "Author", "Title", "Subject", "Keywords", "Creator", "Producer", "CreationDate", "ModDate"};
// The information entries the standard defines, dates and trapping included: a custom entry of
// that name (a watermark's record, say) would put a text of the wrong form there.
bool IsStandardInformationKey(const std::string& name) {
    // Keys 1..8 and "Trapped" count as standard.
    for (int key = 1; key <= 8; ++key) {
        if (name == kInformationKeys[key]) return true;
    }
    return name == "Trapped";
}

// The array index is the number the caller passes, both here and in the two arrays below.
constexpr const char* kPageModes[] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"};
constexpr const char* kPageLayouts[] = {"SinglePage", "OneColumn", "TwoColumnLeft",
                                        "TwoColumnRight"};
constexpr const char* kViewerOptions[] = {
    "",          "HideToolbar",  "HideMenubar",     "HideWindowUI",
    "FitWindow", "CenterWindow", "DisplayDocTitle", "NonFullScreenPageMode"};
// Slot 0 is unused; box types run from 1 to 5.
constexpr const char* kBoxes[] = {"", "MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"};

}  // namespace

TVellix::TVellix() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    // Falls back to /tmp when the system temporary folder cannot be found, and always ends with
    // '/'.
    temporaryFolder_ = (error ? std::string("/tmp") : folder.string());
    if (temporaryFolder_.empty() || temporaryFolder_.back() != '/') temporaryFolder_ += '/';
    // A document exists from the start, so selected_ is set before any other call.
    NewDocument();
}

TVellix::~TVellix() = default;

std::unique_ptr<TPDFDocument> TVellix::MakeDocument() {
    auto document = std::make_unique<TPDFDocument>();
    document->NewDocumentTemplate();
    TPDFStructure& s = document->structure();
    TPDFDictionary* info = document->Information();
    const std::string now = PdfDateNow();
    info->SetValue("Producer", s.NewString(kProducer));
    info->SetValue("Creator", s.NewString(kProducer));
    info->SetValue("CreationDate", s.NewString(now));
    info->SetValue("ModDate", s.NewString(now));
    return document;
}

TPDFDocument* TVellix::NewDocument() {
    lastError_ = kNoError;
    return Safely<TPDFDocument*>(nullptr, [&] {
        documents_.push_back(MakeDocument());
        selected_ = documents_.back().get();
        // The new document starts on page 1, with no image or font selected.
        selected_->pageTree().SelectPage(1);
        selectedImage_ = nullptr;
        selectedFont_ = nullptr;
        return selected_;
    });
}

int TVellix::DocumentCount() const {
    return static_cast<int>(documents_.size());
}

TPDFDocument* TVellix::DocumentID(int index) const {
    // Indexes start at 1.
    if (index < 1 || index > DocumentCount()) return nullptr;
    return documents_[static_cast<std::size_t>(index - 1)].get();
}

int TVellix::SelectDocument(TPDFDocument* handle) {
    for (const auto& document : documents_) {
        if (document.get() == handle) {
            selected_ = handle;
            // Selecting a document also selects its first image and font, or none.
            selectedImage_ = handle->images.empty() ? nullptr : handle->images.front().get();
            selectedFont_ = handle->fonts.empty() ? nullptr : handle->fonts.front().get();
            return 1;
        }
    }
    return 0;
}

int TVellix::RemoveDocument(TPDFDocument* handle) {
    auto found = std::find_if(documents_.begin(), documents_.end(),
                              [&](const auto& d) { return d.get() == handle; });
    // An unknown handle is refused, and so is the only remaining document.
    if (found == documents_.end() || documents_.size() < 2) return 0;
    if (handle == selected_) {
        // Another document is selected before the erase: the one before, or the second when the
        // first is removed. Removing document 1 of 3 selects what was document 2.
        SelectDocument(found == documents_.begin() ? documents_[1].get() : std::prev(found)->get());
    }
    // Entries kept for this document are dropped so that nothing refers to it once it is
    // destroyed.
    invisibleFonts_.erase(handle);
    if (lastPlacement_ && lastPlacement_->first == handle) lastPlacement_.reset();
    // Erasing destroys the document, so `handle` must not be used afterwards.
    documents_.erase(found);
    return 1;
}

// ---- saving ----------------------------------------------------------------------------------

void TVellix::StampModificationDate() {
    TPDFDictionary* info = selected_->Information();
    info->SetValue("ModDate", selected_->structure().NewString(PdfDateNow()));
}

int TVellix::SaveToFile(const std::string& path) {
    lastError_ = kNoError;
    lastSaveError_.clear();
    const int saved = Safely(0, [&] {
        // Every save updates ModDate to the current time.
        StampModificationDate();
        int error = 0;
        if (selected_->SaveToFile(path, &error)) return 1;
        lastSaveError_ = SaveErrorText(error);
        return 0;
    });
    // Gives a message even when the body stopped before setting one.
    if (saved != 1 && lastSaveError_.empty()) lastSaveError_ = SaveErrorText(0);
    return saved;
}

std::string TVellix::SaveToString() {
    lastError_ = kNoError;
    std::string bytes = Safely(std::string(), [&] {
        StampModificationDate();
        return selected_->SaveToString().value_or(std::string());
    });
    // An empty result is counted as a failed save.
    if (bytes.empty()) lastError_ = kSaveProducedNothing;
    return bytes;
}

int TVellix::SaveToStream(std::ostream& stream) {
    // The whole document is built in memory first, so nothing reaches the stream when that fails.
    const std::string bytes = SaveToString();
    if (bytes.empty()) return 0;
    return Safely(0, [&] {
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        stream.flush();
        return stream.good() ? 1 : 0;
    });
}

int TVellix::CompressContent() {
    return Safely(0, [&] {
        TPDFPageTree& tree = pages();
        // Each page is selected in turn to compress it, which leaves the last page selected.
        for (int n = 1; n <= tree.PageCount(); ++n) {
            tree.SelectPage(n);
            tree.CompressContents();
        }
        return 1;
    });
}

int TVellix::CheckObjects() {
    return Safely(0, [&] {
        selected_->ParseAll();
        return 1;
    });
}

// ---- pages -----------------------------------------------------------------------------------

int TVellix::PageCount() {
    return Safely(0, [&] { return pages().PageCount(); });
}

int TVellix::SelectedPage() {
    return pages().selectedPageNumber();
}

int TVellix::SelectPage(int page) {
    return Safely(0, [&] {
        // The writer's font size is read before the switch and applied again on the new page.
        const double size = painter().fontSize;
        pages().SelectPage(page);
        ReapplyFont(size);
        return pages().selectedPageNumber() == page ? 1 : 0;
    });
}

int TVellix::NewPage() {
    return NewPages(1);
}

int TVellix::NewPages(int count) {
    if (count < 1 || count > 99999) return 0;
    return Safely(0, [&] {
        TPDFPageTree& tree = pages();
        const int before = tree.PageCount();
        const double w = tree.Width(), h = tree.Height();
        if (!tree.InsertPages(before + 1, count, w, h)) return 0;
        // Returns the new page count, not 1.
        return tree.PageCount() == before + count ? tree.PageCount() : 0;
    });
}

int TVellix::InsertPages(int position, int count) {
    if (count < 1 || count > 9999) return 0;
    return Safely(0, [&] {
        TPDFPageTree& tree = pages();
        const int before = tree.PageCount();
        // A position one past the last page appends.
        if (position < 1 || position > before + 1) return 0;
        const double w = tree.Width(), h = tree.Height();
        if (!tree.InsertPages(position, count, w, h)) return 0;
        return tree.PageCount() == before + count ? tree.PageCount() : 0;
    });
}

int TVellix::DeletePages(int first, int count) {
    return Safely(0, [&] {
        TPDFPageTree& tree = pages();
        const int n = tree.PageCount();
        if (count <= 0 || first <= 0 || first > n) return 0;
        // Trims the count to the pages that exist, and keeps one page when all would go: n = 5,
        // first = 1, count = 10 becomes 5 and then 4, so page 5 stays.
        count = std::min(count, n - first + 1);
        if (first == 1 && count == n) --count;
        if (count == 0) return 0;
        if (!tree.DeletePages(first, count)) return 0;
        const double size = painter().fontSize;
        // Page 1 is selected afterwards, and the font size is carried over.
        tree.SelectPage(1);
        ReapplyFont(size);
        return tree.PageCount() == n - count ? tree.PageCount() : 0;
    });
}

int TVellix::MovePage(int newPosition) {
    return Safely(0, [&] {
        TPDFPageTree& tree = pages();
        const int selected = tree.selectedPageNumber();
        // Moves the selected page; moving it to where it already is counts as failure.
        if (newPosition == selected || newPosition < 1 || newPosition > tree.PageCount()) return 0;
        return tree.MovePage(selected, newPosition) ? 1 : 0;
    });
}

double TVellix::PageWidth() {
    return Safely(0.0, [&] { return pages().Width() * selected_->scale; });
}

double TVellix::PageHeight() {
    return Safely(0.0, [&] { return pages().Height() * selected_->scale; });
}

int TVellix::SetPageDimensions(double width, double height) {
    return Safely(0, [&] {
        // Scale is units per point, so dividing gives points: 210 mm at 0.3527… gives about 595.28
        // points.
        const double w = width / selected_->scale, h = height / selected_->scale;
        if (!Finite({w, h}) || w <= 0 || h <= 0) return 0;
        TPDFPageTree& tree = pages();
        const double oldW = tree.Width(), oldH = tree.Height();
        tree.SetWidth(w);
        tree.SetHeight(h);
        // When the tree has not taken both values, the old ones are put back and 0 is returned.
        if (tree.Width() == w && tree.Height() == h) return 1;
        tree.SetWidth(oldW);
        tree.SetHeight(oldH);
        return 0;
    });
}

int TVellix::SetPageSize(const std::string& paperName) {
    return Safely(0, [&] {
        std::optional<std::pair<double, double>> size = PaperSizeInPoints(paperName);
        if (!size) return 0;
        pages().SetWidth(size->first);
        pages().SetHeight(size->second);
        return 1;
    });
}

int TVellix::SetCropBox(double left, double top, double width, double height) {
    return Safely(0, [&] {
        const double x = ToPointsX(left), y = ToPointsY(top);
        const double w = ToPointsLength(width), h = ToPointsLength(height);
        if (!Finite({x, y, w, h})) return 0;
        // In points y grows upwards, so a box whose top is y reaches down to y − h.
        pages().SetCropBox(x, y - h, x + w, y);
        return 1;
    });
}

double TVellix::GetPageBox(int boxType, int dimension) {
    if (boxType < 1 || boxType > 5 || dimension < 0 || dimension > 5) return 0;
    return Safely(0.0, [&] {
        TPDFPageTree& tree = pages();
        // A missing box falls back the way the standard defines: bleed, trim and art boxes to the
        // crop box, and the crop box to the media box.
        TPDFArray* array = tree.BoxValue(kBoxes[boxType]);
        if (!array && boxType >= 3) array = tree.BoxValue("CropBox");
        if (!array && boxType >= 2) array = tree.BoxValue("MediaBox");
        TPDFRectangle box(array);
        if (!box.valid()) return 0.0;
        // Dimension 0..5 selects left, top, width, height, right or bottom.
        const double values[] = {box.left(),   box.top(),   box.width(),
                                 box.height(), box.right(), box.bottom()};
        const double scale = selected_->scale;
        double value = values[dimension] * scale;
        const int origin = selected_->origin;
        // With a mirrored origin, positions are measured from the opposite edge; width and height
        // are not mirrored.
        if ((dimension == 0 || dimension == 4) && (origin == 2 || origin == 3))
            value = PageWidth() - value;
        if ((dimension == 1 || dimension == 5) && (origin == 1 || origin == 2))
            value = PageHeight() - value;
        return value;
    });
}

int TVellix::PageRotation() {
    return Safely(0, [&] { return pages().Rotation(); });
}

int TVellix::RotatePage(int angle) {
    // A multiple of 90 is required; negative multiples such as −90 pass too.
    if (angle % 90 != 0) return 0;
    return Safely(0, [&] {
        pages().SetRotation(angle);
        return 1;
    });
}

int TVellix::SaveState() {
    return Safely(0, [&] {
        // Saves the graphics state with q; LoadState restores it with Q.
        painter().AppendLine("q");
        return 1;
    });
}

int TVellix::LoadState() {
    return Safely(0, [&] {
        painter().AppendLine("Q");
        // Q discards everything set after q, so every state line is marked to be written again.
        painter().MarkAllPending();
        return 1;
    });
}

// ---- units and origin ------------------------------------------------------------------------

int TVellix::SetMeasurementUnits(int units) {
    // Units per point: 1 for points, 25.4/72 for millimetres and 1/72 for inches. Any other value
    // means points.
    static constexpr double kScales[] = {1.0, 0.3527777777777778, 1.0 / 72};
    selected_->scale = kScales[(units < 0 || units > 2) ? 0 : units];
    return 1;
}

int TVellix::SetScale(double pointsPerUnit) {
    // Rejects zero, negatives, NaN and values whose reciprocal would overflow; the reciprocal is
    // what is stored.
    if (!(pointsPerUnit > 0) || !std::isfinite(1 / pointsPerUnit)) return 0;
    selected_->scale = 1 / pointsPerUnit;
    return 1;
}

int TVellix::SetOrigin(int origin) {
    // An origin outside 0..3 becomes 0.
    selected_->origin = (origin < 0 || origin > 3) ? 0 : origin;
    return 1;
}

int TVellix::GetOrigin() {
    return selected_->origin;
}

int TVellix::SetPrecision(int decimals) {
    // Precision is set on both the structure and the painter.
    if (decimals < 2 || decimals > 8) return 0;
    selected_->structure().precision = decimals;
    painter().precision = decimals;
    return 1;
}

double TVellix::ToPointsLength(double length) const {
    return length / selected_->scale;
}

double TVellix::ToPointsX(double x) {
    const double points = x / selected_->scale;
    // With origin 2 on a page 595 points wide, 100 points becomes 495.
    return (selected_->origin == 2 || selected_->origin == 3) ? pages().Width() - points : points;
}

double TVellix::ToPointsY(double y) {
    const double points = y / selected_->scale;
    return (selected_->origin == 1 || selected_->origin == 2) ? pages().Height() - points : points;
}

double TVellix::FromPointsX(double x) {
    if (selected_->origin == 2 || selected_->origin == 3) x = pages().Width() - x;
    return x * selected_->scale;
}

double TVellix::FromPointsY(double y) {
    if (selected_->origin == 1 || selected_->origin == 2) y = pages().Height() - y;
    return y * selected_->scale;
}

// ---- information and viewer settings ---------------------------------------------------------

int TVellix::SetInformationEntry(const std::string& key, const std::string& value) {
    TPDFDictionary* info = selected_->Information();
    // An empty value removes the entry.
    if (value.empty()) {
        info->RemoveKey(key);
        return 1;
    }
    const std::string bytes = EncodeTextString(value);
    // An existing string object is changed in place. hex is cleared because the new bytes are raw,
    // possibly UTF-16BE with its mark. A value of any other kind is replaced by a new string.
    if (TPDFString* existing = AsString(info->GetValue(key))) {
        existing->value = bytes;
        existing->hex = false;
    } else {
        info->SetValue(key, selected_->structure().NewString(bytes));
    }
    return 1;
}

std::string TVellix::GetInformationEntry(const std::string& key) {
    // Reads through the trailer's Info entry, so a document without one gives an empty result.
    TPDFDictionary* info = selected_->trailer().GetDictionary("Info");
    if (!info) return {};
    TPDFObject* value = info->GetValue(key);
    if (TPDFString* text = AsString(value)) return DecodeTextString(text->value);
    // A value stored as a stream is decoded before it is read as text.
    if (TPDFStream* stream = AsStream(value))
        return DecodeTextString(stream->DecodedData().value_or(""));
    return {};
}

int TVellix::SetInformation(int key, const std::string& value) {
    lastError_ = kNoError;
    if (selected_->trailer().Has("Encrypt")) {
        lastError_ = kInformationEncrypted;
        return 0;
    }
    // Only keys 0..6 can be set; the two dates (7 and 8) can only be read.
    if (key < 0 || key > 6) {
        lastError_ = kInformationBadKey;
        return 0;
    }
    return Safely(0, [&] {
        if (key == 0) {
            static constexpr const char* kVersions[] = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5"};
            for (const char* version : kVersions) {
                // Only the listed versions are taken. Any other value leaves the version as it
                // was, and the check below then gives 0.
                if (value == version) selected_->version = value;
            }
        } else {
            SetInformationEntry(kInformationKeys[key], value);
        }
        // Success means reading back what encoding and decoding give: an empty value removes the
        // entry, GetInformation gives "", and "" encodes and decodes to "", so 1 is returned.
        return GetInformation(key) == DecodeTextString(EncodeTextString(value)) ? 1 : 0;
    });
}

std::string TVellix::GetInformation(int key) {
    lastError_ = kNoError;
    if (key < 0 || key > 8) return {};
    if (key == 0) return selected_->version;
    return Safely(std::string(), [&] { return GetInformationEntry(kInformationKeys[key]); });
}

int TVellix::SetCustomInformation(const std::string& name, const std::string& value) {
    // Standard names are refused here.
    if (name.empty() || IsStandardInformationKey(name)) return 0;
    return Safely(0, [&] { return SetInformationEntry(name, value); });
}

std::string TVellix::GetCustomInformation(const std::string& name) {
    if (IsStandardInformationKey(name)) return {};
    return Safely(std::string(), [&] { return GetInformationEntry(name); });
}

int TVellix::SetPageMode(int mode) {
    // A mode out of range falls back to 0, UseNone; layouts below do the same.
    if (mode < 0 || mode > 3) mode = 0;
    return Safely(0, [&] {
        selected_->Catalog()->SetValue("PageMode",
                                       selected_->structure().NewName(kPageModes[mode]));
        return 1;
    });
}

int TVellix::SetPageLayout(int layout) {
    if (layout < 0 || layout > 3) layout = 0;
    return Safely(0, [&] {
        selected_->Catalog()->SetValue("PageLayout",
                                       selected_->structure().NewName(kPageLayouts[layout]));
        return 1;
    });
}

int TVellix::SetViewerPreferences(int option, int value) {
    // Options 1..6 take 0 or 1 as a boolean; option 7 also takes 2, since its value selects one of
    // the first three page modes.
    if (option < 1 || option > 7 || value < 0 || value > 2 || (value == 2 && option != 7)) return 0;
    return Safely(0, [&] {
        TPDFStructure& s = selected_->structure();
        TPDFDictionary* catalog = selected_->Catalog();
        TPDFDictionary* preferences = catalog->GetDictionary("ViewerPreferences");
        // The preferences dictionary is created the first time it is needed.
        if (!preferences) {
            preferences = s.NewDictionary();
            catalog->SetValue("ViewerPreferences", preferences);
        }
        TPDFObject* entry = option == 7 ? static_cast<TPDFObject*>(s.NewName(kPageModes[value]))
                                        : static_cast<TPDFObject*>(s.NewBoolean(value == 1));
        preferences->SetValue(kViewerOptions[option], entry);
        return 1;
    });
}

int TVellix::SetOpenActionDestination(int page, int zoom) {
    // −1 means Fit, −2 means FitH, and 0..1600 is a zoom in percent.
    if (zoom < -2 || zoom > 1600) return 0;
    return Safely(0, [&] {
        TPDFPageTree& tree = pages();
        if (page < 1 || page > tree.PageCount()) return 0;
        // Selecting the target page here stays in effect after the call.
        tree.SelectPage(page);
        TPDFStructure& s = selected_->structure();
        TPDFArray* destination = s.NewArray();
        TPDFDictionary* pageObject = tree.selectedPage();
        destination->Append(selected_->ReferenceTo(pageObject));
        const double height = tree.Height();
        if (zoom == -1) {
            destination->Append(s.NewName("Fit"));
        } else if (zoom == -2) {
            destination->Append(s.NewName("FitH"));
            // FitH at the page height shows the top of the page.
            destination->Append(s.NewNumber(height));
        } else {
            destination->Append(s.CommonName("XYZ"));
            destination->Append(s.NewNumber(0));
            destination->Append(s.NewNumber(height));
            // The percentage becomes a factor: 150 gives 1.5.
            destination->Append(s.NewNumber(zoom / 100.0));
        }
        TPDFDictionary* action = s.NewDictionary();
        action->SetValue("Type", s.NewName("Action"));
        action->SetValue("S", s.NewName("GoTo"));
        action->SetValue("D", destination);
        // What a loaded document runs on opening (its scripts, say) still runs after the new
        // destination; only the old destination goes.
        TPDFObject* previous = selected_->Catalog()->GetValue("OpenAction", false);
        if (TPDFDictionary* old = AsDictionary(Resolve(previous)); old && old->Has("S")) {
            // When the old action is a GoTo, only its Next is kept; any other action is kept whole
            // and runs after the new one. An old value without an S entry is dropped.
            TPDFObject* after = old->IsName("S", "GoTo") ? old->GetValue("Next", false) : previous;
            if (after) action->SetValue("Next", after);
        }
        selected_->Catalog()->SetValue("OpenAction", action);
        return 1;
    });
}

void TVellix::ClearOpenAction() {
    Safely(0, [&] {
        selected_->Catalog()->RemoveKey("OpenAction");
        return 1;
    });
}

std::string TVellix::ToPDFUnicode(const std::string& utf8) {
    return pdf::ToPDFUnicode(utf8);
}

// ---- drawing ---------------------------------------------------------------------------------

int TVellix::SetFillColor(double r, double g, double b) {
    painter().SetFillColor(r, g, b);
    return 1;
}

int TVellix::SetLineColor(double r, double g, double b) {
    painter().SetLineColor(r, g, b);
    return 1;
}

int TVellix::SetLineWidth(double width) {
    // Line widths and dashes are lengths, so they are scaled but never mirrored by the origin.
    const double w = ToPointsLength(width);
    if (!Finite({w})) return 0;
    painter().SetLineWidth(w);
    return 1;
}

int TVellix::SetLineDash(double dash, double gap) {
    const double d = ToPointsLength(dash), g = ToPointsLength(gap);
    if (!Finite({d, g})) return 0;
    painter().SetLineDash(d, g);
    return 1;
}

int TVellix::DrawLine(double x1, double y1, double x2, double y2) {
    return Safely(0, [&] {
        if (!pages().editable()) return 0;  // never over a layer that could not be read
        const double ax = ToPointsX(x1), ay = ToPointsY(y1), bx = ToPointsX(x2), by = ToPointsY(y2);
        if (!Finite({ax, ay, bx, by})) return 0;
        painter().DrawLine(ax, ay, bx, by);
        return 1;
    });
}

int TVellix::DrawBox(double left, double top, double width, double height, int options) {
    return Safely(0, [&] {
        if (!pages().editable()) return 0;  // never over a layer that could not be read
        const double x = ToPointsX(left), y = ToPointsY(top);
        const double w = ToPointsLength(width), h = ToPointsLength(height);
        if (!Finite({x, y, w, h})) return 0;
        painter().DrawBox(x, y, w, h, options);
        return 1;
    });
}

int TVellix::DrawRoundedBox(double left, double top, double width, double height, double radius,
                            int options) {
    return Safely(0, [&] {
        if (!pages().editable()) return 0;  // never over a layer that could not be read
        const double x = ToPointsX(left), y = ToPointsY(top);
        const double w = ToPointsLength(width), h = ToPointsLength(height),
                     r = ToPointsLength(radius);
        if (!Finite({x, y, w, h, r})) return 0;
        painter().DrawRoundedBox(x, y, w, h, r, options);
        return 1;
    });
}

int TVellix::DrawEllipse(double x, double y, double width, double height, int options) {
    return Safely(0, [&] {
        if (!pages().editable()) return 0;  // never over a layer that could not be read
        const double cx = ToPointsX(x), cy = ToPointsY(y);
        const double w = ToPointsLength(width), h = ToPointsLength(height);
        if (!Finite({cx, cy, w, h})) return 0;
        painter().DrawEllipse(cx, cy, w, h, options);
        return 1;
    });
}

int TVellix::SetTransparency(int transparency) {
    if (transparency < 0 || transparency > 100) return 0;
    return Safely(0, [&] {
        // Transparency is turned into opacity: 30 gives 0.7 for both fill (ca) and stroke (CA).
        const int opacity = 100 - transparency;
        auto& states = selected_->transparencyStates;
        // One graphics state is kept for each opacity level and reused when the same level is
        // asked for again.
        auto found = std::find_if(states.begin(), states.end(),
                                  [&](const auto& st) { return st.opacity == opacity; });
        if (found == states.end()) {
            TPDFStructure& s = selected_->structure();
            TPDFDictionary* state = s.NewDictionary();
            state->SetValue("Type", s.CommonName("ExtGState"));
            state->SetValue("SMask", s.NewName("None"));
            state->SetValue("ca", s.NewNumber(opacity / 100.0));
            state->SetValue("CA", s.NewNumber(opacity / 100.0));
            // The state is made indirect so that pages can refer to it by its number.
            if (!selected_->AddIndirect(state)) return 0;
            // The test tells NewResourceName which candidate names this document's states already
            // use.
            std::string name =
                pages().NewResourceName("VLXRGS", "ExtGState", [&](const std::string& candidate) {
                    return std::any_of(states.begin(), states.end(),
                                       [&](const auto& st) { return st.name == candidate; });
                });
            states.push_back({opacity, name, state->number});
            found = std::prev(states.end());
        }
        // The state is registered on the current page each time, because it can be used only where
        // the page's resources name it.
        pages().RegisterResource("ExtGState", found->name,
                                 selected_->structure().NewReference(found->number, 0));
        painter().AppendLine("/" + found->name + " gs");
        return 1;
    });
}

}  // namespace pdf
