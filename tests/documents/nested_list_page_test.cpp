// Lists in a window with a real 240-pixel view, in the desktop rendering
// (where element margins apply): a list nested in an item of another list
// has no vertical margins, so it follows the item's first line directly
// and the next item follows it directly; a list in a DIV keeps them.

#include "documents/document/top_level_document.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class NestedListPageTest : public ViewedPageTest {};

TEST_F(NestedListPageTest, AListNestedInAnItemHasNoVerticalMargins) {
    TopLevelDocument* document = Show(
        "<body><ul id=outer><li id=one>One<ul id=nested><li id=a>A</li><li id=b>B</li></ul></li>"
        "<li id=two>Two</li></ul><div><p id=p>x</p><ol id=own><li>C</li></ol></div></body>",
        0);
    ASSERT_NE(document, nullptr);
    SCOPED_TRACE(DumpBoxes(document, {u"outer", u"one", u"nested", u"a", u"b", u"two", u"p", u"own"}));
    ElementRectangle one = BoxOf(document, u"one");
    ElementRectangle nested = BoxOf(document, u"nested");
    ElementRectangle a = BoxOf(document, u"a");
    ElementRectangle b = BoxOf(document, u"b");
    ElementRectangle two = BoxOf(document, u"two");
    int line = a.bottom - a.top;
    ASSERT_GT(line, 0);
    EXPECT_EQ(nested.top, one.top + line) << "right below the item's first line";
    EXPECT_EQ(nested.bottom, b.bottom);
    EXPECT_EQ(two.top, one.bottom);
    EXPECT_EQ(one.bottom, nested.bottom);
    EXPECT_GE(BoxOf(document, u"own").top - BoxOf(document, u"p").bottom, 18) << "a list in a DIV keeps its margin";
}

}  // namespace
}  // namespace velka::testing
