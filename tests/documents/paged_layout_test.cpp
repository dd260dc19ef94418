// A window in projection mode lays its page out page by page: a block that
// asks for a page break starts on the next page, the first pass over the
// whole page finds the breaks, and later passes lay the page out over the
// breaks it kept.

#include <string>

#include "doctree/element/markup_element.h"
#include "doctree/document/parser_driver.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "render/device/drawing_device.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class PagedLayoutTest : public ViewedPageTest {
protected:
    void Projection(int on) {
        window_->SetProjectionMode(on);
        ASSERT_TRUE(RunUntilPagesDone());
    }
    int Top(const char16_t* id) { return BoxOf(document_, id).top; }
    int Height(const char16_t* id) { return BoxOf(document_, id).bottom - BoxOf(document_, id).top; }
    void SetStyle(const char16_t* id, const char16_t* style) {
        MarkupElement* element = document_->GetParserDriver()->FindElementById(id);
        ASSERT_NE(element, nullptr);
        ASSERT_EQ(element->DomSetAttribute(document_->GetDocumentTree(), u"style", -2, style), 0);
        ASSERT_TRUE(RunUntilPagesDone());
    }

    TopLevelDocument* document_ = nullptr;
};

TEST_F(PagedLayoutTest, ABlockThatAsksForANewPageStartsOnTheNextPage) {
    document_ = Show(
        "<body style=\"margin: 0; padding: 0\"><div id=a style=\"height: 100px\">one</div>"
        "<div id=b style=\"page-break-before: always\">two</div><div id=c>three</div>",
        0);
    ASSERT_NE(document_, nullptr);
    DrawingDevice* device = document_->GetDrawingDevice();
    ASSERT_NE(device, nullptr);
    const int view_height = device->GetVisibleHeight();
    ASSERT_GT(view_height, 150);
    // On the screen the page runs on.
    EXPECT_EQ(Top(u"b"), 100);
    EXPECT_FALSE(document_->HasPrintMark());

    // In projection mode the first page ends above b; a page is at least a
    // view high, so b and what follows it start the second page there.
    Projection(1);
    EXPECT_EQ(Top(u"a"), 0);
    EXPECT_EQ(Top(u"b"), view_height);
    EXPECT_EQ(Top(u"c"), view_height + Height(u"b"));
    EXPECT_EQ(document_->GetPageCount(), 2);
    EXPECT_TRUE(document_->HasPrintMark()) << "the pass over the whole page found its breaks";
    // The view scrolls until the last page fills it.
    EXPECT_GE(document_->GetDocumentHeight(), 2 * view_height);

    // Later passes keep the break: a taller first block still ends its
    // page, and b stays at the second page's top.
    SetStyle(u"a", u"height: 150px");
    EXPECT_TRUE(document_->HasPrintMark());
    EXPECT_EQ(Height(u"a"), 150);
    EXPECT_EQ(Top(u"b"), view_height);
    EXPECT_EQ(document_->GetPageCount(), 2);

    // Back on the screen the page runs on again, and the mark is gone: the
    // next projection finds the breaks anew.
    Projection(0);
    EXPECT_EQ(Top(u"b"), 150);
    EXPECT_FALSE(document_->HasPrintMark());
    Projection(1);
    EXPECT_EQ(Top(u"b"), view_height);
    EXPECT_TRUE(document_->HasPrintMark());
}

TEST_F(PagedLayoutTest, OnlyProjectionMatchesTheProjectionStyles) {
    document_ = Show(EscapeForDataUrl(
        "<style>@media projection { #b { page-break-before: always; height: 40px } }</style>"
        "<body style=\"margin: 0; padding: 0\"><div id=a style=\"height: 100px\">one</div><div id=b>two</div>"),
        0);
    ASSERT_NE(document_, nullptr);
    const int view_height = document_->GetDrawingDevice()->GetVisibleHeight();
    EXPECT_EQ(Top(u"b"), 100);
    EXPECT_NE(Height(u"b"), 40);
    Projection(1);
    EXPECT_EQ(Height(u"b"), 40);
    EXPECT_EQ(Top(u"b"), view_height);
    Projection(0);
    EXPECT_EQ(Top(u"b"), 100);
    EXPECT_NE(Height(u"b"), 40);
}

}  // namespace
}  // namespace velka::testing
