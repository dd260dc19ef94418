#include <gtest/gtest.h>

#include <string>

#include "namespace_fixture.h"
#include "tree_builder_fixtures.h"
#include "tree_dump.h"

namespace velka {
namespace {

class HtmlTreeBuilderTest : public NamespaceFixture {};

// Every fixture: the tree of the whole source, and the same tree when the
// source arrives in slices of 1 to 5 characters and in 4096-character
// slices.
void ExpectTree(const TreeCase& c) {
    const std::string whole = ParseToDump(c.source);
    EXPECT_EQ(whole, c.tree) << c.name;
    for (int size : {1, 2, 3, 5, 4096}) EXPECT_EQ(ParseToDump(c.source, size), whole) << c.name << ", slices of " << size;
}

TEST_F(HtmlTreeBuilderTest, ImpliedAndClosedElements) {
    for (const TreeCase& c : ImpliedAndClosedElementsCases()) ExpectTree(c);
}

TEST_F(HtmlTreeBuilderTest, Anchors) {
    for (const TreeCase& c : AnchorsCases()) ExpectTree(c);
}

TEST_F(HtmlTreeBuilderTest, MisnestedFormatting) {
    for (const TreeCase& c : MisnestedFormattingCases()) ExpectTree(c);
}

TEST_F(HtmlTreeBuilderTest, Tables) {
    for (const TreeCase& c : TablesCases()) ExpectTree(c);
}

TEST_F(HtmlTreeBuilderTest, FormsAndSelects) {
    for (const TreeCase& c : FormsAndSelectsCases()) ExpectTree(c);
}

TEST_F(HtmlTreeBuilderTest, FramesAndRawText) {
    for (const TreeCase& c : FramesAndRawTextCases()) ExpectTree(c);
}

// The search form an ISINDEX stands for is made as it is inserted. (Not a
// fixture of the table: its made children are written out as markup, which
// does not parse back into the same tree.)
TEST_F(HtmlTreeBuilderTest, AnIsindexBecomesItsSearchForm) {
    ExpectTree({"isindex", u"<isindex prompt=\"Find:\">x",
                "html*\n  body*\n    isindex\n      hr*\n      \"Find:\"*\n      br*\n      input*\n      hr*\n    \"x\"\n"});
}

TEST_F(HtmlTreeBuilderTest, DeepNestingStaysWithinTheLimit) {
    std::u16string source;
    for (int i = 0; i < 600; ++i) source += u"<div>";
    // HTML and BODY, then DIVs down to the one at depth 501, which is
    // inserted but read no further; the rest nest again from depth 249.
    EXPECT_EQ(ParseToDepth(source, 0), 501);
    std::u16string deep;
    for (int i = 0; i < 100000; ++i) deep += u"<span>";
    deep += u"x";
    EXPECT_EQ(ParseToDepth(deep, 0), 501);
    EXPECT_EQ(ParseToDepth(deep, 4096), 501);
}

TEST_F(HtmlTreeBuilderTest, HostileInputNeverCrashes) {
    const std::u16string sources[] = {
        std::u16string(u"<p \0 a=\"\0\">\0<\0/p>", 18),
        u"<a href=\"" + std::u16string(200000, u'x'),
        u"<div title='" + std::u16string(100000, u'y') + u"'>z",
        u"<table><table><table><tr><tr><td><td><caption><col><colgroup></table>",
        u"<select><select><option><optgroup><optgroup><option></select></select>",
        u"<!--<!--<!-- --!><![CDATA[<?x<!DOCTYPE[[[>",
        u"</></ ></p></table></html></body><body><html><head><body>",
        u"<li><dt><dd><li><p><h1><h2></h1></h2></p></li>",
        u"<b><i><u><s><b><i><u><s></b></i></u></s>x</b></i>",
        u"<noscript><p>a</noscript><noframes>b<iframe>c",
        u"<frameset><p>x</p><frame></frameset><frameset>",
    };
    for (const std::u16string& source : sources) {
        const std::string whole = ParseToDump(source);
        // A construct that runs to the end is scanned again with every
        // slice: long ones come in slices of the size the driver uses.
        EXPECT_EQ(ParseToDump(source, source.size() > 10000 ? 4096 : 7), whole);
    }
}

}  // namespace
}  // namespace velka
