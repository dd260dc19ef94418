/*
 * Lays out paragraphs around an empty div and prints the position and size of four of their boxes,
 * checking only that the page loads.
 */
#include "documents/top_level_document.h"
#include "viewed_page_fixture.h"
namespace velka::testing {
namespace {
class ProbeTest : public ViewedPageTest {};
TEST_F(ProbeTest, Dump) {
    TopLevelDocument* document = Show("<body><p id=a>one</p><div id=e></div><p id=b>two</p><p id=c>three</p></body>", 0);
    ASSERT_NE(document, nullptr);
    printf("%s\n", DumpBoxes(document, {u"a", u"e", u"b", u"c"}).c_str());
}
}  // namespace
}  // namespace velka::testing
