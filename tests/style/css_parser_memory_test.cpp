/*
 * Checks how parsing behaves when memory runs out, and how the public entry points treat pieces,
 * modes and media names. The first test repeats a parse while letting one more allocation through
 * each time, until the result equals that of an undisturbed run. The later tests call the entry
 * points directly, passing lengths by hand and releasing the returned lists themselves.
 */
#include <gtest/gtest.h>

#include "../core/failing_allocations.h"
#include "core/memory/memory_manager.h"
#include "doctree/document/document_tree.h"
#include "css_dump.h"
#include "css_parse_support.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/sheets/css_media_types.h"
#include "style/sheets/css_style_sheet.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// The sheet mixes many kinds of selectors, at-rules and values so that one parse passes through
// many different places that allocate.
const std::u16string kSheet =
    u"@media print, screen { h1 > p.a#b[title~='x'] + q:hover, |p, *|e[$width -lte 4] { color: #123 !important;"
    u" width: 10% } } @page x:first { margin-top: 1cm } @foo { } :lang(en)::first-letter { float: left;"
    u" margin-left: 1em } p { content: 'x'; replace: attr(x); cursor: hand; page: a; -wap-input-format: 'N';"
    u" list-style-image: -v-skin('k'); clip: rect(1px 2px 3px auto); size: 1cm }";

// Each allocation of a parse fails in turn: the parse ends with -2 (or, when
// the failure hit nothing that matters, succeeds), and nothing leaks.
TEST(CssParserMemoryTest, EveryAllocationMayFail) {
    std::string complete;
    {
        // The undisturbed parse comes first, because its dump is the only measure of whether a
        // later run is complete.
        CssStyleSheet sheet(nullptr);
        ASSERT_EQ(ParseSheetText(sheet, kSheet), 0);
        complete = DumpSheet(sheet);
    }
    bool finished = false;
    // Each round moves the first failure one allocation further. The limit of 2000 only keeps the
    // loop from running forever; reaching it fails the check after the loop.
    for (int allowed = 0; !finished && allowed < 2000; ++allowed) {
        CssStyleSheet sheet(nullptr);
        int status;
        {
            // The failures are confined to this block. The sheet is built before it and dumped
            // after it, and both need working allocations.
            testing::FailingAllocations failing(allowed);
            status = ParseSheetText(sheet, kSheet);
        }
        if (status == 0) {
            // Status 0 alone does not end the loop, because a parse can succeed although a failed
            // allocation cost it something. Only an equal dump proves that nothing was lost.
            finished = DumpSheet(sheet) == complete;
        } else {
            EXPECT_EQ(status, -2) << allowed;
        }
    }
    EXPECT_TRUE(finished);

    for (int allowed = 0; allowed < 200; ++allowed) {
        int status = 0;
        CssDeclarationList* list;
        {
            testing::FailingAllocations failing(allowed);
            // The 34 is the length of the text in characters and has to change with it.
            list = ParseDeclarationText(u"color: #fff; cursor: wait; page: x", 34, nullptr, nullptr, &status);
        }
        // Without a list there is nothing to release, and the status must say -2. A list that is
        // returned must come with status 0, even if it lacks some declarations.
        if (!list) {
            EXPECT_EQ(status, -2);
            continue;
        }
        EXPECT_EQ(status, 0);
        bool all = DumpDeclarations(list) == "color:long 16777215; cursor:wait; page:text 'x'";
        list->Release();
        if (all) break;
    }
}

TEST(CssParseEntryPointsTest, SheetsFromPieces) {
    // The cuts fall inside the word color and between a selector and its block, with an empty
    // piece in between, so the parser has to join tokens across pieces. The lengths must match the
    // strings.
    const char16_t* pieces[] = {u"p { co", u"lor: #fff } q", u"", u" { top: 1px }"};
    int lengths[] = {6, 13, 0, 13};
    CssStyleSheet sheet(nullptr);
    EXPECT_EQ(ParseStyleSheetData(&sheet, nullptr, pieces, lengths, 4, true, kCssMediaHandheld | kCssMediaHandheldNamed), 0);
    EXPECT_TRUE(sheet.IsUser());
    EXPECT_EQ(sheet.MediaBits(), 0x1008);
    // The mask is the user bit 8000 together with the sheet's 1008 for handheld, which gives 9008.
    EXPECT_EQ(DumpSheet(sheet), "p @0 s1 m9008 {color:long 16777215 user}\nq @1 s1 m9008 {top:1px user}\n");
    CssStyleSheet empty(nullptr);
    // No pieces at all is an error of its own, -2, and not an empty sheet.
    EXPECT_EQ(ParseStyleSheetData(&empty, nullptr, pieces, lengths, 0, false, 0), -2);

    int status = -1;
    CssDeclarationList* list = ParseCssValueText(kCssPropertyWidth, u"100", 3, nullptr, nullptr, &status);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(list->IsEmpty());  // strict without a document: no unitless length
    // The caller holds the only reference, so the Release below gives the list up.
    EXPECT_EQ(list->UseCount(), 1);
    list->Release();
    list = ParseDeclarationText(u"{top:1px}", 9, nullptr, nullptr, &status);
    EXPECT_EQ(DumpDeclarations(list), "top:1px");
    list->Release();

    // A document not in standards mode parses in quirks mode; a value set by
    // a script always does.
    DocumentTree document;
    list = ParseDeclarationText(u"width: 100", 10, nullptr, &document, &status);
    EXPECT_EQ(DumpDeclarations(list), "width:100px");
    list->Release();
    // The same text now gives nothing, because standards mode does not take a width without a
    // unit. The value entry point below still accepts it with the same document.
    document.SetStandardsMode(true);
    list = ParseDeclarationText(u"width: 100", 10, nullptr, &document, &status);
    EXPECT_EQ(DumpDeclarations(list), "");
    list->Release();
    list = ParseCssValueText(kCssPropertyWidth, u"100", 3, nullptr, &document, &status);
    EXPECT_EQ(DumpDeclarations(list), "width:100px");
    list->Release();
}

TEST(CssMediaTypesTest, NamesAndTexts) {
    struct Case {
        std::u16string name;
        bool case_sensitive;
        int bits;
    } cases[] = {{u"all", false, 0xFFF}, {u"PRINT", false, 1}, {u"Screen", false, 2},
                 {u"handheld", true, 0x1008}, {u"projection", false, 4}, {u"Print", true, 32},
                 {u"tv", false, 32}, {u"", false, 32}};
    // An unknown or empty name gives 32 rather than 0. "Print" is unknown when case counts but
    // would give 1 otherwise.
    for (const auto& c : cases)
        EXPECT_EQ(ParseMediaTypes(c.name.data(), static_cast<int>(c.name.size()), c.case_sensitive), c.bits);
    // This has to run before a manager is installed below, as the texts depend on the global one.
    EXPECT_EQ(MediaTypesToText(3), nullptr);  // no memory manager

    MemoryManager* manager = nullptr;
    ASSERT_EQ(MemoryManager::Create(manager), 0);
    GlobalMemoryManager = manager;
    // The mask is split into bits and the names are joined: 3 is 1 for print plus 2 for screen,
    // and 12 is 4 for projection plus 8 for handheld. The full mask gives the single word all
    // instead of a list.
    EXPECT_EQ(std::u16string(MediaTypesToText(3)), u"print, screen");
    EXPECT_EQ(std::u16string(MediaTypesToText(0x1008)), u"handheld");
    EXPECT_EQ(std::u16string(MediaTypesToText(0xFFF)), u"all");
    EXPECT_EQ(std::u16string(MediaTypesToText(32)), u"unknown");
    EXPECT_EQ(std::u16string(MediaTypesToText(0)), u"");
    EXPECT_EQ(std::u16string(MediaTypesToText(12)), u"projection, handheld");
    delete manager;
    // Cleared so that later tests in the same process do not reach the deleted manager.
    GlobalMemoryManager = nullptr;
}

}  // namespace
}  // namespace velka
