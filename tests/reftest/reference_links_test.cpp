/*
 * Feeds small tables of markup to three functions that judge a reftest page from its text alone:
 * which references it links to, whether it is meant to be blank, and what a failure is probably
 * about. Each test walks its table and prints the offending case when one fails.
 */
#include <gtest/gtest.h>

#include "failure_reason.h"
#include "reference_links.h"

namespace {

using velka::reftest::FindMatchReferences;
using velka::reftest::GuessFailureReason;
using velka::reftest::IsMeantToBeBlank;

TEST(ReferenceLinks, OnlyMatchLinksOutsideCommentsCount) {
    struct Case {
        const char* markup;
        std::vector<std::string> references;
    };
    // Tag and attribute names match in any case, order or quoting. The rel value is read as a list
    // of words, so "author match" counts and "mismatch" does not. A missing or empty href gives
    // nothing, an unclosed comment hides the rest of the page, and "linked" is not taken for a
    // link tag.
    const Case cases[] = {
        {R"(<link rel="match" href="a-ref.xht" />)", {"a-ref.xht"}},
        {R"(<LINK HREF='../b.html' REL='author match'>)", {"../b.html"}},
        {R"(<link rel=match href=c.xht>)", {"c.xht"}},
        {R"(<link rel="mismatch" href="d.xht"/><link rel="stylesheet" href="e.css"/>)", {}},
        {R"(<link rel="match"/><link rel="match" href=""/>)", {}},
        {R"(<!-- <link rel="match" href="old.xht"/> --><link rel="match" href="new.xht"/>)", {"new.xht"}},
        {R"(<link rel="match" href="first.xht"/><!-- unclosed <link rel="match" href="x.xht"/>)", {"first.xht"}},
        {R"(<linked rel="match" href="f.xht"/><link
              rel="match"
              href="g.xht"/><link rel="match" href="h.xht"/>)",
         {"g.xht", "h.xht"}},
    };
    for (const Case& c : cases) EXPECT_EQ(FindMatchReferences(c.markup), c.references) << c.markup;
}

TEST(ReferenceLinks, APageIsMeantToBeBlankOnlyWhenItsBodyHoldsNothing) {
    struct Case {
        const char* markup;
        bool blank;
    };
    // White space and comments count as nothing, but an empty div already counts as content. A
    // page without a body tag is not taken as blank.
    const Case cases[] = {
        {"<html><head><title>t</title></head><body>\n  </body></html>", true},
        {"<html><head><title>t</title></head><body/></html>", true},
        {"<body class='x'><!-- nothing here --></body>", true},
        {"<body><p>Test passes if there is no red.</p></body>", false},
        {"<body><div></div></body>", false},
        {"<body>text</body>", false},
        {"<p>no body tag</p>", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsMeantToBeBlank(c.markup), c.blank) << c.markup;
}

TEST(FailureReason, TheFolderAndTheMarkupNameTheReason) {
    struct Case {
        const char* name;
        const char* markup;
        const char* reason;
    };
    // The markup goes before the folder: c-004 lies in colors but has an img, so its reason is
    // images. A page outside any folder with nothing telling in it gets "other".
    const Case cases[] = {
        {"tables/t-001.xht", "<table></table>", "tables"},
        // The tests have their box font: a test drawing with it fails for
        // what else it uses.
        {"box/b-001.xht", "<style>div { font-family: Ahem }</style><table/>", "tables"},
        {"box/b-002.xht", "<div style='float: left'>x</div>", "floats"},
        {"visuren/v-003.xht", "<div style='position:absolute'>x</div>", "positioning"},
        {"colors/c-004.xht", "<img src='support/green.png'/>", "images"},
        {"borders/d-005.xht", "<div style='border: 1px solid'>x</div>", "borders"},
        {"top-level.xht", "<p>x</p>", "other"},
    };
    for (const Case& c : cases) EXPECT_EQ(GuessFailureReason(c.name, c.markup), c.reason) << c.name;
}

}  // namespace
