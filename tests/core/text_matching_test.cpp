/*
 * Tests the text helpers that compare, search and substitute, together with the reference counting
 * of CountedObject. Most of them are free functions called with literals, where the expected
 * pointer or value shows which part of the input was matched. The matching and lookup functions
 * ignore case. Null and empty inputs are tried beside the ordinary ones because many of these
 * functions define a result for them.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/counted_object.h"
#include "core/text/keyword_table.h"
#include "core/text/text_editing.h"
#include "core/text/text_search.h"
#include "core/text/text_templates.h"
#include "core/text/wildcard_match.h"

namespace velka {
namespace {

TEST(WildcardMatch, MatchesRunsInOrder) {
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        bool whole;
        bool expected;
    };
    // The pattern is split at the stars, and its parts must occur in order. The first part is tied
    // to the start of the text, so "other" fails "same*" even without whole. With whole set the
    // last part must also reach the end: in "a.gif.gif" the first ".gif" does not, so the later
    // one has to be taken.
    const Case cases[] = {
        {u"a.gif.gif", u"*.gif", true, true},
        {u"a.gifx", u"*.gif", true, false},
        {u"a.gifx", u"*.gif", false, true},
        {u"readme.txt", u"*.gif", false, false},
        {u"Image.GIF", u"*.gif", true, true},
        {u"http://ads.example.com/x", u"http://ads.*", true, true},
        {u"http://example.com/ads/x.js", u"*/ads/*.js", true, true},
        {u"http://example.com/ads/x.css", u"*/ads/*.js", true, false},
        {u"abab", u"a*b*b", true, true},
        {u"aXbYbZc", u"a*b*c", true, true},
        {u"same", u"same", true, true},
        {u"samex", u"same", true, false},
        {u"samex", u"same", false, true},
        {u"anything", u"*", true, true},
        {u"x", u"**", true, true},
        {u"other", u"same*", false, false},
    };
    for (const Case& c : cases) {
        // The message narrows each 16-bit unit to a char, which is enough because the texts in the
        // table are ASCII.
        EXPECT_EQ(MatchWildcard(c.text, c.pattern, c.whole), c.expected)
            << std::string(c.text, c.text + std::u16string(c.text).size()) << " / "
            << std::string(c.pattern, c.pattern + std::u16string(c.pattern).size()) << " whole " << c.whole;
    }
    EXPECT_FALSE(MatchWildcard(nullptr, u"*", false));
    EXPECT_FALSE(MatchWildcard(u"x", nullptr, false));
}

TEST(TextTemplates, SubstitutesNumberedArguments) {
    char16_t buffer[32];
    ASSERT_TRUE(SubstituteArgs(buffer, 32, u"%1 %2 %%", u"3", u"7", nullptr));
    EXPECT_EQ(std::u16string(buffer), u"3 7 %");
    // Null arguments give nothing, the unknown %x is copied as it stands, and the single % at the
    // end is dropped.
    ASSERT_TRUE(SubstituteArgs(buffer, 32, u"%3[%1]%x%", nullptr, nullptr, nullptr));
    EXPECT_EQ(std::u16string(buffer), u"[]%x");
    // Six units hold five characters and the terminator, so the result is cut after "first".
    // Cutting still counts as success.
    ASSERT_TRUE(SubstituteTwoArgs(buffer, 6, u"%1 and %2", u"first", u"second"));
    EXPECT_EQ(std::u16string(buffer), u"first");
    ASSERT_TRUE(SubstituteArgNumber(buffer, 32, u"%1: %2 items", u"Cache", -3));
    EXPECT_EQ(std::u16string(buffer), u"Cache: -3 items");
    // Without room for a terminator, or without a template, the answer is false.
    EXPECT_FALSE(SubstituteArgs(buffer, 0, u"x", nullptr, nullptr, nullptr));
    EXPECT_FALSE(SubstituteArgs(buffer, 4, nullptr, nullptr, nullptr, nullptr));
}

TEST(KeywordTable, BinarySearchWithoutCaseAndPrefixes) {
    // Row 0 has no keyword and carries the value for a failed lookup, -7. The rows after it must
    // be sorted without regard to case for the binary search to work. The count passed in includes
    // row 0.
    const KeywordRow table[] = {{nullptr, -7}, {"alpha", 1}, {"Beta", 2}, {"delta", 4}, {"gamma", 3}};
    EXPECT_EQ(LookupKeyword("ALPHA", table, 5), 1);
    EXPECT_EQ(LookupKeyword("beta", table, 5), 2);
    EXPECT_EQ(LookupKeyword("Gamma", table, 5), 3);
    EXPECT_EQ(LookupKeyword("epsilon", table, 5), -7);
    EXPECT_EQ(LookupKeyword(nullptr, table, 5), -7);
    // A count of 1 leaves just the default row. A null table or a count of 0 has no default to
    // offer, so the answer is -1.
    EXPECT_EQ(LookupKeyword("alpha", table, 1), -7);
    EXPECT_EQ(LookupKeyword("alpha", nullptr, 5), -1);
    EXPECT_EQ(LookupKeyword("alpha", table, 0), -1);
    // The count limits the text and not the keyword: five characters of "deltas" equal "delta",
    // but "del" matches no complete keyword.
    EXPECT_EQ(LookupKeywordN("deltas", 5, table, 5), 4);
    EXPECT_EQ(LookupKeywordN("del", 3, table, 5), -7);
    // Here the keyword must be a prefix of the text, so "BETAMAX" finds "Beta" while "bet" is too
    // short.
    EXPECT_EQ(LookupKeywordPrefix("BETAMAX", table, 5), 2);
    EXPECT_EQ(LookupKeywordPrefix("bet", table, 5), -7);
}

TEST(TextSearch, FindsWithoutCase) {
    const char16_t* text = u"Hello W\u00D6rld";
    // The result points into the searched text, at the W with index 6. An empty search text is
    // found at the start.
    EXPECT_EQ(UniFindNoCase(text, u"w\u00F6R"), text + 6);
    EXPECT_EQ(UniFindNoCase(text, u""), text);
    EXPECT_EQ(UniFindNoCase(text, u"xyz"), nullptr);
    EXPECT_EQ(UniFindNoCase(nullptr, u"x"), nullptr);
    const char* bytes = "Content-TYPE";
    EXPECT_EQ(FindTextNoCase8(bytes, "type"), bytes + 8);
    EXPECT_EQ(FindTextNoCase8(bytes, ""), bytes);
    EXPECT_EQ(FindTextNoCase8(bytes, "types"), nullptr);
    const char16_t* wide = u"abcéabc";
    // Each byte stands for the character with the same code, so E9 matches the é at index 3. The
    // literal is split because "a" would otherwise extend the escape.
    EXPECT_EQ(FindBytesInUni(wide, "\xE9" "a"), wide + 3);
    // The count of 2 reduces the search to "ca", which does not occur; in the next line "bc" does,
    // at index 1.
    EXPECT_EQ(FindBytesInUni(wide, "cax", 2), nullptr);
    EXPECT_EQ(FindBytesInUni(wide, "bcx", 2), wide + 1);
}

TEST(TextEditing, ReplacesAndComparesRanges) {
    char16_t text[] = u"a\\b\\c";
    EXPECT_EQ(std::u16string(ReplaceChar(text, u'\\', u'/')), u"a/b/c");
    const char16_t* base = u"0123456789";
    // Units 0 to 3 and 3 to 4 share unit 3; with a length of 3 the first range ends just before
    // it. Empty ranges overlap when they start at the same place, unless both are null.
    EXPECT_TRUE(RangesOverlap(base, 4, base + 3, 2));
    EXPECT_FALSE(RangesOverlap(base, 3, base + 3, 2));
    EXPECT_TRUE(RangesOverlap(base + 2, 0, base + 2, 0));
    EXPECT_FALSE(RangesOverlap(base + 2, 0, base, 5));
    EXPECT_FALSE(RangesOverlap(nullptr, 0, nullptr, 0));
}

// Reports its own destruction through a counter of the test, which must outlive the object.
class Counted : public CountedObject {
public:
    explicit Counted(int& deleted) : deleted_(deleted) {}
    ~Counted() override { ++deleted_; }

private:
    int& deleted_;
};

TEST(CountedObject, AssignmentKeepsTheCounts) {
    int deleted = 0;
    Counted* first = new Counted(deleted);
    Counted* slot_a = nullptr;
    Counted* slot_b = nullptr;
    // A new object has no uses yet; each slot that takes it adds one.
    AssignCountedRef(slot_a, first);
    AssignCountedRef(slot_b, first);
    EXPECT_EQ(first->UseCount(), 2);
    AssignCountedRef(slot_a, first);  // already held: unchanged
    EXPECT_EQ(first->UseCount(), 2);
    AssignCountedRef(slot_a, static_cast<Counted*>(nullptr));
    EXPECT_EQ(first->UseCount(), 1);
    EXPECT_EQ(deleted, 0);
    // slot_b held the last use of first, so replacing it deletes that object. The new one lives
    // until the slot is set to null.
    AssignCountedRef(slot_b, new Counted(deleted));
    EXPECT_EQ(deleted, 1);
    AssignCountedRef(slot_b, static_cast<Counted*>(nullptr));
    EXPECT_EQ(deleted, 2);
}

}  // namespace
}  // namespace velka
