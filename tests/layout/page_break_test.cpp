#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "doctree/names/element_types.h"
#include "document_fixture.h"
#include "layout/boxes/block_box.h"
#include "layout/content/container_content.h"
#include "render/device/drawing_device.h"
#include "test_document.h"

namespace velka {
namespace {

// A document whose pages are a fixed height from the top down; a page
// closed early ends where it is closed, but never less than a page high
// (as a window's pages are at least one view high).
class PagedDocument : public TestDocument {
public:
    PagedDocument(DrawingDevice* device, DocumentTree* tree, StyleDocumentFacts* facts, int page_height)
        : TestDocument(device, tree, facts), device_(device), page_height_(page_height) {}

    bool MakePageCurrentAt(int y) override {
        int at = y + OriginY();
        current_ = 0;
        while (at >= Top(current_) + Height(current_)) ++current_;
        return true;
    }
    bool OpenNextPage(int y) override {
        if (current_ + 1 >= static_cast<int>(tops_.size())) {
            tops_.resize(current_ + 1, 0);
            tops_.push_back(Top(current_) + std::max(y - Top(current_), page_height_));
        }
        ++current_;
        return true;
    }
    bool GetCurrentPage(int& top, int& height) override {
        top = Top(current_);
        height = Height(current_);
        return true;
    }
    int DoesNotFitOnPage(int y, int height) override {
        int at = y + OriginY();
        return at + height > Top(current_) + Height(current_) && height <= page_height_ ? 1 : 0;
    }

    // The tops of the pages closed so far and of the one after them.
    std::vector<int> ClosedPageTops() const { return tops_; }

private:
    int OriginY() const { return device_ ? device_->GetViewOffsetY() : 0; }
    // Pages not closed yet follow the last closed one a page height apart.
    int Top(int page) const {
        int known = static_cast<int>(tops_.size()) - 1;
        if (page <= known) return tops_[page];
        return (known < 0 ? 0 : tops_[known]) + (page - std::max(known, 0)) * page_height_;
    }
    int Height(int page) const {
        if (page + 1 < static_cast<int>(tops_.size())) return tops_[page + 1] - tops_[page];
        return page_height_;
    }

    DrawingDevice* device_;
    int page_height_;
    std::vector<int> tops_;
    int current_ = 0;
};

// Documents set in the monospace face at 16 pixels with lines 20 high, laid
// out in paged layout on pages 100 high.
class PageBreakTest : public DocumentLayoutTest {
protected:
    void SetUp() override {
        DocumentLayoutTest::SetUp();
        UseNewPages();
        pass_mode_ = kPassPaged;
        page_mode_ = kPageModeFirstPass;
    }
    void TearDown() override {
        document_ = nullptr;
        DocumentLayoutTest::TearDown();
    }
    // A document with no page closed yet.
    void UseNewPages() {
        pages_ = std::make_unique<PagedDocument>(fonts_.device.get(), &tree_, &facts_, 100);
        document_ = pages_.get();
    }
    MarkupElement* Root() {
        return Element(kTagDiv, nullptr, u"display:block;font-family:monospace;font-size:16px;line-height:20px");
    }
    MarkupElement* Paragraph(MarkupElement* parent, const std::u16string& style, const std::u16string& text) {
        MarkupElement* p = Element(kTagP, parent, u"display:block;" + style);
        Text(p, text);
        return p;
    }

    std::unique_ptr<PagedDocument> pages_;
};

TEST_F(PageBreakTest, AForcedBreakStartsTheNextBlockOnTheNextPage) {
    // The page closes where the first paragraph ends (20): a marker stays
    // there and the second paragraph starts at the next page's top (100),
    // whether the first asks for the break after it or the second before
    // it (left and right break like always).
    struct Case {
        const char16_t* first;
        const char16_t* second;
    } cases[] = {{u"", u"page-break-before:always"},
                 {u"page-break-after:always", u""},
                 {u"page-break-after:right", u""},
                 {u"", u"page-break-before:left"}};
    for (const Case& c : cases) {
        UseNewPages();
        MarkupElement* root = Root();
        Paragraph(root, c.first, u"aaa");
        Paragraph(root, c.second, u"bbb");
        EXPECT_EQ(Layout(root, 240),
                  "DIV 0,0 240x120\n"
                  "  P 0,0 240x20\n"
                  "    line 0,0 30/240 h20 b15\n"
                  "  page 20\n"
                  "  P 0,100 240x20\n"
                  "    line 0,0 30/240 h20 b15\n");
        EXPECT_EQ(pages_->ClosedPageTops(), (std::vector<int>{0, 100}));
    }
    // At the end of the content the break closes the page without growing
    // the container.
    UseNewPages();
    MarkupElement* root = Root();
    Paragraph(root, u"page-break-after:always", u"aaa");
    EXPECT_EQ(Layout(root, 480),
              "DIV 0,0 480x20\n"
              "  P 0,0 480x20\n"
              "    line 0,0 30/480 h20 b15\n"
              "  page 20\n");
}

TEST_F(PageBreakTest, OnlyTheFirstPagedPassBreaksPagesWhereTheStyleAsks) {
    // avoid and auto break nothing; neither does always outside paged
    // layout, where the document is one continuous page.
    const std::string continuous =
        "DIV 0,0 240x60\n"
        "  P 0,0 240x20\n"
        "    line 0,0 30/240 h20 b15\n"
        "  P 0,20 240x20\n"
        "    line 0,0 30/240 h20 b15\n"
        "  P 0,40 240x20\n"
        "    line 0,0 30/240 h20 b15\n";
    MarkupElement* root = Root();
    Paragraph(root, u"page-break-after:avoid", u"aaa");
    Paragraph(root, u"page-break-before:auto", u"bbb");
    Paragraph(root, u"", u"ccc");
    EXPECT_EQ(Layout(root, 240), continuous);
    MarkupElement* other = Root();
    Paragraph(other, u"", u"aaa");
    Paragraph(other, u"page-break-before:always", u"bbb");
    Paragraph(other, u"page-break-after:always", u"ccc");
    pass_mode_ = kPassNormal;
    page_mode_ = kPageModeContinuous;
    EXPECT_EQ(Layout(other, 240), continuous);
}

TEST_F(PageBreakTest, APassOverTheKeptBreaksStartsTheSamePages) {
    // The first pass leaves a page marker at 20; a pass over the kept
    // breaks keeps it, and when the layout reaches it the page closes and
    // the next paragraph goes to the next page again.
    MarkupElement* root = Root();
    Paragraph(root, u"", u"aaa");
    Paragraph(root, u"page-break-before:always", u"bbb");
    const std::string paged =
        "DIV 0,0 240x120\n"
        "  P 0,0 240x20\n"
        "    line 0,0 30/240 h20 b15\n"
        "  page 20\n"
        "  P 0,100 240x20\n"
        "    line 0,0 30/240 h20 b15\n";
    ASSERT_EQ(Layout(root, 240), paged);
    page_mode_ = kPageModeBreakPass;
    UseNewPages();
    EXPECT_EQ(Relayout(root), paged);
    EXPECT_EQ(pages_->ClosedPageTops(), (std::vector<int>{0, 100}));
}

TEST_F(PageBreakTest, ABrThatBreaksThePageStartsTheNextLineOnTheNextPage) {
    // The BR ends "aaa" at 20 and closes the page there: its marker and
    // the line after it are at the next page's top. Its page-break
    // keywords give the marker kind 2 (a page may break before it only).
    MarkupElement* root = Root();
    MarkupElement* p = Paragraph(root, u"", u"aaa");
    Element(kTagBr, p, u"page-break-before:always;page-break-after:avoid");
    Text(p, u"bbb");
    EXPECT_EQ(Layout(root, 240),
              "DIV 0,0 240x120\n"
              "  P 0,0 240x120\n"
              "    line 0,0 30/240 h20 b15\n"
              "    page 20\n"
              "    br 100 kind 2\n"
              "    line 0,100 30/240 h20 b15\n");
}

TEST_F(PageBreakTest, WidowsAndOrphansDecideWhetherTheSearchFindsABreak) {
    // Lines of "aaaaaaaaa" (90 wide in 100), 20 high. With widows and
    // orphans 2, five lines carry the break mark on the third one only,
    // three lines on none. A page ending inside the last line (at 90 and
    // 50) is broken: at strictness 1 only when forced (which lets the
    // search walk up past unmarked lines), and then only in the paragraph
    // that has a marked line; at strictness 2 and 3 anywhere. A paragraph
    // that avoids breaks inside is passed over at strictness 0; a page
    // whose top lies below a line ends the search there.
    MarkupElement* root = Root();
    MarkupElement* five = Paragraph(root, u"width:100px;widows:2;orphans:2",
                                    u"aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa");
    MarkupElement* three =
        Paragraph(root, u"width:100px;widows:2;orphans:2;page-break-inside:avoid", u"aaaaaaaaa aaaaaaaaa aaaaaaaaa");
    page_mode_ = kPageModeContinuous;
    ASSERT_NE(Layout(root, 240).rfind("status", 0), 0u);
    LayoutContext context(nullptr);
    struct Case {
        MarkupElement* paragraph;
        int strictness;
        int force;
        int top;
        int bottom;
        int answer;
    } cases[] = {
        {five, 1, 0, -1000, 90, 1}, {five, 1, 1, -1000, 90, 0}, {five, 2, 0, -1000, 90, 0},
        {three, 1, 1, -1000, 50, 2}, {three, 2, 0, -1000, 50, 0}, {three, 3, 1, -1000, 50, 0},
        {three, 0, 1, -1000, 50, 2}, {five, 2, 0, 60, 90, 0},      {five, 2, 0, 80, 90, 1},
    };
    for (const Case& c : cases) {
        ContainerContent* container = c.paragraph->GetLayoutBox()->GetContainer();
        EXPECT_EQ(container->FindBreak(&context, c.strictness, c.force, c.top, c.bottom), c.answer)
            << (c.paragraph == five ? "five" : "three") << " lines, strictness " << c.strictness << ", force "
            << c.force << ", page " << c.top << " to " << c.bottom;
    }
}

TEST_F(PageBreakTest, TheSearchBreaksBetweenBlocksOrLooksInsideOne) {
    // The root holds a paragraph of two lines (0 to 40) and one of five
    // (40 to 140) that avoids a break after it. A page ending inside the
    // second (130) breaks before it. When the second fits (150) but allows
    // no break after it, the search looks inside it: at strictness 1 its
    // unmarked last line ends the search there; at strictness 2 a break is
    // found. A page whose top lies at the first paragraph's bottom ends the
    // search there.
    MarkupElement* root = Root();
    Paragraph(root, u"width:100px", u"aaaaaaaaa aaaaaaaaa");
    Paragraph(root, u"width:100px;page-break-after:avoid", u"aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa");
    page_mode_ = kPageModeContinuous;
    ASSERT_NE(Layout(root, 240).rfind("status", 0), 0u);
    LayoutContext context(nullptr);
    ContainerContent* container = root->GetLayoutBox()->GetContainer();
    EXPECT_EQ(container->FindBreak(&context, 2, 0, -1000, 130), 0);
    EXPECT_EQ(container->FindBreak(&context, 1, 0, -1000, 150), 1);
    EXPECT_EQ(container->FindBreak(&context, 2, 0, -1000, 150), 0);
    EXPECT_EQ(container->FindBreak(&context, 2, 0, 40, 130), 1);
}

}  // namespace
}  // namespace velka
