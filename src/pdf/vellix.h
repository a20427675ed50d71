// TVellix: the engine's facade. It holds the open documents and the selected document and page,
// converts caller units and origins, and reports 1/0 (or a handle) without ever throwing.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/document.h"
#include "pdf/font/font.h"
#include "pdf/image_resource.h"
#include "pdf/image_samples.h"
#include "pdf/page_tree.h"
#include "pdf/text_layer.h"

namespace pdf {

class TVellix {
  public:
    // Last-error codes.
    enum ErrorCode : int {
        kNoError = 0,
        kEncryptBadStrength = 101,
        kEncryptBadPermissions = 102,
        kEncryptAlreadyEncrypted = 103,
        kEncryptFailed = 104,
        kInformationEncrypted = 201,
        kInformationBadKey = 202,
        kSaveProducedNothing = 999,
    };

    TVellix();
    ~TVellix();
    TVellix(const TVellix&) = delete;
    TVellix& operator=(const TVellix&) = delete;

    // Documents; a handle is the document itself and stays valid while it is in the list.
    TPDFDocument* NewDocument();
    int DocumentCount() const;
    TPDFDocument* DocumentID(int index) const;
    TPDFDocument* SelectedDocument() const { return selected_; }
    int SelectDocument(TPDFDocument* handle);
    int RemoveDocument(TPDFDocument* handle);

    // Loading: the document is read whole and becomes the selected one; the empty password and
    // then `password` are offered when it is encrypted.
    int LoadFromFile(const std::string& path, const std::string& password = {});
    int LoadFromString(std::string bytes, const std::string& password = {});

    // ---- loading results and security (standard handler: RC4 40 and 128 bits, AES 128 and 256)
    // ---- Why the last load failed: 0 loaded, 1 cannot load, 2 password not accepted, 3 encrypted
    // with a handler this engine cannot decrypt, 4 not enough memory.
    int LastLoadResult() const { return lastLoadResult_; }
    // What the last load found wrong or worked around, and where; one line each.
    std::vector<std::string> LastLoadNotes() const;
    // Eight flags (1 allows) in the order print, copy, change, annotate, fill forms,
    // accessibility, assemble, high-quality print, with a check byte.
    static int Permissions(int print, int copy, int change, int annotate, int fillForms,
                           int accessibility, int assemble, int highQualityPrint);
    // Strength 0 RC4 40-bit, 1 RC4 128-bit, 2 AES-128, 3 AES-256. Passwords are UTF-8; up to
    // AES-128 a character PDFDocEncoding lacks is refused (code 105), for AES-256 one SASLprep
    // prohibits.
    int Encrypt(const std::string& ownerPassword, const std::string& userPassword, int strength,
                int permissions);
    int Encrypted();
    int EncryptionStrength();
    int Unencrypt();
    int SetPassword(const std::string& password);
    // Item 10 (strength) gives 7 for 40-bit keys, 8 for 128-bit, 12 for 256-bit.
    int SecurityInfo(int item);
    static constexpr int kEncryptPasswordNotEncodable = 105;
    // ---- end of loading results and security ----

    // Saving.
    int SaveToFile(const std::string& path);
    // Why the last SaveToFile failed, in the system's words; empty after a success.
    const std::string& lastSaveError() const { return lastSaveError_; }
    std::string SaveToString();
    int SaveToStream(std::ostream& stream);
    int CompressContent();
    int CheckObjects();

    // Pages.
    int PageCount();
    int SelectedPage();
    int SelectPage(int page);
    int NewPage();
    int NewPages(int count);
    int InsertPages(int position, int count);
    int DeletePages(int first, int count);
    int MovePage(int newPosition);
    double PageWidth();
    double PageHeight();
    int SetPageDimensions(double width, double height);
    int SetPageSize(const std::string& paperName);
    int SetCropBox(double left, double top, double width, double height);
    double GetPageBox(int boxType, int dimension);
    int PageRotation();
    int RotatePage(int angle);
    int SaveState();
    int LoadState();

    // Units and origin.
    int SetMeasurementUnits(int units);
    int SetScale(double pointsPerUnit);
    int SetOrigin(int origin);
    int GetOrigin();
    int SetPrecision(int decimals);

    // Information (UTF-8 in and out) and viewer settings.
    int SetInformation(int key, const std::string& value);
    std::string GetInformation(int key);
    int SetCustomInformation(const std::string& name, const std::string& value);
    std::string GetCustomInformation(const std::string& name);
    int SetPageMode(int mode);
    int SetPageLayout(int layout);
    int SetViewerPreferences(int option, int value);
    int SetOpenActionDestination(int page, int zoom);
    void ClearOpenAction();
    static std::string ToPDFUnicode(const std::string& utf8);
    int LastErrorCode() const { return lastError_; }

    // Colours, lines and shapes, in caller units.
    int SetFillColor(double r, double g, double b);
    int SetLineColor(double r, double g, double b);
    int SetLineWidth(double width);
    int SetLineDash(double dash, double gap);
    int DrawLine(double x1, double y1, double x2, double y2);
    int DrawBox(double left, double top, double width, double height, int options);
    int DrawRoundedBox(double left, double top, double width, double height, double radius,
                       int options);
    int DrawEllipse(double x, double y, double width, double height, int options);
    int SetTransparency(int transparency);

    // Outlines: a handle is the item's reference; nullptr stands for the root. `title` is UTF-8
    // or already a text string starting with FE FF.
    TPDFIndRef* NewOutline(TPDFIndRef* parent, const std::string& title, int page, double position);

    // Link annotations on the selected page over the box (left, top, width, height) in caller
    // units; bit 0 of `options` shows a border. The address and file name are stored as given.
    // `position` is the top of the view on the target page. 0 when nothing was added (no
    // selected page, a target page that does not exist, numbers that cannot be written).
    int AddLinkToWeb(double left, double top, double width, double height,
                     const std::string& address, int options);
    int AddLinkToPage(double left, double top, double width, double height, int page,
                      double position, int options);
    int AddLinkToFile(double left, double top, double width, double height,
                      const std::string& fileName, int page, double position, int newWindow,
                      int options);

    // Images: a handle is the image itself, valid while its document is open.
    TPDFImage* AddImageFromFile(const std::string& path, int pageIndex = 1);
    TPDFImage* AddImageFromStream(std::istream& stream, int pageIndex = 1);
    TPDFImage* AddImageFromBytes(std::string_view bytes, int pageIndex = 1);
    // Decoded pixels, their alpha (when given) becoming the image's /SMask; selected when added.
    TPDFImage* AddImageFromSamples(TImageSamples samples);
    // Why the last add failed, for messages ("" after a success).
    const std::string& lastImageError() const { return lastImageError_; }
    int SelectImage(TPDFImage* image);
    TPDFImage* SelectedImage() const { return selectedImage_; }
    // How the selected image's pixels stand against the upright picture (1 to 8, numbered as
    // the Exif tag; 1 when added). Drawing turns them upright, and the size and resolution below
    // are those of the upright picture.
    int SetImageOrientation(int orientation);
    int ImageOrientation() const;
    int ImageWidth() const;
    int ImageHeight() const;
    int ImageHorizontalResolution() const;
    int ImageVerticalResolution() const;
    int ImageResolutionUnits() const;
    int CompressImages(int flag);
    int DrawImage(double left, double top, double width, double height);
    int DrawRotatedImage(double x, double y, double width, double height, double angle);
    int FitImage(double left, double top, double width, double height, int horizontalAlignment,
                 int verticalAlignment, int rotation);
    int SetImageMask(double redFrom, double greenFrom, double blueFrom, double redTo,
                     double greenTo, double blueTo);
    int SetImageMaskFromImage(TPDFImage* mask);
    int SetImageOptional(TPDFObject* optionalContentGroup);

    // Fonts: a handle is the font itself, valid while its document is open. Adding a font
    // selects it.
    TPDFFont* AddStandardFont(int index);
    // An installed face found by family name (UTF-8), with the decorations " [Bold]",
    // " [Italic]", " [BoldItalic]" and "{code page}"; `embed` 0 names it, 1 and 2 embed it.
    // An unknown family falls back to the closest installed one (TPDFFont::family says which).
    TPDFFont* AddTrueTypeFont(const std::string& faceName, int embed);
    // A Type 3 font of the face's outlines for the distinct characters of `characters` (UTF-8);
    // `charset` 1..19 picks the Windows character set the face should cover.
    TPDFFont* AddSubsettedFont(const std::string& faceName, int charset,
                               const std::string& characters);
    // Why the last font could not be added ("" after a success).
    const std::string& lastFontError() const { return lastFontError_; }
    int SelectFont(TPDFFont* font);
    TPDFFont* SelectedFont() const { return selectedFont_; }

    // Text: callers pass UTF-8; it is mapped to the selected font's codes and characters the
    // font cannot show are dropped.
    int SetTextSize(double size);
    double GetTextSize();
    int SetTextColor(double r, double g, double b);
    int SetTextHighlight(int mode);
    int SetTextHighlightColor(double r, double g, double b);
    double GetTextWidth(const std::string& text);
    double GetTextHeight();
    int DrawText(double left, double top, const std::string& text);
    int DrawRotatedText(double left, double top, double angle, const std::string& text);
    // How many characters of the last measured or drawn text the font could not show.
    int LastDroppedCharacters() const { return lastDropped_; }

    // Where the selected document's last image was drawn; empty before the first.
    struct TPlacedImage {
        int page = 0;
        TImagePlacement placement;
    };
    std::optional<TPlacedImage> LastPlacedImage() const;
    // Words a recogniser found in a drawn image (their boxes in its pixels), drawn invisibly
    // over it on its page; the selected page stays selected.
    int DrawTextLayer(const TPlacedImage& where, const TTextLayer& layer);

    // Layers: the selected page's content streams, numbered from 1 in "Contents" order.
    int WrapPageContent();
    int NewLayer();
    int SelectLayer(int layer);
    int MoveLayer(int from, int to);
    int EncapsulateLayer();
    int LayerCount();
    int CurrentLayer();
    // 1 when the current layer's content could be read; drawing into another one is refused.
    int EditableLayer();
    // Optional content: a group handle is the group's reference.
    int SetLayerOptional(TPDFObject* group);
    TPDFIndRef* NewOptionalContentGroup(const std::string& name);
    int SetOptionalContentGroupVisible(TPDFObject* group, int visible);
    int SetOptionalContentGroupPrintVisible(TPDFObject* group, int printable);

    // Page capture and merging (vellix_capture.cpp). A captured page handle is valid while its
    // document is open. Merging appends every page of `handle` (another open document, not
    // encrypted) to the selected document and closes `handle`; only restructure 0 is offered.
    int MergeDocument(TPDFDocument* handle, int restructure);
    // Takes from the selected document all a merge would carry along beside its pages and their
    // optional content: the interactive form, the name trees (document scripts among them) and
    // the document's actions. For pages that are merged only to be captured.
    int StripToPages();
    // Why the last merge failed ("" after a success).
    const std::string& lastMergeError() const { return lastMergeError_; }
    // Box type 1 the crop box (the media box when it has none), any other the media box. The
    // page is left as it was when it cannot be captured.
    TPDFCapturedPage* CapturePageEx(int page, int boxType);
    TPDFCapturedPage* CapturePage(int page);
    int HidePage();
    // (x, y) is where the page's displayed lower-left corner goes and what it turns about.
    int DrawRotatedCapturedPage(TPDFCapturedPage* page, double x, double y, double width,
                                double height, double angle);
    int DrawCapturedPage(TPDFCapturedPage* page, double left, double top, double width,
                         double height);
    // Nothing in this system rasterises pages: always 0.
    int RenderPageToStream(double resolution, int page, int format, std::ostream& stream);

    // The engine objects behind the selection, for the other engine parts.
    TPDFDocument& document() { return *selected_; }
    TPDFPageTree& pages() { return selected_->pageTree(); }
    TPDFPainter& painter() { return selected_->pageTree().painter(); }

    // Coordinate conversion of the selected document: caller units to points and back.
    double ToPointsX(double x);
    double ToPointsY(double y);
    double ToPointsLength(double length) const;
    double FromPointsX(double x);
    double FromPointsY(double y);

    const std::string& temporaryFolder() const { return temporaryFolder_; }

    // Document JavaScript (UTF-8). The open action's script: a destination the open action
    // already holds is kept and the script runs after it (the action's "Next" chain).
    int SetOpenActionJavaScript(const std::string& script);
    std::string GetOpenActionJavaScript();
    // Document-level scripts by name (the catalogue's "Names" "JavaScript" tree), run when the
    // document opens; an empty script removes the entry.
    int SetDocumentJavaScript(const std::string& name, const std::string& script);
    std::string GetDocumentJavaScript(const std::string& name);
    // A document action's script ("WC" will close, "WS" will save, "DS" did save, "WP" will
    // print, "DP" did print); an empty script removes it.
    int SetDocumentActionJavaScript(const std::string& trigger, const std::string& script);
    std::string GetDocumentActionJavaScript(const std::string& trigger);

    // Form fields, addressed by their 1-based index in the form; names and values are UTF-8.
    int NewFormField(const std::string& name, int kind);
    int FormFieldCount();
    int SetFormFieldReadOnly(int index, int flag);
    int SetFormFieldBounds(int index, double left, double top, double width, double height);
    int SetFormFieldBackgroundColor(int index, double r, double g, double b);
    int SetFormFieldBorderColor(int index, double r, double g, double b);
    int SetFormFieldBorderStyle(int index, int style, double width, double dash, double gap);
    int SetFormFieldAlignment(int index, int alignment);
    int SetFormFieldColor(int index, double r, double g, double b);
    int SetFormFieldTextSize(int index, double size);
    int SetFormFieldRotation(int index, int angle);
    int SetFormFieldStandardFont(int index, int font);
    int SetFormFieldOptional(int index, TPDFObject* group);
    int SetFormFieldValue(int index, const std::string& value);
    // Whether a field of that name (dots removed, as stored) exists in the form.
    bool HasFormField(const std::string& name);

  private:
    std::unique_ptr<TPDFDocument> MakeDocument();
    void StampModificationDate();
    int SetInformationEntry(const std::string& key, const std::string& value);
    std::string GetInformationEntry(const std::string& key);

    bool OwnsImage(const TPDFImage* image) const;
    bool OwnsFont(const TPDFFont* font) const;
    // Adds Helvetica when the document has no font yet; false when there is still none.
    bool EnsureFont();
    // Selects the selected font again on the current page and layer, at `size` when above 0.
    void ReapplyFont(double size);
    // The current layer's content `before` + content + `after`, stored and loaded with every
    // writer state pending; false when the layer cannot be edited.
    bool WrapLayer(const std::string& before, const std::string& after);
    // Appends a link annotation carrying `action` to the selected page; 0 when it cannot.
    int AddLink(double left, double top, double width, double height, int options,
                TPDFDictionary* action);
    // A destination [page, /XYZ, 0, top, 0] with `position` converted on page `page` of the
    // selected document (on the selected page when `page` is not one of its pages).
    TPDFArray* NewDestination(TPDFObject* page, int pageNumber, double position);
    // The group behind a handle of the selected document, nullptr for anything else.
    TPDFIndRef* GroupReference(TPDFObject* group) const;

    std::vector<std::unique_ptr<TPDFDocument>> documents_;
    TPDFDocument* selected_ = nullptr;
    TPDFImage* selectedImage_ = nullptr;
    TPDFFont* selectedFont_ = nullptr;
    std::string lastFontError_;
    int lastDropped_ = 0;
    std::string lastImageError_;
    std::string lastSaveError_;
    std::string lastMergeError_;
    bool OwnsCapturedPage(const TPDFCapturedPage* page) const;
    // The last image file's buffer, reused by the next so that reading a folder of photos does
    // not allocate and clear a fresh buffer for each one.
    std::string readBuffer_;
    int lastError_ = kNoError;
    int lastLoadResult_ = 0;  // loading results and security
    LoadNotes lastLoadNotes_;
    std::string temporaryFolder_;
    // Where the last image was drawn, for a text layer over it.
    std::optional<std::pair<const TPDFDocument*, TPlacedImage>> lastPlacement_;
    void NotePlacement(const TImagePlacement& placement);
    // Each document's invisible text font: object number and resource name.
    std::map<const TPDFDocument*, std::pair<std::int32_t, std::string>> invisibleFonts_;
};

}  // namespace pdf
