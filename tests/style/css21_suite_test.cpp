/*
 * Runs the style sheet parser over a directory tree of CSS 2.1 test files and checks that no input
 * ends in status -2. Plain sheets are parsed once, while pages are parsed whole and then again for
 * each STYLE element cut out of them. Rule counts are gathered along the way, so that the test
 * cannot pass on an empty or mostly ignored suite.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/text/uni_text.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/sheets/css_style_sheet.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

fs::path SuiteRoot() { return fs::path(VELKA_SHARED_DIR) / "testdata" / "css21"; }

// Returns -2 if the text cannot be stored, otherwise the parser's own status. The rule count is
// added to the caller's total, not reset, and covers the lists kept by element type but not page
// rules.
int ParseText(const std::string& bytes, int& rules) {
    UniText text;
    if (text.SetUtf8(bytes.data(), static_cast<int>(bytes.size())) < 0) return -2;
    CssStyleSheet sheet(nullptr);
    // An empty file can leave the text null; the parser then still gets a valid pointer with
    // length 0.
    const char16_t* piece = text.Text() ? text.Text() : u"";
    int length = text.Length();
    int status = ParseStyleSheetData(&sheet, nullptr, &piece, &length, 1, false, 0);
    for (int type = CssSelector::kAnyElement; type < CssSelector::kAnyElement + CssStyleSheet::kRuleListCount; ++type)
        rules += sheet.RulesFor(type)->Count();
    return status;
}

// Every style sheet of the CSS 2.1 test suite, and every STYLE element of its
// test pages, parses without a fault; so does every page taken whole as a
// sheet, which is hostile input of a realistic kind.
TEST(Css21SuiteTest, EverySheetParsesWithoutAFault) {
    // A missing suite skips the test on a developer's machine but fails it where CI is "true", so
    // a broken setup there cannot go unnoticed.
    if (!fs::is_directory(SuiteRoot())) {
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "the CSS 2.1 suite is missing: " << SuiteRoot();
        GTEST_SKIP() << "the CSS 2.1 suite is not here: " << SuiteRoot();
    }
    int files = 0;
    int sheets = 0;
    int rules = 0;
    int page_rules = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SuiteRoot())) {
        if (!entry.is_regular_file()) continue;
        std::string extension = entry.path().extension().string();
        if (extension != ".css" && extension != ".xht" && extension != ".htm" && extension != ".html") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ++files;
        if (extension == ".css") {
            EXPECT_NE(ParseText(bytes, rules), -2) << entry.path();
            ++sheets;
            continue;
        }
        // Rules found in a page read as a sheet are accidental, so they go into a throwaway
        // counter and stay out of the printed totals.
        int whole_page_rules = 0;
        EXPECT_NE(ParseText(bytes, whole_page_rules), -2) << entry.path();
        // For "<style>a</style>" the tag is at 0, open is 6 and close is 8, so substr(7, 1) yields
        // "a". Resuming at close cannot match the same element again, because "</style>" does not
        // contain "<style". An unclosed element ends the search of the page.
        for (std::size_t at = bytes.find("<style"); at != std::string::npos; at = bytes.find("<style", at)) {
            std::size_t open = bytes.find('>', at);
            std::size_t close = bytes.find("</style>", open);
            if (open == std::string::npos || close == std::string::npos) break;
            EXPECT_NE(ParseText(bytes.substr(open + 1, close - open - 1), page_rules), -2) << entry.path();
            ++sheets;
            at = close;
        }
    }
    std::printf("CSS 2.1 suite: %d files, %d sheets, %d rules in .css files, %d in STYLE elements\n", files, sheets,
                rules, page_rules);
    EXPECT_GT(files, 1000);
    EXPECT_GT(page_rules, files);
}

}  // namespace
}  // namespace velka
