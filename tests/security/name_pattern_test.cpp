/*
 * Pins down the wildcard language used to compare certificate names with host names. A NamePattern
 * is compiled first and then matched; syntax errors stay in the pattern as a raised status with an
 * error pair, which HostMatchesName copies to its caller. The last test feeds in patterns that
 * would make a plain backtracking matcher run away.
 */
#include <gtest/gtest.h>

#include <string>

#include "security/certificates/name_pattern.h"

namespace {

using namespace velka;

TEST(NamePattern, MatchesHostNamesAsTheTableSays) {
    struct Case {
        const char16_t* pattern;
        const char16_t* text;
        bool matched;
    };
    // In "*.c" against "a.c.c" the star stops at the first ".c"; the second one is left over and
    // no later place is tried, so the match fails. Before a group it does go further: "*.(c|d)"
    // passes the first dot of "x.y.d". Literals ignore case, but sets do not: "[ab]x" rejects
    // "Bx". A negated set still needs a character, so "[^a-c]" rejects the empty text.
    const Case cases[] = {
        {u"*.b.c", u"x.b.c", true},
        {u"*.b.c", u"x.y.b.c", true},
        {u"*.b.c", u"b.c", false},
        {u"*.b.c", u"x.b.c.d", false},
        {u"www.example.com", u"WWW.Example.COM", true},
        {u"www.example.com", u"www.example.co", false},
        // The literal after a star takes its first place.
        {u"*.c", u"a.c.c", false},
        {u"*.(c|d)", u"x.y.d", true},
        {u"*.(c|d)", u"x.y.e", false},
        {u"a?c", u"ac", false},
        {u"a?c", u"abc", true},
        {u"[ab]x", u"bx", true},
        {u"[ab]x", u"Bx", false},
        {u"[a-c]", u"b", true},
        {u"[^a-c]", u"d", true},
        {u"[^a-c]", u"", false},
        {u"x[ab]", u"x", false},
        {u"x~[ab]", u"x", false},
        {u"(abc", u"abc", true},
        {u"a$", u"a", true},
        {u"a\\*", u"a*", true},
        {u"a\\*", u"ab", false},
        {u"*", u"anything.at.all", true},
        {u"~*a", u"a", true},
        {u"~(ab)c", u"xyc", true},
        {u"~(ab)c", u"abc", false},
        {u"ab|cd", u"ab", true},
        {u"(a|b)(c|d)", u"bd", true},
    };
    for (const Case& test : cases) {
        NamePattern pattern;
        (void)pattern.Compile(test.pattern, true);
        EXPECT_FALSE(pattern.IsRaised()) << std::string(test.pattern, test.pattern + std::char_traits<char16_t>::length(test.pattern));
        bool matched = false;
        (void)pattern.Match(test.text, matched);
        EXPECT_EQ(matched, test.matched)
            << std::string(test.pattern, test.pattern + std::char_traits<char16_t>::length(test.pattern)) << " / "
            << std::string(test.text, test.text + std::char_traits<char16_t>::length(test.text));
    }
}

TEST(NamePattern, SyntaxErrorsAreRaised) {
    struct Case {
        std::u16string pattern;
        SslErrorPair pair;
    };
    // One unclosed group is accepted in the table above, but "(a(b" is an error with a pair of its
    // own. The last pattern is balanced and fails for its 100 nested groups.
    const Case cases[] = {
        {u"abc]", {511, 80}}, {u"[]", {511, 80}},     {u"[ab", {511, 80}},
        {u"[\\a]", {511, 80}}, {u"a~|b", {511, 80}},  {u"(a(b", {511, 336}},
        {u"abc)", {511, 80}},  {std::u16string(100, u'(') + u"a" + std::u16string(100, u')'), {511, 80}},
    };
    for (const Case& test : cases) {
        NamePattern pattern;
        (void)pattern.Compile(test.pattern, true);
        EXPECT_TRUE(pattern.IsRaised());
        EXPECT_EQ(pattern.Pair(), test.pair) << test.pattern.size();
        // Starts as true, so the check below proves that Match on a raised pattern writes false
        // itself.
        bool matched = true;
        (void)pattern.Match(u"abc", matched);
        EXPECT_FALSE(matched);
    }
}

TEST(NamePattern, HostMatchingCopiesPatternErrors) {
    SslErrorStatus status;
    EXPECT_TRUE(HostMatchesName(u"*.example.com", u"www.example.com", &status));
    EXPECT_FALSE(HostMatchesName(u"", u"www.example.com", &status));
    EXPECT_FALSE(HostMatchesName(u"*.example.com", u"", &status));
    // An empty pattern or host name is a plain mismatch, not an error. This has to be checked
    // before the next call raises the shared status.
    EXPECT_FALSE(status.IsRaised());
    EXPECT_FALSE(HostMatchesName(u"a]", u"a", &status));
    EXPECT_EQ(status.Pair(), (SslErrorPair{511, 80}));
}

TEST(NamePattern, HardPatternsEndInBoundedTime) {
    std::u16string pattern;
    // Thirty stars over 250 equal letters with no "b" to finish on: trying every placement would
    // never end in practice.
    for (int i = 0; i < 30; ++i) pattern += u"*a";
    pattern += u"b";
    const std::u16string text(250, u'a');
    NamePattern compiled;
    (void)compiled.Compile(pattern, true);
    bool matched = true;
    (void)compiled.Match(text, matched);
    EXPECT_FALSE(matched);
    std::u16string nested;
    // For this nesting no result is checked; it is enough that both calls return.
    for (int i = 0; i < 30; ++i) nested += u"~(*";
    for (int i = 0; i < 30; ++i) nested += u")";
    NamePattern deep;
    (void)deep.Compile(nested, true);
    (void)deep.Match(std::u16string(60, u'x'), matched);
    // Negated groups inside negated groups: each step copies a part of the
    // host name, so a million steps took a third of a second.
    NamePattern negations;
    (void)negations.Compile(u"*(~(~(\u00be)\u00be\u00beP\u0001\u00be\u00be\u00be\u00be\u00be~)\u00be\u001d", true);
    (void)negations.Match(std::u16string(72, u'a'), matched);
    EXPECT_FALSE(matched);
}

}  // namespace
