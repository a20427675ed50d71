// TPDFPageTree: page numbers, page selection, insertion, deletion and moves, and the selected
// page's content streams and resources.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/painter.h"

namespace pdf {

class TPDFArray;
class TPDFDictionary;
class TPDFDocument;
class TPDFObject;
class TPDFStream;

class TPDFPageTree {
  public:
    explicit TPDFPageTree(TPDFDocument& document);
    ~TPDFPageTree();

    // Takes the catalogue's page tree root (nullptr for none) and selects page 1 when it has one.
    void SetRoot(TPDFDictionary* root);
    TPDFDictionary* root() const { return root_; }

    // Pages actually reachable as leaves of the tree (a damaged "Count" is not trusted).
    int PageCount();
    // The page dictionary of page n (1-based), nullptr outside 1..count.
    TPDFDictionary* FindPage(int n);
    // The tree node that holds page n in its "Kids".
    TPDFDictionary* ParentOf(int n);

    // Selects page n; a number outside 1..count keeps the current selection.
    bool SelectPage(int n);
    int selectedPageNumber() const { return selected_; }
    TPDFDictionary* selectedPage() const { return page_; }

    bool InsertPages(int position, int count, double width, double height);
    // Deletes count pages from `first`; at least one page must stay.
    bool DeletePages(int first, int count);
    bool MovePage(int from, int to);
    // Takes the selected page out of the page list and keeps its objects (a captured form uses
    // its resources); selects the page that takes its number, or the new last one. False for a
    // document of fewer than two pages.
    bool HideSelectedPage();

    // The selected page's media box size, inherited from an ancestor when the page has none.
    double Width();
    double Height();
    // Page n's media box height (own or inherited), without selecting it; the default height
    // when it has none, 0 when there is no page n.
    double HeightOf(int n);
    void SetWidth(double width);
    void SetHeight(double height);
    void SetCropBox(double x1, double y1, double x2, double y2);
    // The page's box array (own or inherited), nullptr when none.
    TPDFArray* BoxValue(std::string_view name);
    // The page's "Rotate", inherited from an ancestor when absent.
    int Rotation();
    void SetRotation(int angle);

    // The resources dictionary drawing on the selected page uses.
    TPDFDictionary* PageResources();
    // Registers `value` (a reference to the resource) under `name` in a resource category of
    // the selected page.
    bool RegisterResource(std::string_view category, std::string_view name, TPDFObject* value);
    // A fresh resource name: the prefix and eight hexadecimal digits, not yet used in the
    // category dictionary of the selected page nor reported taken by `taken`.
    std::string NewResourceName(std::string_view prefix, std::string_view category,
                                const std::function<bool(const std::string&)>& taken = {});

    int ContentStreamCount() const { return static_cast<int>(streams_.size()); }
    int currentStream() const { return current_; }
    // Whether the current content stream could be loaded into the writer (it is stored into).
    bool editable() const { return editable_; }
    bool SelectContentStream(int i);
    int NewContentStream();
    bool DeleteCurrentContentStream();
    bool MoveContentStream(int from, int to);
    void CombineContents();
    void WrapPageContent();
    void CompressContents();
    void DecompressContents();
    std::string CurrentContent();
    void SetCurrentContent(std::string text);

    TPDFPainter& painter() { return *painter_; }
    // Stores the painter's text into the current content stream when it changed.
    void FlushContent();
    // Stores the painter's text into the current content stream.
    void StoreContent();

    bool reuseAnyStream = false;
    double defaultWidth = 612;
    double defaultHeight = 792;

  private:
    struct Leaf {
        TPDFDictionary* page;
        TPDFDictionary* parent;
    };

    void Invalidate() { indexValid_ = false; }
    void BuildIndex();
    TPDFStream* NewMarkedStream(std::string data);
    // `node` and its ancestors, up to the root, as found by the walk.
    std::vector<TPDFDictionary*> Ancestry(TPDFDictionary* node);
    void AddToCounts(TPDFDictionary* node, std::int64_t delta);
    // The value of `key` on the selected page or its nearest ancestor.
    TPDFObject* Inherited(TPDFDictionary* page, std::string_view key);
    bool LoadStreamIntoPainter(TPDFStream* stream);
    void MeasurePage();

    TPDFDocument& document_;
    TPDFDictionary* root_ = nullptr;
    std::vector<Leaf> leaves_;
    std::unordered_map<TPDFDictionary*, TPDFDictionary*> nodeParent_;
    bool indexValid_ = false;

    int selected_ = 0;
    TPDFDictionary* page_ = nullptr;
    std::vector<TPDFStream*> streams_;
    int current_ = 0;
    bool editable_ = false;
    bool combined_ = false;
    std::unique_ptr<TPDFPainter> painter_;

    bool sizeKnown_ = false;
    double width_ = 0;
    double height_ = 0;
    std::uint64_t nameCounter_ = 0;
};

}  // namespace pdf
