/*
 * Runs CSS text through the parser and compares a text dump of the result with an expected string,
 * so one string checks selectors, order numbers, specificity, media masks, flags and declarations
 * together. Most tests are tables of input and dump, run through SheetDump or DeclarationsDump.
 * Where a dump can't show a fact, such as two rules sharing one declaration list or a property of
 * the whole sheet, the test parses into its own CssStyleSheet and queries that. A parse that fails
 * adds "failed N" to the dump after what was kept, so recovery and failure are checked in the same
 * way.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "css_dump.h"
#include "css_parse_support.h"
#include "style/declarations/css_declaration_list.h"
#include "style/sheets/css_rule.h"
#include "style/sheets/css_style_sheet.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// One row of a table. The dump is compared exactly, so each rule in it needs its closing newline,
// and an empty string means that the sheet committed no rule and the parse did not fail.
struct SheetCase {
    std::u16string input;
    std::string rules;
};

// Sets the one flag and leaves the rest of the mode at its defaults, so a difference from the
// strict tables comes from quirks alone.
CssParser::Mode Quirks() {
    CssParser::Mode mode;
    mode.quirks = true;
    return mode;
}

// Style sheets and the rules they give, dumped as: the selector chain left
// to right (element type number, name, {ns} namespace, conditions), the order
// number, the specificity, the rule flags, then the declarations.
TEST(CssGrammarTest, SheetsBecomeRules) {
    // Specificity adds 625 for an id, 25 for a class, attribute or pseudo-class and 1 for an
    // element name: #x.y[title] gives 625 + 25 + 25 = 675. The chain of 26 element names gives
    // only 24, one less than a single class. Colours are dumped as decimal numbers with red in the
    // low byte: #abc becomes 0xccbbaa, which is 13417386. Media masks are hexadecimal, so "not
    // print" is fff without bit 1, or ffe. A media query that does not hold still keeps its rule,
    // with the mask m0.
    SheetCase cases[] = {
        {u"", ""},
        {u"p { top: 1px }", "p @0 s1 mfff {top:1px}\n"},
        {u"h1, h2 { color: #abc }", "h1 @0 s1 mfff {color:long 13417386}\nh2 @0 s1 mfff {color:long 13417386}\n"},
        {u"a:link, a:visited { text-decoration: underline }",
         "a:1 @0 s26 mfff {text-decoration:bits 10 p1}\na:2 @0 s26 mfff {text-decoration:bits 10 p2}\n"},
        {u"ul > li + li { top: 0 }", "ul > li + li @0 s3 mfff {top:0}\n"},
        {u"div p, #x.y[title] { display: block }",
         "*#x.y[title t3] @0 s675 mfff {display:block}\ndiv p @0 s2 mfff {display:block}\n"},
        {u"a b c d e f g h i j k l m n o p q r s t u v w x y z { top: 0 }",
         "a b c d e f g h i j k l m n o p q r s t u v w x y z @0 s24 mfff {top:0}\n"},
        {u"#a#b.c { top: 0 }", "*#a#b.c @0 s1275 mfff {top:0}\n"},
        {u"p[a=b][c~='d'][e|=f][g] { top: 0 }",
         "p[a t1 'b'][c t2 'd'][e t4 'f'][g t3] @0 s101 mfff {top:0}\n"},
        {u"p:lang(fr) :first-child :hover:focus:active { top: 0 }",
         "p:400(fr) *:200 *:8:100:4 @0 s126 mfff {top:0 p70c}\n"},
        // Empty blocks commit nothing.
        {u"p {} q { ; ; }", ""},
        {u"@media print { p { width: 1em } } p { width: 2em }",
         "p @0 s1 m1 {width:1em}\np @1 s1 mfff {width:2em}\n"},
        {u"@media print, handheld { p { top: 0 } }", "p @0 s1 m1009 {top:0}\n"},
        {u"@media screen and (min-width: 100px) { p { top: 0 } } @media not print { q { top: 0 } }",
         "p @0 s1 m0 {top:0}\nq @1 s1 mffe {top:0}\n"},
        {u"@media only screen { p { top: 0 } } @media foo { q { top: 0 } }", "p @0 s1 m2 {top:0}\nq @1 s1 m20 {top:0}\n"},
        {u"@charset 'utf-8'; p { top: 0 } @charset 'x'; q { top: 0 }",
         "p @0 s1 mfff {top:0}\nq @1 s1 mfff {top:0}\n"},
        {u"<!-- p { top: 0 } --> q { top: 1px }", "p @0 s1 mfff {top:0}\nq @1 s1 mfff {top:1px}\n"},
        {u"@page { margin-top: 1cm } @page :first { margin-top: 2cm; color: #fff } @page big:left { size: 10cm 20cm }",
         "@page  @0 s0 m0 {margin-top:1cm}\n@page *:801 @0 s0 m0 {margin-top:2cm p801}\n"
         "@page big *:802 @0 s0 m0 {size:10cm 20cm p802}\n"},
        {u"@page :nothing { margin-top: 1cm }", ""},
        {u"@font-face { font-family: x; src: url(a) } p { top: 0 }", "p @0 s1 mfff {top:0}\n"},
        {u"@namespace x url(http://x); @namespace 'y'; p { top: 0 }", "p @0 s1 mfff {top:0}\n"},
        {u"*|p { top: 0 } |p { top: 1px } x|p { top: 2px }", "p @0 s1 mfff {top:0}\np{ns0} @1 s1 mfff {top:1px}\n"},
    };
    // The narrowed input goes into the failure message because the rows have no names of their
    // own.
    for (const auto& c : cases) EXPECT_EQ(SheetDump(c.input), c.rules) << Narrow(c.input.c_str());
}

// The error-recovery rules of CSS 2.1 (section 4.2): what does not parse
// drops only itself.
TEST(CssGrammarTest, ErrorsDropOnlyWhatFailed) {
    // A block whose only declaration is bad leaves nothing to commit, so "top: 1px top: 2px" gives
    // no rule at all. A stray "}" between rules becomes part of the next statement and takes it
    // along: q is lost and r survives with order 1, because lost rules use up no order number.
    // Text that ends inside a rule, block or string gives -4097 after the rules already committed,
    // while an unclosed comment ends the sheet without a failure.
    SheetCase cases[] = {
        // Malformed declarations.
        {u"p { color:#00f; width: calc(1px) ; margin-top: 0 }", "p @0 s1 mfff {color:long 16711680; margin-top:0}\n"},
        {u"p { color:#00f; color }", "p @0 s1 mfff {color:long 16711680}\n"},
        {u"p { color:#00f; color; top: 0 }", "p @0 s1 mfff {color:long 16711680; top:0}\n"},
        {u"p { color:#00f; :red; top: 0 }", "p @0 s1 mfff {color:long 16711680; top:0}\n"},
        // The recovery skips tokens one by one: the ";" inside the braces ends
        // the bad declaration, the "}" the block, and the rest fails.
        {u"p { color:#00f; color{;color:maroon}; top: 0 }",
         "p @0 s1 mfff {color:long 16711680; color:color 2000120}\nfailed -4097\n"},
        {u"p { color:#00f; color:{;color:maroon}; top: 0 }", "p @0 s1 mfff {color:long 16711680; top:0}\n"},
        {u"p { color: #f00 ! foo; top: 1px }", "p @0 s1 mfff {top:1px}\n"},
        {u"p { *zoom: 1; top: 1px }", "p @0 s1 mfff {top:1px}\n"},
        {u"p { filter: alpha(opacity=50); top: 1px }", "p @0 s1 mfff {top:1px}\n"},
        {u"p { top: 1px; unknown-property: 2; bottom: 2px }", "p @0 s1 mfff {top:1px; bottom:2px}\n"},
        {u"p { top: 1px top: 2px }", ""},
        // Malformed statements and unknown at-rules.
        {u"p { color: red; } } q { top: 0 } r { top: 1px }",
         "p @0 s1 mfff {color:color 2000000}\nr @1 s1 mfff {top:1px}\n"},
        {u"p { top: 0 } & { top: 1px } q { top: 2px }", "p @0 s1 mfff {top:0}\nq @1 s1 mfff {top:2px}\n"},
        {u"@foo bar { x { y: z } } p { top: 0 }", "p @0 s1 mfff {top:0}\n"},
        {u"@foo bar; p { top: 0 }", "p @0 s1 mfff {top:0}\n"},
        {u"@three-dee { @background-lighting { azimuth: 30deg; } h1 { color: red } } h1 { top: 0 }",
         "h1 @0 s1 mfff {top:0}\n"},
        {u"@import 'a.css'; p { top: 1px } @import 'b.css'; q { top: 2px }",
         "p @0 s1 mfff {top:1px}\nq @1 s1 mfff {top:2px}\n"},
        {u"img { top: 0 } @media print { img { top: 1px } &~ { top: 2px } } q { top: 3px }",
         "img @0 s1 mfff {top:0}\nimg @1 s1 m1 {top:1px}\nq @2 s1 mfff {top:3px}\n"},
        // Invalid selectors drop their whole group.
        {u"h1, h2:foo { top: 0 } h3 { top: 1px }", "h3 @0 s1 mfff {top:1px}\n"},
        {u"p:nth-child(2) { top: 0 } h3 { top: 1px }", "h3 @0 s1 mfff {top:1px}\n"},
        {u"p::first-line:hover { color: #000 } p:hover::first-line { color: #111 }",
         "p:8:10 @0 s51 mfff {color:long 1118481 p18}\n"},
        {u"[$width -gt 100] { top: 0 } [$title -gt 1] { top: 1px } [foo -gt 1] { top: 2px } [x -foo 1] { top: 3px }",
         "*[$width t6 100] @0 s25 mfff {top:0}\n"},
        {u"#1a { top: 0 } .5em { top: 1px } p.5 { top: 2px }", ""},
        {u"p[ { top: 0 } q { top: 1px }", "q @0 s1 mfff {top:1px}\n"},
        // Unclosed constructs at the end of the text fail the parse and keep what came before.
        {u"p { top: 0 } q { top: 1px", "p @0 s1 mfff {top:0}\nfailed -4097\n"},
        {u"p { top: 0 } q { content: 'x", "p @0 s1 mfff {top:0}\nfailed -4097\n"},
        {u"p { top: 0 } @media print { q { top: 1px }", "p @0 s1 mfff {top:0}\nq @1 s1 m1 {top:1px}\nfailed -4097\n"},
        {u"p { top: 0 } q", "p @0 s1 mfff {top:0}\nfailed -4097\n"},
        {u"p { top: 0 } /* unclosed", "p @0 s1 mfff {top:0}\n"},
        {u"p { top: 0 } @foo {", "p @0 s1 mfff {top:0}\nfailed -4097\n"},
    };
    // These rows use the default mode. The first input of the quirks table also stands here and
    // gives no rules, so the two tables together fix what the flag changes.
    for (const auto& c : cases) EXPECT_EQ(SheetDump(c.input), c.rules) << Narrow(c.input.c_str());
}

// Quirks mode lets ids and classes start with a digit, joins a number to a unit after a space,
// reads a bare number as pixels for height and takes a colour without its "#": ff0000 becomes
// 0x0000ff, or 255, with red in the low byte. An unknown unit still drops its declaration, so "10
// qq" leaves no top.
TEST(CssGrammarTest, QuirksModeAcceptsMore) {
    SheetCase cases[] = {
        {u"#1a { top: 0 } .5em { top: 1px } p.5 { top: 2px }",
         "*#1a @0 s625 mfff {top:0}\n*.5em @1 s25 mfff {top:1px}\np.5 @2 s26 mfff {top:2px}\n"},
        {u"p { width: 10 px; height: 100; color: ff0000; top: 10 qq }",
         "p @0 s1 mfff {width:10px; height:100px; color:long 255}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(SheetDump(c.input, Quirks()), c.rules) << Narrow(c.input.c_str());
}

// The numeric comparisons swap their rules here. In the default mode [$width -gt 100] is accepted
// and [foo -gt 1] is dropped; in XML mode the plain name count is accepted and the $ form drops
// its rule. The dropped rule takes no order number, so [a=b] follows with 1. The element name
// keeps its capital in the dump.
TEST(CssGrammarTest, XmlSheetsKeepNamesAndCompareNumbersByName) {
    CssParser::Mode xml;
    xml.xml = true;
    SheetCase cases[] = {
        {u"Item[count -gte 3] { top: 0 } [$width -gt 1] { top: 1px } [a=b] { top: 2px }",
         "Item[count t7 3] @0 s26 mfff {top:0}\n*[a t1 'b'] @1 s25 mfff {top:2px}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(SheetDump(c.input, xml), c.rules) << Narrow(c.input.c_str());
}

TEST(CssGrammarTest, SelectorGroupsShareTheirDeclarations) {
    CssStyleSheet sheet(nullptr);
    ASSERT_EQ(ParseSheetText(sheet, u"h1, h2 { color: #123 }"), 0);
    // RulesFor takes an element type number, and 269 and 270 are those of h1 and h2. Each selector
    // of the group is therefore found in a list of its own.
    auto* first = static_cast<CssRule*>(sheet.RulesFor(269)->First());
    auto* second = static_cast<CssRule*>(sheet.RulesFor(270)->First());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Declarations(), second->Declarations());
    // Both rules hold a reference to the one list, so changing the declarations through one rule
    // would change them for the other too.
    EXPECT_EQ(first->Declarations()->UseCount(), 2);
    EXPECT_EQ(first->Order(), second->Order());
    // The counter moves by one for each selector, although both selectors carry the order number
    // the group started with. The next group would begin at 2.
    EXPECT_EQ(sheet.RuleCounter(), 2);

    // A pseudo-element rule of a group gets its own filtered copy. (Rules
    // for elements known by name only share one list.)
    CssStyleSheet split(nullptr);
    ASSERT_EQ(ParseSheetText(split, u"x:first-line, y { color: #123; width: 1px }"), 0);
    // The names x and y have no element number, so both rules land in the kNamedElement list, and
    // Next leads from the first-line rule to the plain one.
    auto* line = static_cast<CssRule*>(split.RulesFor(CssSelector::kNamedElement)->First());
    auto* plain = static_cast<CssRule*>(line->Next());
    EXPECT_NE(line->Declarations(), plain->Declarations());
    // The copy for the first-line rule keeps color, marked with the pseudo bit 10, and leaves out
    // width. The y rule keeps both without the mark, which is why the two can't share one list.
    // #123 is 0x332211, or 3351057.
    EXPECT_EQ(DumpDeclarations(line->Declarations()), "color:long 3351057 p10");
    EXPECT_EQ(DumpDeclarations(plain->Declarations()), "color:long 3351057; width:1px");
    EXPECT_EQ(line->Declarations()->UseCount(), 1);
    EXPECT_EQ(plain->Declarations()->UseCount(), 1);
}

TEST(CssGrammarTest, SheetMediaUserOriginAndLinkFacts) {
    CssStyleSheet sheet(nullptr);
    // The media bits and the user flag are set before the parse because the rules take them up as
    // they are committed; the dump shows both in the rule masks.
    sheet.SetMediaBits(2);
    sheet.SetUser(true);
    ASSERT_EQ(ParseSheetText(sheet, u"@media print { p { top: 0 } } q { top: 0 } a:visited { color: #000 }"
                                    u" a + b + c, d + e { top: 0 } p::before { content: 'x' }"),
              0);
    // The masks combine the sheet's media with those of the rule. The print rule has 1 & 2 = 0 and
    // keeps only the user bit 8000, while q has 8000 | 2 = 8002. The group of two selectors starts
    // at 3 and uses up 3 and 4, so the p::before rule gets 5.
    EXPECT_EQ(DumpSheet(sheet),
              "p @0 s1 m8000 {top:0 user}\nq @1 s1 m8002 {top:0 user}\na:2 @2 s26 m8002 {color:long 0 user p2}\n"
              "a + b + c @3 s3 m8002 {top:0 user}\nd + e @3 s2 m8002 {top:0 user}\n"
              "p:80 @5 s26 mc002 {content:items(2050='x') user p80}\n");
    EXPECT_TRUE(sheet.HasLinkRules());
    // Only color is set on the visited link, which does not count as layout. The second sheet sets
    // width on a link and turns the answer to true.
    EXPECT_FALSE(sheet.LinkRulesAffectLayout());
    // The run counts the "+" signs in one selector: "a + b + c" has two and "d + e" one, so the
    // longest is 2.
    EXPECT_EQ(sheet.LongestSiblingRun(), 2);

    CssStyleSheet layout(nullptr);
    ASSERT_EQ(ParseSheetText(layout, u"a:link { width: 1px }"), 0);
    EXPECT_TRUE(layout.LinkRulesAffectLayout());
}

TEST(CssGrammarTest, DeclarationLists) {
    struct Case {
        std::u16string input;
        std::string declarations;
    } cases[] = {
        {u"color:#f00", "color:long 255"},
        {u"{color:#f00}", "color:long 255"},
        {u"  color : #f00 ; top:1px;;", "color:long 255; top:1px"},
        {u"color: #f00 !important; top: 1px", "color:long 255 !important; top:1px"},
        {u"color; top: 1px", "top:1px"},
        {u"top: 1px; width", "top:1px"},
        {u"top: 1px } width: 2px", "top:1px failed -4097"},
        {u"", ""},
        {u"/* nothing */", ""},
        {u"-wap-marquee-dir: rtl; -moz-opacity: 1", "wap-marquee-dir:rtl"},
    };
    // The braces around a list are optional, and a bad or unknown declaration drops only itself. A
    // "}" without its opening brace fails the parse but keeps top, which stood before it.
    for (const auto& c : cases) EXPECT_EQ(DeclarationsDump(c.input), c.declarations) << Narrow(c.input.c_str());
}

TEST(CssGrammarTest, SingleValues) {
    struct Case {
        std::u16string input;
        int property;
        std::string declarations;
    } cases[] = {
        {u"#f00 /* note */", kCssPropertyColor, "color:long 255"},
        {u"  1px ! important", kCssPropertyTop, "top:1px !important"},
        {u"1px; top: 2px", kCssPropertyTop, " failed -4097"},
        {u"blue", kCssPropertyTop, ""},
    };
    // The text holds a value without a property name, so the property is passed separately. A
    // value that doesn't suit the property gives an empty list without a failure, whereas a second
    // declaration after ";" fails the parse and leaves nothing, so that the dump is just the
    // failure with its leading space.
    for (const auto& c : cases)
        EXPECT_EQ(DeclarationsDump(c.input, {}, c.property), c.declarations) << Narrow(c.input.c_str());
}

TEST(CssGrammarTest, TermsBeyondThirtyAreDropped) {
    std::u16string many = u"p { text-decoration: underline";
    // With underline this makes 41 terms. The surplus is cut off and the declaration survives:
    // underline gives 10 and the blinks that fit add 80, so the dump shows 90.
    for (int i = 0; i < 40; ++i) many += u" blink";
    many += u" }";
    EXPECT_EQ(SheetDump(many), "p @0 s1 mfff {text-decoration:bits 90}\n");
}

}  // namespace
}  // namespace velka
