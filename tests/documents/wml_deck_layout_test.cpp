// A WML deck laid out in a real view takes the browser's WML sheet: its
// first line starts where an HTML page's does, and its paragraphs stand as
// close as the sheet says.

#include <filesystem>

#include "core/files/disk_file.h"
#include "doctree/document/document_tree.h"
#include "doctree/namespaces/namespace_table.h"
#include "documents/document/top_level_document.h"
#include "style/sheets/style_sheet_manager.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class WmlDeckLayoutTest : public ViewedPageTest {
protected:
    void SetUp() override {
        ViewedPageTest::SetUp();
        // Start-up's table, by which the deck's elements are WML.
        ASSERT_EQ(NamespaceTable::Create(GlobalNamespaceTable), 0);
        std::filesystem::copy_file(VELKA_SOURCE_DIR "/modules/style/defaults/wml.css", root_ + "/wml.css");
        DiskFile sheet;
        sheet.SetPath(u"\\wml.css");
        ASSERT_EQ(GlobalStyleSheetManager->LoadSheet(StyleSheetManager::kWmlSheet, sheet), 0);
    }
    void TearDown() override {
        ViewedPageTest::TearDown();
        delete GlobalNamespaceTable;
        GlobalNamespaceTable = nullptr;
    }
    // The deck (its cards' markup) as a data: URL of the WML type.
    TopLevelDocument* ShowDeck(const std::string& cards) {
        window_ = NewWindow();
        if (!window_) return nullptr;
        window_->SetLayoutMode(1);
        std::string url = "data:text/vnd.wap.wml,<?xml version=\"1.0\"?><wml>" + cards + "</wml>";
        EXPECT_EQ(window_->OpenUrlText(WidenedString(url).c_str(), 1), 0);
        EXPECT_TRUE(RunUntilPagesDone());
        return window_->Holder()->GetCurrentTopLevelDocument();
    }
};

// A deck is shown in the desktop rendering (its mobile profile drops the
// small-screen modes), where a page's BODY keeps the text off the edges.
TEST_F(WmlDeckLayoutTest, ADecksLinesStartWhereAPagesDo) {
    TopLevelDocument* page = Show("<p id=one>First</p><p id=two>Second</p>", 0);
    ASSERT_NE(page, nullptr);
    const ElementRectangle page_first = BoxOf(page, u"one");
    ASSERT_GT(page_first.left, 0);
    TopLevelDocument* deck =
        ShowDeck("<card id=\"c\"><p id=\"one\">First</p><p id=\"two\">Second</p></card>");
    ASSERT_NE(deck, nullptr);
    ASSERT_TRUE(deck->GetDocumentTree()->IsWml());
    const ElementRectangle first = BoxOf(deck, u"one");
    const ElementRectangle second = BoxOf(deck, u"two");
    EXPECT_EQ(first.left, page_first.left) << DumpBoxes(deck, {u"c", u"one", u"two"});
    EXPECT_GE(first.top, page_first.top) << DumpBoxes(deck, {u"c", u"one", u"two"});
    EXPECT_LE(first.top, page_first.top + 4) << DumpBoxes(deck, {u"c", u"one", u"two"});
    EXPECT_EQ(second.top - first.bottom, 2) << "the sheet's 2 px margins, collapsed\n"
                                            << DumpBoxes(deck, {u"c", u"one", u"two"});
}

}  // namespace
}  // namespace velka::testing
