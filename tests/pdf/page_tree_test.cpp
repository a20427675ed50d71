// The page tree: numbering, insertion, deletion and moves on deep and damaged trees.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <set>

#include "pdf/document.h"
#include "pdf/page_tree.h"
#include "test_tools.h"

namespace pdf {
namespace {

// A document whose page tree is root -> `fanout` nodes -> `fanout` nodes -> `fanout` pages,
// each page labelled with its original number.
class ThreeLevelTree {
  public:
    // Builds fanout cubed pages, 8 with the default of 2, labelled 1 to 8 in tree order. Each
    // inner node is made indirect before its children exist, because they need its object number
    // for Parent. Count is set by hand on each node: fanout on low nodes, fanout squared on middle
    // ones, and the total label count on the root. The root's MediaBox of 500 by 700 is inherited
    // by every page. The catalog, reached from the trailer's Root, points at the root before
    // SetRoot hands it to the page tree.
    explicit ThreeLevelTree(int fanout = 2) {
        TPDFStructure& s = document.structure();
        root = s.NewDictionary();
        document.AddIndirect(root);
        root->SetValue("Type", s.CommonName("Pages"));
        int label = 0;
        TPDFArray* rootKids = s.NewArray();
        for (int i = 0; i < fanout; ++i) {
            TPDFDictionary* middle = Node(root);
            rootKids->Append(document.ReferenceTo(middle));
            TPDFArray* middleKids = s.NewArray();
            for (int j = 0; j < fanout; ++j) {
                TPDFDictionary* low = Node(middle);
                middleKids->Append(document.ReferenceTo(low));
                TPDFArray* lowKids = s.NewArray();
                for (int k = 0; k < fanout; ++k) {
                    TPDFDictionary* page = s.NewDictionary();
                    page->SetValue("Type", s.CommonName("Page"));
                    page->SetValue("Parent", s.NewReference(low->number, 0));
                    page->SetValue("Label", s.NewNumber(++label));
                    lowKids->Append(document.ReferenceTo(page));
                }
                low->SetValue("Kids", lowKids);
                low->SetValue("Count", s.NewNumber(fanout));
            }
            middle->SetValue("Kids", middleKids);
            middle->SetValue("Count", s.NewNumber(fanout * fanout));
        }
        root->SetValue("Kids", rootKids);
        root->SetValue("Count", s.NewNumber(label));
        root->SetValue("MediaBox", s.NewArray({0, 0, 500, 700}));
        TPDFDictionary* catalog = s.NewDictionary();
        catalog->SetValue("Type", s.CommonName("Catalog"));
        catalog->SetValue("Pages", s.NewReference(root->number, 0));
        document.trailer().SetValue("Root", document.ReferenceTo(catalog));
        document.pageTree().SetRoot(root);
    }

    // Makes an intermediate Pages node indirect at once, so later kids can name it as Parent by
    // its number. The parent passed in must already have a number.
    TPDFDictionary* Node(TPDFDictionary* parent) {
        TPDFStructure& s = document.structure();
        TPDFDictionary* node = s.NewDictionary();
        document.AddIndirect(node);
        node->SetValue("Type", s.CommonName("Pages"));
        node->SetValue("Parent", s.NewReference(parent->number, 0));
        return node;
    }

    // Labels of the pages in order (0 for pages the engine made).
    std::vector<int> Labels() {
        // Page numbers run from 1 to PageCount. Pages the engine inserted carry no Label and so
        // read 0.
        std::vector<int> labels;
        TPDFPageTree& tree = document.pageTree();
        for (int n = 1; n <= tree.PageCount(); ++n) {
            labels.push_back(static_cast<int>(tree.FindPage(n)->GetInteger("Label", 0)));
        }
        return labels;
    }

    // Every node's Count equals the leaves below it, and every kid's Parent is its node.
    void ExpectCountsRight() {
        // Walks down from a node, counting Page leaves. At each inner node it checks that every
        // kid's Parent resolves back to that node and that the node's Count equals the leaves
        // found below. The root's total must match PageCount.
        std::function<std::int64_t(TPDFDictionary*)> leaves =
            [&](TPDFDictionary* node) -> std::int64_t {
            if (node->IsName("Type", "Page")) return 1;
            std::int64_t total = 0;
            TPDFArray* kids = node->GetArray("Kids");
            for (std::size_t i = 0; kids && i < kids->Count(); ++i) {
                TPDFDictionary* kid = AsDictionary(kids->ResolvedItem(i));
                EXPECT_EQ(kid->GetDictionary("Parent"), node);
                total += leaves(kid);
            }
            EXPECT_EQ(node->GetInteger("Count", -1), total);
            return total;
        };
        EXPECT_EQ(leaves(root), document.pageTree().PageCount());
    }

    TPDFDocument document;
    TPDFDictionary* root = nullptr;
};

TEST(PageTree, FindsPagesInOrderAtAnyDepth) {
    ThreeLevelTree tree;
    EXPECT_EQ(tree.document.pageTree().PageCount(), 8);
    EXPECT_EQ(tree.Labels(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // FindPage is 1-based, so 0 and one past the last page both give nullptr.
    EXPECT_EQ(tree.document.pageTree().FindPage(0), nullptr);
    EXPECT_EQ(tree.document.pageTree().FindPage(9), nullptr);
}

TEST(PageTree, InsertKeepsEveryCountRight) {
    // Positions cover the first page, the middle of a low node, the border between low nodes (4
    // and 5), the last page, and 9, one past the end, which appends. The page at the insert
    // position becomes selected. The expected labels are the original eight with three zeros
    // placed at index position minus 1.
    for (int position : {1, 2, 4, 5, 8, 9}) {
        ThreeLevelTree tree;
        ASSERT_TRUE(tree.document.pageTree().InsertPages(position, 3, 100, 200)) << position;
        EXPECT_EQ(tree.document.pageTree().PageCount(), 11);
        EXPECT_EQ(tree.document.pageTree().selectedPageNumber(), position);
        std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8};
        expected.insert(expected.begin() + (position - 1), 3, 0);
        EXPECT_EQ(tree.Labels(), expected) << position;
        tree.ExpectCountsRight();
    }
}

TEST(PageTree, DeleteKeepsEveryCountRight) {
    // The ranges cross node borders: {2, 3} spans two low nodes, {4, 2} spans two middle nodes,
    // and {1, 7} leaves a single page.
    for (auto [first, count] : {std::pair{1, 1}, {2, 3}, {4, 2}, {8, 1}, {1, 7}}) {
        ThreeLevelTree tree;
        ASSERT_TRUE(tree.document.pageTree().DeletePages(first, count)) << first;
        std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8};
        expected.erase(expected.begin() + (first - 1), expected.begin() + (first - 1 + count));
        EXPECT_EQ(tree.Labels(), expected);
        tree.ExpectCountsRight();
    }
    ThreeLevelTree tree;
    // Removing all eight pages is refused, and so is a range running past page 8.
    EXPECT_FALSE(tree.document.pageTree().DeletePages(1, 8)) << "one page must stay";
    EXPECT_FALSE(tree.document.pageTree().DeletePages(8, 2));
}

TEST(PageTree, MoveKeepsEveryCountRight) {
    struct Move {
        int from, to;
        std::vector<int> order;
    };
    // The page ends up at the target position: moving 1 to 3 gives 2 3 1, and moving 5 to 2 gives
    // 1 5 2. A target past the end, such as 99, puts the page last.
    for (const Move& move :
         {Move{1, 3, {2, 3, 1, 4, 5, 6, 7, 8}}, Move{8, 1, {8, 1, 2, 3, 4, 5, 6, 7}},
          Move{3, 8, {1, 2, 4, 5, 6, 7, 8, 3}}, Move{5, 2, {1, 5, 2, 3, 4, 6, 7, 8}},
          Move{2, 99, {1, 3, 4, 5, 6, 7, 8, 2}}}) {
        ThreeLevelTree tree;
        ASSERT_TRUE(tree.document.pageTree().MovePage(move.from, move.to));
        EXPECT_EQ(tree.Labels(), move.order) << move.from << " -> " << move.to;
        tree.ExpectCountsRight();
    }
}

TEST(PageTree, NewPagesTakeConsecutiveNumbersPageThenStream) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    TPDFPageTree& tree = document.pageTree();
    // The template's single page plus four inserted makes five. The three new pages and their
    // content streams then take numbers in turn after the highest: page at before+1, stream at
    // before+2, page at before+3, and so on. The selection moves to the first inserted page.
    ASSERT_TRUE(tree.InsertPages(2, 4, 612, 792));  // five pages now
    const std::int32_t before = document.HighestNumber();
    ASSERT_TRUE(tree.InsertPages(2, 3, 612, 792));
    for (int i = 0; i < 3; ++i) {
        TPDFDictionary* page = tree.FindPage(2 + i);
        EXPECT_EQ(page->number, before + 1 + 2 * i);
        TPDFIndRef* content = AsIndRef(page->GetArray("Contents")->Item(0));
        EXPECT_EQ(content->objectNumber, before + 2 + 2 * i);
    }
    EXPECT_EQ(tree.selectedPageNumber(), 2);
    EXPECT_EQ(tree.PageCount(), 8);
}

// Selecting a page whose content came from elsewhere adds a second stream for the engine's
// drawing. Selecting it again appends there rather than adding a third, and the original stream
// keeps its bytes.
TEST(PageTree, ForeignContentGetsAMarkedStreamAndMarkedStreamsAreReused) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    TPDFPageTree& tree = document.pageTree();
    TPDFStructure& s = document.structure();
    TPDFDictionary* page = tree.FindPage(1);
    TPDFArray* contents = s.NewArray();
    contents->Append(document.ReferenceTo(s.NewStream("0 0 m 10 10 l S\n")));
    page->SetValue("Contents", contents);
    ASSERT_TRUE(tree.SelectPage(1));
    EXPECT_EQ(tree.ContentStreamCount(), 2);
    tree.painter().AppendLine("1 0 0 RG");
    ASSERT_TRUE(tree.SelectPage(1));
    EXPECT_EQ(tree.ContentStreamCount(), 2) << "the marked stream is appended to";
    EXPECT_EQ(AsStream(contents->ResolvedItem(0))->data(), "0 0 m 10 10 l S\n");
    EXPECT_EQ(AsStream(contents->ResolvedItem(1))->data(), "1 0 0 RG\n");

    // Filling the added stream to 500001 bytes makes the next selection start a third stream.
    AsStream(contents->ResolvedItem(1))->SetData(std::string(500001, ' '), false);
    ASSERT_TRUE(tree.SelectPage(1));
    EXPECT_EQ(tree.ContentStreamCount(), 3) << "a full stream is not appended to";
}

// Page 2 sits under the first middle node, so it takes Resources and Rotate from there and its
// size from the root's MediaBox. RegisterResource writes into that inherited dictionary, not into
// a copy on the page.
TEST(PageTree, InheritedValuesAreFound) {
    ThreeLevelTree tree;
    TPDFStructure& s = tree.document.structure();
    TPDFDictionary* middle = AsDictionary(tree.root->GetArray("Kids")->ResolvedItem(0));
    TPDFDictionary* shared = s.NewDictionary();
    middle->SetValue("Resources", shared);
    middle->SetValue("Rotate", s.NewNumber(90));
    TPDFPageTree& pages = tree.document.pageTree();
    ASSERT_TRUE(pages.SelectPage(2));
    EXPECT_EQ(pages.Width(), 500);
    EXPECT_EQ(pages.Height(), 700);
    EXPECT_EQ(pages.Rotation(), 90);
    EXPECT_EQ(pages.PageResources(), shared);
    ASSERT_TRUE(pages.RegisterResource("XObject", "Im1", s.NewReference(40, 0)));
    EXPECT_TRUE(shared->GetDictionary("XObject")->Has("Im1"));
}

TEST(PageTree, ResourceNamesAreFreshAndWellFormed) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    TPDFPageTree& tree = document.pageTree();
    std::set<std::string> names;
    // Each name is the prefix plus eight lowercase hex digits. Each one is registered before the
    // next call, and all 50 must differ. The optional predicate marks further names as taken, so
    // the second Font name avoids the first.
    for (int i = 0; i < 50; ++i) {
        const std::string name = tree.NewResourceName("VLXRIm", "XObject");
        EXPECT_TRUE(std::regex_match(name, std::regex("VLXRIm[0-9a-f]{8}"))) << name;
        names.insert(name);
        tree.RegisterResource("XObject", name, document.structure().NewReference(99, 0));
    }
    EXPECT_EQ(names.size(), 50u);
    const std::string taken = tree.NewResourceName("VLXRF", "Font");
    const std::string other =
        tree.NewResourceName("VLXRF", "Font", [&](const std::string& n) { return n == taken; });
    EXPECT_NE(taken, other);
}

TEST(PageTree, DeletingAPageEmptiesOnlyWhatItAloneUses) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    TPDFPageTree& tree = document.pageTree();
    TPDFStructure& s = document.structure();
    ASSERT_TRUE(tree.InsertPages(2, 2, 612, 792));
    // Only page 2 uses A, while B is registered on both pages 2 and 3. After page 2 is deleted,
    // the test expects A's data replaced by "123", B untouched and the root's Count back at 2.
    TPDFStream* onlyOnTwo = s.NewStream("image bytes");
    TPDFStream* shared = s.NewStream("shared form");
    tree.SelectPage(2);
    tree.RegisterResource("XObject", "A", document.ReferenceTo(onlyOnTwo));
    tree.RegisterResource("XObject", "B", document.ReferenceTo(shared));
    tree.SelectPage(3);
    tree.RegisterResource("XObject", "B", document.structure().NewReference(shared->number, 0));
    ASSERT_TRUE(tree.DeletePages(2, 1));
    EXPECT_EQ(onlyOnTwo->data(), "123");
    EXPECT_EQ(shared->data(), "shared form");
    EXPECT_EQ(document.PageTreeRoot()->GetInteger("Count", 0), 2);
    const std::string folder = test::TempFolder("page-delete");
    ASSERT_TRUE(document.SaveToFile(folder + "/out.pdf"));
    test::ExpectQpdfClean(folder + "/out.pdf");
}

TEST(PageTree, CombineAndWrapContents) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    TPDFPageTree& tree = document.pageTree();
    tree.painter().AppendLine("0 0 m");
    // Three streams are merged into one whose text starts with "q\n", ends with "Q\n" and still
    // holds the drawing. WrapPageContent then leaves three streams, with the last one, holding "
    // Q", current.
    tree.NewContentStream();
    tree.painter().AppendLine("1 1 l");
    tree.NewContentStream();
    tree.painter().AppendLine("S");
    ASSERT_EQ(tree.ContentStreamCount(), 3);
    tree.CombineContents();
    EXPECT_EQ(tree.ContentStreamCount(), 1);
    const std::string text = tree.CurrentContent();
    EXPECT_EQ(text.substr(0, 2), "q\n");
    EXPECT_EQ(text.substr(text.size() - 2), "Q\n");
    EXPECT_NE(text.find("0 0 m"), std::string::npos);
    EXPECT_NE(text.find("S\n"), std::string::npos);

    tree.WrapPageContent();
    EXPECT_EQ(tree.ContentStreamCount(), 3);
    EXPECT_EQ(tree.currentStream(), 3);
    EXPECT_EQ(tree.CurrentContent(), " Q");
    const std::string folder = test::TempFolder("page-combine");
    ASSERT_TRUE(document.SaveToFile(folder + "/out.pdf"));
    test::ExpectQpdfClean(folder + "/out.pdf");
}

TEST(PageTreeHostile, KidsCycleAndHugeCountEndQuickly) {
    TPDFDocument document;
    TPDFStructure& s = document.structure();
    TPDFDictionary* root = s.NewDictionary();
    document.AddIndirect(root);
    TPDFDictionary* page = s.NewDictionary();
    page->SetValue("Type", s.CommonName("Page"));
    TPDFArray* kids = s.NewArray();
    // The root lists itself among its kids and claims 2147483647 pages. SetRoot must not follow
    // the root into itself: it must count the one real page, write Count 1 back, and still allow
    // an insert, all within five seconds.
    kids->Append(s.NewReference(root->number, 0));  // the root is its own kid
    kids->Append(document.ReferenceTo(page));
    root->SetValue("Type", s.CommonName("Pages"));
    root->SetValue("Kids", kids);
    root->SetValue("Count", s.NewNumber(2147483647.0));
    page->SetValue("Parent", s.NewReference(root->number, 0));
    const auto start = std::chrono::steady_clock::now();
    document.pageTree().SetRoot(root);
    EXPECT_EQ(document.pageTree().PageCount(), 1);
    EXPECT_EQ(root->GetInteger("Count", 0), 1) << "a damaged Count is set right";
    EXPECT_TRUE(document.pageTree().InsertPages(2, 1, 100, 100));
    EXPECT_EQ(document.pageTree().PageCount(), 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(PageTreeHostile, ParentLoopsDoNotHangInheritance) {
    TPDFDocument document;
    document.NewDocumentTemplate();
    TPDFStructure& s = document.structure();
    TPDFDictionary* page = document.pageTree().FindPage(1);
    // The page's Parent chain loops between a and b, with no MediaBox or Rotate anywhere on it.
    // Inheritance must stop and fall back to a width of 612 and rotation 0.
    page->RemoveKey("MediaBox");
    TPDFDictionary* a = s.NewDictionary();
    TPDFDictionary* b = s.NewDictionary();
    document.AddIndirect(a);
    document.AddIndirect(b);
    a->SetValue("Parent", s.NewReference(b->number, 0));
    b->SetValue("Parent", s.NewReference(a->number, 0));
    page->SetValue("Parent", s.NewReference(a->number, 0));
    document.pageTree().SelectPage(1);
    EXPECT_EQ(document.pageTree().Width(), 612) << "falls back to the default size";
    EXPECT_EQ(document.pageTree().Rotation(), 0);
}

}  // namespace
}  // namespace pdf
