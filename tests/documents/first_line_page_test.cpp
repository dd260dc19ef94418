// A page whose paragraph has first-line rules, laid out in a window with a
// real 240-pixel view: in the desktop rendering and in the small-screen
// rendering (which splits long words, so its words are scanned anew in
// each pass) the lines after the first keep their words.

#include "documents/document/top_level_document.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

const std::string kText =
    "The quick brown fox jumps over the lazy dog while the cat sleeps on the warm mat and birds sing in the tall "
    "green trees near the river bank today.";

std::string Page(bool first_line_rules) {
    return std::string(first_line_rules ? "<style>p:first-line{color:red;font-weight:bold}</style>" : "") +
           "<body id=body><p id=text>" + kText + "</p><p id=after>x</p></body>";
}

class FirstLinePageTest : public ViewedPageTest {};

TEST_F(FirstLinePageTest, TheLinesAfterABoldFirstLineKeepTheirWords) {
    for (int mode : {0, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        TopLevelDocument* plain = Show(Page(false), mode);
        ASSERT_NE(plain, nullptr);
        ElementRectangle plain_box = BoxOf(plain, u"text");
        TopLevelDocument* document = Show(Page(true), mode);
        ASSERT_NE(document, nullptr);
        ElementRectangle box = BoxOf(document, u"text");
        SCOPED_TRACE(DumpBoxes(document, {u"body", u"text", u"after"}));
        int plain_height = plain_box.bottom - plain_box.top;
        ASSERT_GT(plain_height, 0);
        // A bolder first line holds no more words than a plain one: the
        // paragraph takes at least as many lines.
        EXPECT_GE(box.bottom - box.top, plain_height);
        EXPECT_GE(BoxOf(document, u"after").top, box.bottom);
    }
}

}  // namespace
}  // namespace velka::testing
