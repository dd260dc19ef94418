/*
 * Checks which colour declaration wins when browser, document and inline styles compete for an
 * element. A test builds a few elements, loads a browser sheet from a real file into a sheet
 * manager, parses author sheets into the document tree, then runs matching and reads back the
 * colour hint. Colours are stored with blue in the high byte, so #000001 is read as 0x010000. The
 * manager belongs to the fixture while the pointer to it is global, so teardown has to clear that
 * pointer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cascade_fixture.h"
#include "core/files/disk_file.h"
#include "doctree/names/element_types.h"
#include "platform/host/file_system.h"
#include "style/cascade/hint_change_mask.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_hint_builder.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/sheets/css_style_sheet.h"
#include "style/sheets/style_sheet_manager.h"

namespace velka {
namespace {

// The cascade over the browser's default sheet, loaded from a file of a
// device root of its own, and a document sheet.
class SheetCascadeTest : public CascadeFixture {
protected:
    void SetUp() override {
        CascadeFixture::SetUp();
        root_ = std::filesystem::temp_directory_path() /
                ("velka-style-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_);
        host::SetDeviceRoot(root_.string());
    }
    void TearDown() override {
        // The pointer refers to manager_, which dies with the fixture, so it must not outlive the
        // test.
        GlobalStyleSheetManager = nullptr;
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
        CascadeFixture::TearDown();
    }

    void LoadDefaultSheet(const std::string& css) {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before DiskFile opens the file.
        std::ofstream(root_ / "browser.css", std::ios::binary) << css;
        DiskFile file;
        file.SetPath(u"\\browser.css");
        ASSERT_EQ(manager_.LoadSheet(StyleSheetManager::kDefaultSheet, file), 0);
        GlobalStyleSheetManager = &manager_;
    }

    // An author sheet of the document (which owns it from now on).
    void AddDocumentSheet(const std::u16string& css) {
        auto* sheet = new (std::nothrow) CssStyleSheet(nullptr);
        ASSERT_NE(sheet, nullptr);
        const char16_t* piece = css.data();
        int length = static_cast<int>(css.size());
        EXPECT_EQ(ParseStyleSheetData(sheet, &tree_, &piece, &length, 1, false, 0), 0);
        tree_.AddAuthorSheet(sheet);
    }

    // Matches again on each call, so a test sees sheets and styles added since the last one; -1
    // means no colour hint.
    int Color(MarkupElement* element) {
        MatchAndApplyStyle(element, &tree_, facts_, 2, 0, false);
        const HintEntry* color = Find(element, kHintColor);
        return color ? color->value : -1;
    }

    std::filesystem::path root_;
    StyleSheetManager manager_;
};

TEST_F(SheetCascadeTest, BrowserSheetLosesToAuthorUnlessImportant) {
    MarkupElement* root = Make(kElementRoot);
    MarkupElement* p = Make(kTagP, Make(kTagBody, Make(kTagHtml, root)));
    LoadDefaultSheet("p { color: #000001 } div p { color: #000003 }");
    // The P has no DIV above it, so "div p" does not match and #000001 applies.
    EXPECT_EQ(Color(p), 0x010000);
    AddDocumentSheet(u"p { color: #000002 }");
    EXPECT_EQ(Color(p), 0x020000);
    SetStyle(p, u"color: #000004");
    EXPECT_EQ(Color(p), 0x040000);
}

TEST_F(SheetCascadeTest, ImportantBrowserRuleWins) {
    MarkupElement* root = Make(kElementRoot);
    MarkupElement* p = Make(kTagP, Make(kTagBody, Make(kTagHtml, root)));
    // The file starts with a UTF-8 byte order mark, which must not become part of the first
    // selector.
    LoadDefaultSheet("\xEF\xBB\xBFp { color: #000001 !important }");
    AddDocumentSheet(u"p { color: #000002 !important }");
    SetStyle(p, u"color: #000004");
    EXPECT_EQ(Color(p), 0x010000);
}

TEST_F(SheetCascadeTest, SpecificityAndOrderDecideAmongAuthorRules) {
    MarkupElement* root = Make(kElementRoot);
    MarkupElement* body = Make(kTagBody, Make(kTagHtml, root));
    MarkupElement* p = Make(kTagP, body);
    AddDocumentSheet(u"body p { color: #000005 } p { color: #000006 } p { color: #000007 }");
    // Two type selectors outweigh one, so the first rule beats the two later ones.
    EXPECT_EQ(Color(p), 0x050000);
    MarkupElement* span = Make(kTagSpan, body);
    EXPECT_EQ(Color(span), -1);
}

TEST_F(SheetCascadeTest, MissingFileLeavesTheSlotEmpty) {
    DiskFile file;
    file.SetPath(u"/nonexistent/velka/browser.css");
    // A missing file is no error: the call returns 0 and the slot stays null.
    EXPECT_EQ(manager_.LoadSheet(StyleSheetManager::kUserSheet, file), 0);
    EXPECT_EQ(manager_.GetSheet(StyleSheetManager::kUserSheet), nullptr);
    EXPECT_EQ(manager_.GetSheet(9), nullptr);
}

TEST_F(SheetCascadeTest, PseudoRulesMarkTheElement) {
    MarkupElement* root = Make(kElementRoot);
    MarkupElement* p = Make(kTagP, Make(kTagBody, Make(kTagHtml, root)));
    AddDocumentSheet(u"p:first-line { color: #000001 } p:hover { color: #000002 }");
    // The ordinary pass applies neither rule but sets the two flags, so it must run before they
    // are checked.
    EXPECT_EQ(Color(p), -1);
    EXPECT_TRUE(p->Flags() & kElementFirstLineRulesFlag);
    EXPECT_TRUE(p->Flags() & kElementStateRulesFlag);
    // The first-line pass takes the first-line rule and leaves out the hover rule, which would
    // otherwise win and give 0x020000.
    EXPECT_EQ(MatchAndApplyStyle(p, &tree_, facts_, 2, kPassFirstLine, true), kStyleChangeRepaint);
    EXPECT_EQ(Find(p, kHintColor)->value, 0x010000);
}

}  // namespace
}  // namespace velka
