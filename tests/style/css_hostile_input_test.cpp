/*
 * Feeds the parser oversized, unclosed and random text and checks that it comes back with an
 * expected status, a usable declaration list and, for the large texts, within a time limit.
 * ParseEveryWay does the work for both tests: it sends one text through the sheet, STYLE attribute
 * and single value entry points. The contents of the results are not compared here. Faults such as
 * bad memory accesses show up as a crash or a sanitizer report.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "css_parse_support.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/sheets/css_style_sheet.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// A count of 0 gives an empty string. The count must not be negative, since the cast would turn it
// into a huge size for reserve.
std::u16string Repeat(const std::u16string& part, int times) {
    std::u16string out;
    out.reserve(part.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// Parses the text as a sheet, as a STYLE attribute and as a value; answers
// the seconds the three took.
double ParseEveryWay(const std::u16string& text) {
    // A steady clock can't jump when the system time is adjusted, so the difference below is a
    // true duration.
    auto start = std::chrono::steady_clock::now();
    CssStyleSheet sheet(nullptr);
    const char16_t* piece = text.data();
    int length = static_cast<int>(text.size());
    int status = ParseStyleSheetData(&sheet, nullptr, &piece, &length, 1, false, 0);
    // Damaged text may end in success or in kParseFailed. The status -2 is accepted for empty text
    // only; for other text it would mean a real error.
    EXPECT_TRUE(status == 0 || status == CssParser::kParseFailed || (length == 0 && status == -2)) << status;
    for (bool value : {false, true}) {
        int parse_status = 0;
        CssDeclarationList* list =
            value ? ParseCssValueText(kCssPropertyColor, text.data(), length, nullptr, nullptr, &parse_status)
                  : ParseDeclarationText(text.data(), length, nullptr, nullptr, &parse_status);
        // Even unreadable text must give a list, perhaps an empty one. The caller owns a reference
        // to it and has to release it.
        EXPECT_NE(list, nullptr);
        if (list) list->Release();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(CssHostileInputTest, DeepNestingAndUnclosedConstructs) {
    // The texts repeat one construct up to 100000 times, which is meant to exhaust the stack of a
    // recursive parser or to expose repeated scanning: reading the rest of the text again from
    // each of 100000 braces would take about 5 billion steps. One row holds unpaired surrogates
    // instead.
    const std::u16string texts[] = {
        Repeat(u"{", 100000),
        u"p { x: " + Repeat(u"{", 100000),
        u"p { x: " + Repeat(u"f(", 100000),
        u"p { x: " + Repeat(u"rect(", 100000),
        u"@foo " + Repeat(u"(", 100000),
        u"@foo " + Repeat(u"[", 100000),
        u"@media print { " + Repeat(u"p { ", 50000),
        Repeat(u"p, ", 30000) + u"q { top: 0 }",
        Repeat(u"a ", 30000) + u"{ top: 0 }",
        u"p { content: '" + Repeat(u"x", 100000),
        u"/*" + Repeat(u"*", 100000),
        u"url(" + Repeat(u"a", 100000),
        Repeat(u"url(", 30000),
        Repeat(u"'a\"", 30000),
        Repeat(u"<style", 30000),
        u"p { width: " + Repeat(u"9", 100000) + u"px; z-index: 1" + Repeat(u"0", 5000) + u" }",
        u"p { color: #" + Repeat(u"f", 100000) + u" }",
        u"p { x: " + Repeat(u"1px ", 100000) + u"}",
        Repeat(u"\\", 100000),
        Repeat(u"@", 100000),
        Repeat(u"!", 100000),
        Repeat(u"U+", 50000),
        Repeat(u"}", 100000),
        Repeat(u";", 100000),
        u"p { top: 0 } \xD800\xDC00\xDFFF\xD800 q { \xDC00: 1px }",
        u"[" + Repeat(u"a", 100000) + u"=",
        u"p" + Repeat(u":hover", 20000) + u" { top: 0 }",
        u"#" + Repeat(u"\\31 ", 20000),
    };
    for (const auto& text : texts) {
        double seconds = ParseEveryWay(text);
        // Linear time: well under a second even with the sanitizers.
        EXPECT_LT(seconds, 5.0) << std::string(text.begin(), text.begin() + std::min<std::size_t>(40, text.size()));
    }
}

TEST(CssHostileInputTest, RandomTextNeverFaults) {
    const char16_t alphabet[] = u"{}()[];:,.#@!'\"/*-+>~|=$%\\ \n\tabcpxem0123456789uU?<>&\u00e9\xD800";
    // The fixed seed makes the same build produce the same texts on each run, so a failure can be
    // repeated.
    std::mt19937 random(12345);
    // The array size includes the terminating null and the upper bound of the distribution is
    // inclusive, hence the 2 that is subtracted.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(alphabet) / sizeof(char16_t)) - 2);
    std::uniform_int_distribution<int> size(0, 200);
    const std::u16string seeds[] = {u"p { color: #f00; }", u"@media print { a:hover { top: 1px } }",
                                    u"@import url(x) screen;", u"h1 > p + q[a~=b] { width: 10px !important }"};
    for (int round = 0; round < 3000; ++round) {
        std::u16string text = seeds[round % 4];
        int changes = size(random) % 12;
        for (int i = 0; i < changes; ++i) {
            // The remainder lies between 0 and the text size, both included. Inserting at the size
            // appends; a larger position would make insert throw.
            std::size_t at = text.empty() ? 0 : static_cast<std::size_t>(random()) % (text.size() + 1);
            text.insert(at, 1, alphabet[pick(random)]);
        }
        // Each third round discards the altered seed and uses 0 to 200 random characters. A count
        // of 0 is the empty text for which ParseEveryWay accepts -2.
        if (round % 3 == 0) {
            text.clear();
            for (int i = size(random); i > 0; --i) text += alphabet[pick(random)];
        }
        ParseEveryWay(text);
    }
}

}  // namespace
}  // namespace velka
