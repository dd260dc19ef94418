/*
 * Builds one small element tree and matches sheets parsed from text against single elements of it.
 * Most tests go through a helper that turns a selector into a one-rule sheet, parses it, runs the
 * matcher and returns whether a rule matched, with the pseudo bits on request. The tree's match
 * mode decides how IDs and classes are compared, and the state flags passed in decide which
 * pseudo-classes and pseudo-elements count. Two tests call the matcher directly, because they need
 * a media block or the order of several matched rules.
 */
#include <gtest/gtest.h>

#include <string>

#include "cascade_fixture.h"
#include "core/text/uni_string.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "style/cascade/matched_rule_list.h"
#include "style/matching/class_cache.h"
#include "style/matching/selector_matching.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/sheets/css_style_sheet.h"
#include "style/vocabulary/css_pseudo.h"

namespace velka {
namespace {

// A small document:
//   html > body > div#main.box.wide[lang=en-US]
//                   > p.intro (first child) > a[href] > em
//                   > text, comment
//                   > p#second[title="a b c"][width=150] > span
//                 ul > li > a (no href)
class SelectorMatchingTest : public CascadeFixture {
protected:
    // Elements are made parent first, since Make takes the parent as its argument. Attributes are
    // set directly on the elements, so each one given a class also gets its kHasClassBit set by
    // hand.
    void SetUp() override {
        CascadeFixture::SetUp();
        MarkupElement* root = Make(kElementRoot);
        html_ = Make(kTagHtml, root);
        body_ = Make(kTagBody, html_);
        main_ = Make(kTagDiv, body_);
        Text(main_, kAttrId, u"main");
        // The uneven spaces and the capital W are deliberate test data: .box and .wide.box must
        // both find their names in this value, and the standards mode test relies on the capital.
        Text(main_, kAttrClass, u"  box   Wide ");
        main_->SetPackedBit(MarkupElement::kHasClassBit, true);
        Text(main_, kAttrLang, u"en-US");
        intro_ = Make(kTagP, main_);
        Text(intro_, kAttrClass, u"intro");
        intro_->SetPackedBit(MarkupElement::kHasClassBit, true);
        link_ = Make(kTagA, intro_);
        Text(link_, kAttrHref, u"http://example.com/");
        em_ = Make(kTagEm, link_);
        // This text node stands between the two paragraphs. The case "p + p" still expects second_
        // to match, so text must not count as a sibling element.
        MarkupElement* text = new MarkupElement;
        ASSERT_EQ(text->ConstructText(&tree_, u"x", 1, false), 0);
        text->AppendTo(main_);
        made_.push_back(text);
        second_ = Make(kTagP, main_);
        Text(second_, kAttrId, u"second");
        Text(second_, kAttrTitle, u"a b c");
        // The width is stored as a number, not as text; the numeric selectors such as [width -gt
        // 100] are tested against this 150.
        ASSERT_EQ(second_->SetAttr(kAttrWidth, kValueNumber, 150, false, 0, false), 0);
        span_ = Make(kTagSpan, second_);
        MarkupElement* list = Make(kTagUl, body_);
        item_ = Make(kTagLi, list);
        plain_a_ = Make(kTagA, item_);
    }

    // Gives the attribute its own zero-terminated copy of the value: "main" takes five units, ten
    // bytes. The pointer travels as an integer because SetAttr takes numbers and texts through the
    // same parameter. The last argument is true only for the ID key.
    void Text(MarkupElement* element, int key, const std::u16string& value) {
        auto* copy = static_cast<char16_t*>(AllocateOrNull((value.size() + 1) * sizeof(char16_t)));
        std::copy(value.begin(), value.end(), copy);
        copy[value.size()] = 0;
        ASSERT_EQ(element->SetAttr(key, kValueText, reinterpret_cast<std::intptr_t>(copy),
                                   true, 0, key == kAttrId),
                  0);
    }

    // Whether the sheet of one rule matches the element with the state
    // flags, and the pseudo bits it records.
    bool Matches(const std::u16string& selector, MarkupElement* element, int state = kMatchFull,
                 int* recorded = nullptr, bool case_sensitive = false) {
        // Each call starts with a new sheet, class cache and rule list, so no result of an earlier
        // selector can leak into the next one.
        CssStyleSheet sheet(nullptr);
        // The sheet is made case sensitive before its text is parsed.
        if (case_sensitive) {
            EXPECT_EQ(sheet.SetCaseSensitive(), 0);
        }
        // The selector is put in front of the block unchanged, so a caller may place whole
        // at-rules such as @namespace before it.
        std::u16string text = selector + u" { color: red }";
        const char16_t* piece = text.data();
        int length = static_cast<int>(text.size());
        EXPECT_EQ(ParseStyleSheetData(&sheet, nullptr, &piece, &length, 1, false, 0), 0);
        ClassCache cache;
        MatchedRuleList list;
        int pseudo = 0;
        // The comparison mode is read from the tree at each call, so a test chooses it with
        // SetMatchMode beforehand.
        int answer = MatchSelectorRules(sheet, &tree_, element, cache, &list, 2, tree_.MatchMode() != 0, state, pseudo);
        // The bits are copied even when no rule matched, so a caller's variable never keeps the
        // value of the call before.
        if (recorded) *recorded = pseudo;
        return answer == kRuleMatched;
    }

    // Set by SetUp and used as the targets of the tests. plain_a_ is an A without an href, against
    // which a:link must fail.
    MarkupElement* html_ = nullptr;
    MarkupElement* body_ = nullptr;
    MarkupElement* main_ = nullptr;
    MarkupElement* intro_ = nullptr;
    MarkupElement* link_ = nullptr;
    MarkupElement* em_ = nullptr;
    MarkupElement* second_ = nullptr;
    MarkupElement* span_ = nullptr;
    MarkupElement* item_ = nullptr;
    MarkupElement* plain_a_ = nullptr;
};

// Mode 0 compares IDs and classes without regard to case, which is why #MAIN and .wide match here.
TEST_F(SelectorMatchingTest, SelectorsAgainstTheFixtureTree) {
    tree_.SetMatchMode(0);
    struct MatchCase {
        const char16_t* selector;
        MarkupElement* element;
        bool matches;
    };
    // Cases mostly come in pairs, one that matches and one that just misses. For the title "a b
    // c", the = form needs the whole value, so "a b" fails, while ~= accepts the single word b.
    // For the language "en-US", |= accepts en, the part before the hyphen, but not us. The SPAN
    // has no language of its own and matches :lang(en) through its ancestor DIV. A numeric test on
    // an attribute the element lacks, such as height, fails.
    const MatchCase cases[] = {
        {u"p", intro_, true},
        {u"P", intro_, true},
        {u"div", intro_, false},
        {u"*", span_, true},
        {u"div p", intro_, true},
        {u"body em", em_, true},
        {u"ul em", em_, false},
        {u"div > p", second_, true},
        {u"body > p", second_, false},
        {u"div > p > a > em", em_, true},
        {u"html > div", main_, false},
        {u"p + p", second_, true},
        {u"p + p", intro_, false},
        {u"div p + p span", span_, true},
        {u"#main", main_, true},
        {u"#MAIN", main_, true},
        {u"div#second", second_, false},
        {u".box", main_, true},
        {u".wide.box", main_, true},
        {u".box.narrow", main_, false},
        {u"div.intro", intro_, false},
        {u".box .intro a", link_, true},
        {u"[title]", second_, true},
        {u"[title]", intro_, false},
        {u"[title=\"a b c\"]", second_, true},
        {u"[title=\"a b\"]", second_, false},
        {u"[title~=b]", second_, true},
        {u"[title~=d]", second_, false},
        {u"[lang|=en]", main_, true},
        {u"[lang|=us]", main_, false},
        {u"p:first-child", intro_, true},
        {u"p:first-child", second_, false},
        {u"a:link", link_, true},
        {u"a:link", plain_a_, false},
        {u"a:visited", link_, false},
        {u"a:hover", link_, false},
        {u"a:focus", link_, false},
        {u":lang(en)", span_, true},
        {u":lang(fr)", span_, false},
        {u"p[width -gt 100]", second_, true},
        {u"p[width -lt 100]", second_, false},
        {u"p[width -eq 150]", second_, true},
        {u"p[width -gte 150][title~=c]", second_, true},
        {u"p[height -gt 1]", second_, false},
    };
    for (const MatchCase& c : cases) {
        std::u16string selector = c.selector;
        EXPECT_EQ(Matches(selector, c.element), c.matches) << std::string(selector.begin(), selector.end());
    }
}

// The same names as in the mode 0 table, now with mode 1: the stored class is "Wide", so .wide no
// longer matches.
TEST_F(SelectorMatchingTest, StandardsModeComparesIdsAndClassesExactly) {
    tree_.SetMatchMode(1);
    EXPECT_FALSE(Matches(u"#MAIN", main_));
    EXPECT_TRUE(Matches(u"#main", main_));
    EXPECT_FALSE(Matches(u".wide", main_));
    EXPECT_TRUE(Matches(u".Wide", main_));
}

TEST_F(SelectorMatchingTest, DynamicStatesAndPasses) {
    // New flags are joined to those already set, so the link keeps its earlier states. Without
    // this one the same a:hover rule fails, as the selector table shows.
    link_->SetFlags(link_->Flags() | 0x80000);
    int recorded = 0;
    EXPECT_TRUE(Matches(u"a:hover", link_, kMatchFull, &recorded));
    EXPECT_EQ(recorded, kCssPseudoHover);
    link_->SetFlags(link_->Flags() | 0x200000 | 0x100000);
    EXPECT_TRUE(Matches(u"a:active", link_));
    EXPECT_TRUE(Matches(u"a:focus", link_));
    // No state flag was set on this paragraph, so the full match refuses the rule that the
    // candidate pass below accepts.
    EXPECT_FALSE(Matches(u"p:hover", second_));
    // Candidate tests take every state as met, but record it.
    EXPECT_TRUE(Matches(u"p:hover", second_, kMatchCandidates, &recorded));
    // A bare universal hover rule is not recorded on elements that are no link.
    EXPECT_TRUE(Matches(u"*:hover", second_, kMatchCandidates, &recorded));
    EXPECT_EQ(recorded, 0);
    // A pseudo-element rule matches only in a pass that asks for it, with its bit joined to
    // kMatchFull. The reverse holds as well: in the first-letter pass the plain p rule does not
    // match.
    EXPECT_FALSE(Matches(u"p:first-line", intro_));
    EXPECT_TRUE(Matches(u"p:first-line", intro_, kMatchFull | kCssPseudoFirstLine, &recorded));
    EXPECT_EQ(recorded, kCssPseudoFirstLine);
    EXPECT_TRUE(Matches(u"p:first-letter", intro_, kMatchFull | kCssPseudoFirstLetter));
    EXPECT_FALSE(Matches(u"p", intro_, kMatchFull | kCssPseudoFirstLetter));
}

// A default namespace holds for the names without a prefix after it: the
// XHTML one takes in the page's HTML elements, another leaves them out
// unless a selector asks for any namespace.
TEST_F(SelectorMatchingTest, ADefaultNamespaceHoldsForNamesWithoutAPrefix) {
    struct Case {
        const char16_t* selector;
        bool matches;
    };
    // The namespace binds more than written element names: .intro has none and is still left out
    // under the SVG namespace. With *| in front of each name, the same elements match again.
    const Case cases[] = {
        {u"@namespace url(http://www.w3.org/1999/xhtml); p", true},
        {u"@namespace 'http://www.w3.org/1999/xhtml'; .intro", true},
        {u"@namespace url(http://www.w3.org/2000/svg); p", false},
        {u"@namespace url(http://www.w3.org/2000/svg); .intro", false},
        {u"@namespace url(http://www.w3.org/2000/svg); div p", false},
        {u"@namespace url(http://www.w3.org/2000/svg); *|p", true},
        {u"@namespace url(http://www.w3.org/2000/svg); *|div > *|p.intro", true},
        // The latest declaration holds.
        {u"@namespace url(http://www.w3.org/2000/svg); @namespace url(http://www.w3.org/1999/xhtml); p",
         true},
    };
    for (const Case& c : cases) {
        std::u16string selector = c.selector;
        EXPECT_EQ(Matches(selector, intro_), c.matches) << std::string(selector.begin(), selector.end());
    }
}

TEST_F(SelectorMatchingTest, CaseSensitiveSheetsCompareUnknownNamesExactly) {
    // An element of unknown type is known by its kAttrTagName text alone, here "Item" with a
    // capital. An ordinary sheet matches it with item; a case-sensitive one needs the exact
    // spelling.
    MarkupElement* custom = Make(kElementUnknown, body_);
    Text(custom, kAttrTagName, u"Item");
    EXPECT_TRUE(Matches(u"item", custom));
    EXPECT_TRUE(Matches(u"Item", custom, kMatchFull, nullptr, true));
    EXPECT_FALSE(Matches(u"item", custom, kMatchFull, nullptr, true));
}

TEST_F(SelectorMatchingTest, PrintRulesDoNotMatchOnScreen) {
    CssStyleSheet sheet(nullptr);
    std::u16string text = u"@media print { p { color: red } }";
    const char16_t* piece = text.data();
    int length = static_cast<int>(text.size());
    ASSERT_EQ(ParseStyleSheetData(&sheet, nullptr, &piece, &length, 1, false, 0), 0);
    ClassCache cache;
    int pseudo = 0;
    // Media 2 is asked for while the only rule stands in a print block. No list is passed, because
    // the answer alone is checked.
    EXPECT_EQ(MatchSelectorRules(sheet, &tree_, intro_, cache, nullptr, 2, false, kMatchFull, pseudo), kNoRuleMatched);
}

// All three selectors match intro_, so the list must hold three rules. Walked from First, their
// Order values must fall strictly, which leaves no room for equal orders. The size is asserted
// first because the comparisons index the vector.
TEST_F(SelectorMatchingTest, LaterRulesComeFirst) {
    CssStyleSheet sheet(nullptr);
    std::u16string text = u"p { color: red } * { color: blue } .intro { color: green }";
    const char16_t* piece = text.data();
    int length = static_cast<int>(text.size());
    ASSERT_EQ(ParseStyleSheetData(&sheet, nullptr, &piece, &length, 1, false, 0), 0);
    ClassCache cache;
    MatchedRuleList list;
    int pseudo = 0;
    ASSERT_EQ(MatchSelectorRules(sheet, &tree_, intro_, cache, &list, 2, false, kMatchFull, pseudo), kRuleMatched);
    std::vector<std::uint32_t> orders;
    for (SpareRecord* e = list.First(); e; e = MatchedRuleList::Next(e)) orders.push_back(MatchedRuleList::RuleOf(e)->Order());
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_GT(orders[0], orders[1]);
    EXPECT_GT(orders[1], orders[2]);
}

}  // namespace
}  // namespace velka
