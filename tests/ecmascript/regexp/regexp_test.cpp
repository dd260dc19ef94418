#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/allocation.h"
#include "ecmascript/regexp/compiled_pattern.h"
#include "ecmascript/regexp/pattern_node.h"
#include "ecmascript/regexp/regexp_matcher.h"
#include "tests/core/failing_allocations.h"

namespace velka {
namespace {

using namespace std::literals;

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char escape[12];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out;
}

// Compiles and searches; the answer reads "start[whole][group 1]..." with
// ~ for a group that took no part, "no match", or "syntax error".
std::string Search(const std::u16string& pattern, const char* flags, const std::u16string& text,
                   int start = 0, const MatchLimits& limits = MatchLimits()) {
    CompiledPattern compiled;
    InitPattern(compiled);
    std::string flag_text = flags;
    int ignore_case = flag_text.find('i') != std::string::npos;
    int multiline = flag_text.find('m') != std::string::npos;
    if (CompilePattern(compiled, pattern.c_str(), nullptr, ignore_case, multiline) != 0) {
        FreePattern(compiled);
        return "syntax error";
    }
    int* results = nullptr;
    int pairs = 0;
    try {
        pairs = ExecutePattern(compiled, text.c_str(), static_cast<int>(text.size()), start, results, limits);
    } catch (...) {
        FreePattern(compiled);
        throw;
    }
    std::string answer = "no match";
    if (pairs) {
        answer = std::to_string(results[0]);
        for (int i = 0; i < pairs; ++i) {
            int from = results[2 * i];
            int to = results[2 * i + 1];
            answer += from < 0 ? "~" : "[" + Narrow(text.substr(from, to - from + 1)) + "]";
        }
        EXPECT_EQ(compiled.group_count + 1, pairs);
    }
    Deallocate(results);
    FreePattern(compiled);
    return answer;
}

struct SearchCase {
    const char16_t* pattern;
    const char* flags;
    std::u16string_view text;
    const char* expected;
};

template <size_t kCount>
void ExpectSearches(const SearchCase (&cases)[kCount]) {
    for (const SearchCase& c : cases) {
        EXPECT_EQ(c.expected, Search(c.pattern, c.flags, std::u16string(c.text)))
            << Narrow(c.pattern) << " on " << Narrow(std::u16string(c.text));
    }
}

TEST(RegExpTest, MatchesWithCaptures) {
    const SearchCase cases[] = {
        {u"a*?", "", u"aaa", "0[]"},
        {u"a*?b", "", u"aab", "0[aab]"},
        {u"a*", "", u"aaab", "0[aaa]"},
        {u"(a|ab)(c|bcd)(d*)", "", u"abcd", "0[abcd][a][bcd][]"},
        {u"(z)((a+)?(b+)?(c))*", "", u"zaacbbbcac", "0[zaacbbbcac][z][ac][a]~[c]"},
        {u"(a*)*", "", u"b", "0[]~"},
        {u"(a*)+", "", u"b", "0[][]"},
        {u"(?=(a+))a*b\\1", "", u"baaabac", "3[aba][a]"},
        {u"(?!(a))\\1b", "", u"b", "0[b]~"},
        {u"(.*?)a(?!(a+)b\\2c)\\2(.*)", "", u"baaabaac", "0[baaabaac][ba]~[abaac]"},
        {u"\\b", "", u"abc", "0[]"},
        {u"\\B", "", u"abc", "1[]"},
        {u"a$", "m", u"xa\nb", "1[a]"},
        {u"a$", "", u"xa\nb", "no match"},
        {u"^b", "m", u"a\nb", "2[b]"},
        {u"^b", "", u"a\nb", "no match"},
        {u"[]", "", u"abc", "no match"},
        {u"[^]", "", u"\n", "0[\\u000a]"},
        {u".", "", u"\n\r\u2028\u2029x", "4[x]"},
        {u"[a-z]", "i", u"Q", "0[Q]"},
        {u"s", "i", u"\u017f", "no match"},
        {u"[A-Z]+\\w+", "i", u"-abcXYZ_", "1[abcXYZ_]"},
        {u"[^a-z]", "i", u"Q1", "1[1]"},
        {u"\\W", "i", u"k\u212a", "1[\\u212a]"},
        {u"\u00e9", "i", u"\u00c9", "0[\\u00c9]"},
        {u"[\u00e0-\u00ef]+", "i", u"\u00c0\u00cf", "0[\\u00c0\\u00cf]"},
        {u"(a)\\1", "i", u"aA", "0[aA][a]"},
        {u"abc{2}", "", u"abccc", "0[abcc]"},
        {u"]}", "", u"x]}", "1[]}]"},
        {u"{", "", u"a{", "1[{]"},
        {u"(a)\\2", "", u"a\u0002", "0[a\\u0002][a]"},
        {u"\\0", "", u"x\u0000"sv, "1[\\u0000]"},
        {u"\\012", "", u"\n", "0[\\u000a]"},
        {u"\\0123", "", u"\n3", "0[\\u000a3]"},
        {u"\\8", "", u"8\u0008", "1[\\u0008]"},
        {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)\\11", "", u"abcdefghijkk", "0[abcdefghijkk][a][b][c][d][e][f][g][h][i][j][k]"},
        {u"(a)\\12", "", u"aa2", "no match"},
        {u"(a)\\12", "", u"a\u000c", "0[a\\u000c][a]"},
        {u"\\x41\\u0042\\x4", "", u"ABx4", "0[ABx4]"},
        {u"\\cJ\\cj", "", u"\n\n", "0[\\u000a\\u000a]"},
        {u"[\\d-z]+", "", u"1-z", "0[1-z]"},
        {u"[a-]+", "", u"-a-", "0[-a-]"},
        {u"[\\b]", "", u"\u0008", "0[\\u0008]"},
        {u"[\\101]", "", u"Ae", "1[e]"},  // decimal inside classes
        {u"[\\0101]+", "", u"e\u00081", "1[\\u00081]"},
        {u"\\w+\\s\\W\\S\\D\\d", "", u"ab_9 !x.7", "0[ab_9 !x.7]"},
        {u"[^\\s]+", "", u"  \u3000ab\u00a0", "3[ab]"},
        {u"a{2,3}", "", u"aaaa", "0[aaa]"},
        {u"a{2,}?", "", u"aaaa", "0[aa]"},
        {u"a{2}", "", u"a", "no match"},
        {u"(a)|b", "", u"b", "0[b]~"},
        {u"(?:ab)+", "", u"ababa", "0[abab]"},
        {u"x(?=y)", "", u"xzxy", "2[x]"},
        {u"x(?!y)", "", u"xyxz", "2[x]"},
        {u"(a|b)*c", "", u"abac", "0[abac][a]"},
        {u"(a)|(b)", "", u"b", "0[b]~[b]"},
        {u"((a)|b)+", "", u"ab", "0[ab][b]~"},
        {u"(?:a|b)*?c", "", u"ababc", "0[ababc]"},
        {u"(\\d+)-(\\d+)", "", u"tel 555-1234", "4[555-1234][555][1234]"},
        {u"\\u", "", u"u", "0[u]"},
        {u"", "", u"abc", "0[]"},
        {u"a|", "", u"b", "0[]"},
    };
    ExpectSearches(cases);
}

TEST(RegExpTest, SyntaxErrors) {
    const char16_t* patterns[] = {
        u"a{,3}", u"a{2", u"a{2,x}", u"a{3,2}", u"*a", u"a)", u"(?<a)", u"(a", u"a\\", u"\\c1",
        u"[a", u"[z-a]", u"[a-\\d]", u"^*", u"\\b+", u"a**", u"a|?", u"(?", u"[\\c]", u"a??+",
    };
    for (const char16_t* pattern : patterns) {
        EXPECT_EQ("syntax error", Search(pattern, "", u"a")) << Narrow(pattern);
    }
    EXPECT_EQ("0[a]", Search(u"a{2}?|a", "", u"a"));
}

TEST(RegExpTest, SearchStartsAtTheGivenPosition) {
    EXPECT_EQ("3[ab]", Search(u"ab", "", u"abxab", 1));
    EXPECT_EQ("no match", Search(u"ab", "", u"abxab", 4));
    EXPECT_EQ("5[]", Search(u"$", "", u"abxab", 5));
}

// A search passes over the positions where no match can begin; whatever
// may begin one (folds into and out of Latin-1, classes, zero-width
// assertions first, optional atoms, back references) is still tried.
TEST(RegExpTest, PositionsWhereNoMatchCanBeginArePassedOver) {
    const SearchCase cases[] = {
        {u"agg|tta", "i", u"xxTTAgg", "2[TTA]"},
        {u"\u0178", "i", u"x\u00ffy", "1[\\u00ff]"},
        {u"\u00ff", "i", u"x\u0178y", "1[\\u0178]"},
        {u"\u039c", "i", u"a\u00b5", "1[\\u00b5]"},
        {u"k", "i", u"\u212ak", "1[k]"},
        {u"[^a-y]z", "", u"azbzz", "3[zz]"},
        {u"[\u00e0-\u00ff]x", "i", u"a\u00c0x", "1[\\u00c0x]"},
        {u"\u0100b|cb", "", u"\u0100cb\u0100b", "1[cb]"},
        {u".a", "", u"\na\ra\u2028a\u2029a\u00e0a", "8[\\u00e0a]"},
        {u"\\bfoo", "", u"afoo foo", "5[foo]"},
        {u"(?=b)\\w", "", u"ab", "1[b]"},
        {u"(?!a)\\w", "", u"ab", "1[b]"},
        {u"a?b", "", u"xxb", "2[b]"},
        {u"(a|)b", "", u"xxb", "2[b][]"},
        {u"a{0}b", "", u"xab", "2[b]"},
        {u"(?:a*)*c", "", u"xc", "1[c]"},
        {u"(x)?\\1y", "", u"zzy", "2[y]~"},
        {u"\\1(a)", "", u"ba", "1[a][a]"},
        {u"a*", "", u"bbb", "0[]"},
        {u"b*$", "", u"aaa", "3[]"},
        {u"(?=)", "", u"", "0[]"},
        {u"x", "", u"", "no match"},
        {u"^b|c", "", u"abc", "2[c]"},
        {u"^a|^b", "", u"ba", "0[b]"},
        {u"^a", "", u"ba", "no match"},
        {u"^a", "m", u"b\na", "2[a]"},
        {u"(^a)+b", "", u"ab", "0[ab][a]"},
        {u"^", "", u"abc", "0[]"},
        {u"^\\s*|\\s*$", "", u"a b", "0[]"},
        {u"\\s*$", "", u"a b ", "3[ ]"},
        {u"\\s*$", "", u"a b", "3[]"},
        {u"^a*|b", "", u"cab", "0[]"},
        {u"(^|x)y", "", u"xy", "0[xy][x]"},
        {u"(^|x)y", "", u"y", "0[y][]"},
        {u"a$|b*$", "", u"ca", "1[a]"},
        {u"\\s+$", "m", u"a \nb", "1[ ]"},
    };
    ExpectSearches(cases);
    // From a position past the start, what only begins at the start does
    // not match; the end is still tried for an empty match there.
    EXPECT_EQ("3[]", Search(u"^\\s*|\\s*$", "", u"a b", 1));
    EXPECT_EQ("2[ ]", Search(u"^\\s*|\\s*$", "", u"ab ", 1));
    EXPECT_EQ("no match", Search(u"^a*|b", "", u"cac", 1));
    // A pattern that begins with ^ (no multiline flag) matches at 0 only.
    EXPECT_EQ("no match", Search(u"^a|^b", "", u"aab", 1));
    EXPECT_EQ("0[a]", Search(u"^a|^b", "", u"aab", 0));
    EXPECT_EQ("2[b]", Search(u"^b", "m", u"a\nb", 1));
}

// The positions passed over cost the search no steps: a literal that does
// not occur in a long text is looked for within a budget that running the
// matcher at every position would pass.
TEST(RegExpTest, PassingOverPositionsTakesNoMatcherSteps) {
    MatchLimits limits;
    limits.max_steps = 1000;
    std::u16string text(100000, u'a');
    EXPECT_EQ("no match", Search(u"bc|d", "", text, 0, limits));
    EXPECT_EQ("100000[B]", Search(u"b", "i", text + u"B", 0, limits));
    EXPECT_EQ("no match", Search(u"^b", "", text, 0, limits));
}

// A pattern's run of plain characters that every match holds is looked
// for once: a text without it is passed over at once, however many
// positions the matcher would otherwise try.
TEST(RegExpTest, TextWithoutRequiredRunTakesNoMatcherSteps) {
    MatchLimits limits;
    limits.max_steps = 1000;
    std::u16string text(100000, u'a');
    EXPECT_EQ("no match", Search(u"(^|[^\\\\])\\(ab\\)", "", text, 0, limits));
    EXPECT_EQ("no match", Search(u"a*b", "", text, 0, limits));
    EXPECT_EQ("no match", Search(u"a+xy[a-z]", "", text + u"x", 0, limits));
    const SearchCase cases[] = {
        {u"(^|[^\\\\])\\(ab\\)", "", u"\\(ab)c(ab)", "5[c(ab)][c]"},
        {u"(^|[^\\\\])\\(ab\\)", "", u"(ab)", "0[(ab)][]"},
        {u"a+xy[a-z]", "", u"aaxyz", "0[aaxyz]"},
        {u"x(y)z|w", "", u"w", "0[w]~"},
        {u"(?:xyz)+", "", u"xyxyz", "2[xyz]"},
        {u"XY", "i", u"axy", "1[xy]"},
    };
    ExpectSearches(cases);
    // The run is looked for from the search's start.
    EXPECT_EQ("no match", Search(u"a\\(", "", u"a(bb", 1));
    EXPECT_EQ("3[a(]", Search(u"a\\(", "", u"a(ba(", 1));
}

// A pattern that begins with a run of plain characters is tried only where
// the run occurs, and one whose matches begin with one character below 256
// only where that character (or one of 256 or above) stands: neither
// costs steps elsewhere. Runs and characters are found across every
// alignment, at the text's end and past characters of 256 or above.
TEST(RegExpTest, LeadingRunsAndSingleFirstCharactersAreLookedForDirectly) {
    MatchLimits limits;
    limits.max_steps = 1000;
    std::u16string text(100000, u'a');
    EXPECT_EQ("100000[ab1]", Search(u"ab\\d", "", text + u"ab1", 0, limits));
    EXPECT_EQ("100001[xy]", Search(u"[x]y", "", text + u"\u0100xy", 0, limits));
    EXPECT_EQ("no match", Search(u"[x]y", "", text + u"\u0100x", 0, limits));
    const SearchCase cases[] = {
        {u"ab\\d", "", u"abxab1", "3[ab1]"},
        {u"ab\\d", "", u"ab", "no match"},
        {u"abc", "", u"0123456abc", "7[abc]"},
        {u"abc", "", u"01234567abc", "8[abc]"},
        {u"abc", "", u"01234567abab", "no match"},
        {u"x(y)", "", u"xxxxxxxxxxxxxxxxxy", "16[xy][y]"},
        {u"ab|ac", "", u"aaaaaaaaaaaaac", "12[ac]"},
        {u"[x]y", "", u"\u0100\u0100xy", "2[xy]"},
        {u"[x]y", "", u"aaaaaaaaaaaaaaaaxy", "16[xy]"},
        {u"[\u00e9]", "i", u"aaaaaaaaaaaaaaaa\u00c9", "16[\\u00c9]"},
    };
    ExpectSearches(cases);
    EXPECT_EQ("8[ab1]", Search(u"ab\\d", "", u"ab1xxxxxab1", 1));
}

// A class decides the characters below 256 from its table and the others
// from its items, the same way with and without ignoreCase.
TEST(RegExpTest, ClassesAnswerAlikeBelowAndAbove256) {
    const SearchCase cases[] = {
        {u"[a-z]+", "i", u"1AbC\u00e92", "1[AbC]"},
        {u"[\u00e0-\u00ff]+", "i", u"x\u00c0\u00e1\u0178", "1[\\u00c0\\u00e1\\u0178]"},
        {u"[^\\w\\s]+", "", u"ab !?\u0100c", "3[!?\\u0100]"},
        {u"[\\W]", "i", u"k\u212a", "1[\\u212a]"},
        {u"[\\s\u00a0]+", "", u"x \u00a0\u2028y", "1[ \\u00a0\\u2028]"},
        {u"[^]", "", u"\n", "0[\\u000a]"},
        {u"[^a]", "i", u"Ab", "1[b]"},
    };
    ExpectSearches(cases);
}

TEST(RegExpTest, FirstCharactersOfPatterns) {
    struct Case {
        const char16_t* pattern;
        bool ignore_case;
        bool multiline;
        bool usable;
        bool anchored;
        const char16_t* may_begin;      // all of these may begin a match
        const char16_t* cannot_begin;  // none of these
    };
    const Case cases[] = {
        {u"ab|cd", false, false, true, false, u"ac\u0100", u"bdA"},
        {u"ab", true, false, true, false, u"aA", u"bB"},
        {u"[^a]", false, false, true, false, u"b\n\u00ff", u"a"},
        {u"a*b", false, false, true, false, u"ab", u"c"},
        {u"a*", false, false, false, false, u"", u""},
        {u"(a)\\1", false, false, true, false, u"a", u"b"},
        {u"\\1(a)", false, false, false, false, u"", u""},
        {u"^ab", false, false, true, true, u"", u"ab"},
        {u"^ab", false, true, true, false, u"a", u"b"},
        // Only b begins a match after the start, which is always tried.
        {u"^a|b", false, false, true, false, u"b", u"ac"},
        {u"^\\s*|\\s*$", false, false, true, false, u" \t", u"a"},
        {u"^\\s*|\\s*$", false, true, false, false, u"", u""},
        {u"a*$|b", false, false, true, false, u"ab", u"c"},
        {u".", false, false, true, false, u"a\u2028", u"\n\r"},
    };
    for (const Case& c : cases) {
        CompiledPattern compiled;
        InitPattern(compiled);
        ASSERT_EQ(0, CompilePattern(compiled, c.pattern, nullptr, c.ignore_case, c.multiline)) << Narrow(c.pattern);
        const FirstCharacters& first = compiled.first;
        EXPECT_EQ(c.usable, first.usable) << Narrow(c.pattern);
        EXPECT_EQ(c.anchored, first.anchored) << Narrow(c.pattern);
        for (const char16_t* p = c.may_begin; *p; ++p) EXPECT_TRUE(first.MayBeginWith(*p)) << Narrow(c.pattern);
        for (const char16_t* p = c.cannot_begin; *p; ++p) EXPECT_FALSE(first.MayBeginWith(*p)) << Narrow(c.pattern);
        FreePattern(compiled);
    }
    // A pattern compiled for its extent only has no set.
    CompiledPattern compiled;
    InitPattern(compiled);
    ASSERT_EQ(0, CompilePattern(compiled, u"ab", nullptr, -1, -1));
    EXPECT_FALSE(compiled.first.usable);
    FreePattern(compiled);
}

TEST(RegExpTest, LiteralExtentWithEndPointer) {
    struct ExtentCase {
        const char16_t* source;
        int status;
        int end;  // offset of the closing '/' (or of the text's end)
    };
    const ExtentCase cases[] = {
        {u"ab/g", 0, 2}, {u"a\\/b/", 0, 4}, {u"[/]/", 0, 3}, {u"(a/b)/", 0, 5}, {u"abc", -1, 3}, {u"a)/", -1, -1},
    };
    for (const ExtentCase& c : cases) {
        CompiledPattern pattern;
        InitPattern(pattern);
        const char16_t* end = nullptr;
        EXPECT_EQ(c.status, CompilePattern(pattern, c.source, &end, -1, -1)) << Narrow(c.source);
        if (c.end >= 0) {
            EXPECT_EQ(c.end, end - c.source) << Narrow(c.source);
        }
        FreePattern(pattern);
    }
}

TEST(RegExpTest, UndecidedCaseCompilesForExtent) {
    CompiledPattern pattern;
    InitPattern(pattern);
    const char16_t* end = nullptr;
    ASSERT_EQ(0, CompilePattern(pattern, u"ab*c/i", &end, -1, -1));
    EXPECT_EQ(kNodeSequence, pattern.root->kind);
    FreePattern(pattern);
}

TEST(RegExpTest, LongLiteralRunsAndWideClassesCompile) {
    std::u16string run(5000, u'x');
    EXPECT_EQ("0[" + std::string(5000, 'x') + "]", Search(run, "", run));
    std::u16string wide = u"[";
    for (char16_t c = 0x100; c < 0x100 + 60000; ++c) wide += c;
    wide += u"]";
    EXPECT_EQ("0[\\uea5f]", Search(wide, "", u"\uea5f"));
    EXPECT_EQ("no match", Search(wide, "", u"z"));
}

TEST(RegExpTest, DeepNestingIsRefusedNotOverflowed) {
    std::u16string deep(100000, u'(');
    deep += u"a";
    deep += std::u16string(100000, u')');
    EXPECT_EQ("syntax error", Search(deep, "", u"a"));
    std::u16string fine(500, u'(');
    fine += u"a";
    fine += std::u16string(500, u')');
    std::string expected = "0";
    for (int i = 0; i <= 500; ++i) expected += "[a]";
    EXPECT_EQ(expected, Search(fine, "", u"a"));
}

TEST(RegExpTest, LongInputsBacktrackOnTheFrameStack) {
    std::u16string text(200000, u'a');
    EXPECT_EQ("0[" + std::string(200000, 'a') + "]", Search(u"(?:a|b)*", "", text));
    text += u"c";
    std::string answer = Search(u"(a)*c", "", text);
    EXPECT_EQ(0u, answer.find("0[")) << answer.substr(0, 20);
    EXPECT_EQ("[a]", answer.substr(answer.size() - 3));
}

// The simple terms of a sequence (characters, classes, assertions) are
// matched without a frame each: a pattern of thousands of them runs within
// a frame limit of a few; the groups and quantifiers among them still
// backtrack as they should.
TEST(RegExpTest, SimpleTermsOfALongSequenceTakeNoFrames) {
    std::u16string pattern;
    std::u16string text;
    for (int i = 0; i < 3000; ++i) {
        pattern += i % 2 ? u"[b]" : u"a";
        text += i % 2 ? u"b" : u"a";
    }
    MatchLimits limits;
    limits.max_frames = 20;
    EXPECT_EQ("1[" + Narrow(text) + "]", Search(pattern, "", u"x" + text, 0, limits));
    EXPECT_EQ("no match", Search(pattern, "", text.substr(1), 0, limits));
    EXPECT_EQ("0[xa]~", Search(u"x(a|ab)*\\bab|xa", "", u"xaab"));
    EXPECT_EQ("0[xaabab][a]", Search(u"x(a|ab)*b\\b", "", u"xaabab"));
    EXPECT_EQ("3[abc][b]", Search(u"a(b)c$", "", u"abdabc"));
}

// An alternative whose first simple term fails at the position is passed
// over without a frame; one whose first term matches is tried with its
// frame as before, and its captures and backtracking stay as they were.
TEST(RegExpTest, AlternativesWhoseFirstTermFailsTakeNoFrame) {
    MatchLimits limits;
    limits.max_frames = 1;
    EXPECT_EQ("0[ef]", Search(u"[a]b|[c]d|ef", "", u"ef", 0, limits));
    EXPECT_EQ("1[Ef]", Search(u"a|cd|ef", "i", u"xEf", 0, limits));
    const SearchCase cases[] = {
        {u"[a]b|ac", "", u"ac", "0[ac]"},
        {u"(a)b|(a)c", "", u"ac", "0[ac]~[a]"},
        {u"ab|a", "", u"ac", "0[a]"},
        {u"x(?:ab|a)c", "", u"xac", "0[xac]"},
        {u"(?:a|ab)c", "", u"abc", "0[abc]"},
        {u"\\bx|y", "", u"ax y", "3[y]"},
        {u"\\bx|y", "", u"a x", "2[x]"},
        {u"$|a", "", u"ba", "1[a]"},
        {u"[^a]b|ab", "", u"ab", "0[ab]"},
    };
    ExpectSearches(cases);
}

// A greedy quantifier over one character takes the whole run at once and
// gives it back one character at a time, longest first, down to its
// minimum, exactly as iterating would.
TEST(RegExpTest, GreedyRunsOfOneCharacterGiveBackOneAtATime) {
    const SearchCase cases[] = {
        {u"a*ab", "", u"aaaab", "0[aaaab]"},
        {u"a+a", "", u"aa", "0[aa]"},
        {u"a+a", "", u"a", "no match"},
        {u"a{2,3}a", "", u"aaaa", "0[aaaa]"},
        {u"a{2,3}a", "", u"aaa", "0[aaa]"},
        {u"a{2,3}a", "", u"aa", "no match"},
        {u"x[^y]*y", "", u"xabyy", "0[xaby]"},
        {u"x.*y", "", u"xayby\nzy", "0[xayby]"},
        {u"<(.*)>", "", u"<a><b>", "0[<a><b>][a><b]"},
        {u"<(.*?)>", "", u"<a><b>", "0[<a>][a]"},
        {u"(a*)b", "", u"aaab", "0[aaab][aaa]"},
        {u"a*(a)", "", u"aaa", "0[aaa][a]"},
        {u"b*", "", u"aaa", "0[]"},
        {u"A*", "i", u"aAab", "0[aAa]"},
        {u"\\d{2}\\d", "", u"12345", "0[123]"},
        {u"(?=a*b)a", "", u"aab", "0[a]"},
        {u"a*(?!b)", "", u"aab", "0[a]"},
        {u"(x+x+)+y", "", u"xxxxy", "0[xxxxy][xxxx]"},
    };
    ExpectSearches(cases);
}

// An iteration resets every group of its atom at once; a quantifier met
// again inside an enclosing one starts with its groups reset.
TEST(RegExpTest, IterationsResetTheirGroups) {
    const SearchCase cases[] = {
        {u"(?:(a)|(b)|(c)|(d))+", "", u"dcab", "0[dcab]~[b]~~"},
        {u"(?:(a)(x)?|(b)(y)?)*", "", u"axbay", "0[axba][a]~~~"},
        {u"(?:(a)|b)+\\1", "", u"abb", "0[abb]~"},
        {u"(?:b|(a))+\\1", "", u"baa", "0[baa][a]"},
        {u"(?:(?:(a)|(b))*c)+", "", u"acbc", "0[acbc]~[b]"},
        {u"(?:x(?:(a)|(b))*)+", "", u"xaxxb", "0[xaxxb]~[b]"},
        {u"(?:x(?:(a)|(b))*)+y", "", u"xaxy", "0[xaxy]~~"},
        {u"((a)|(b))*?c", "", u"abc", "0[abc][b]~[b]"},
        {u"(?:(a)|(b)){2}\\1\\2", "", u"abb", "0[abb]~[b]"},
        {u"(z)(?:(a)|(b))*", "", u"zab", "0[zab][z]~[b]"},
    };
    ExpectSearches(cases);
}

TEST(RegExpTest, RunsOfOneCharacterStopWhereTheAtomFails) {
    const SearchCase cases[] = {
        {u"[a-c]*", "", u"abcd", "0[abc]"},
        {u"[a-c\u0100]+", "", u"ab\u0100c\u0101", "0[ab\\u0100c]"},
        {u"[^a]+", "", u"\u0100xy\u2028a", "0[\\u0100xy\\u2028]"},
        {u"[\u0100-\u0200]+", "", u"x\u0150\u0151y", "1[\\u0150\\u0151]"},
        {u"[A-Z]+", "i", u"-aBc\u017f", "1[aBc]"},
        {u"\u00e0+", "i", u"\u00c0\u00e0\u00c1", "0[\\u00c0\\u00e0]"},
        {u".+", "", u"ab\u2029c", "0[ab]"},
        {u"x{2,3}", "", u"xxxxx", "0[xxx]"},
        {u"x{0,2}y", "", u"xxxy", "1[xxy]"},
        {u"\\s*$", "", u"a  ", "1[  ]"},
        {u"a+", "", u"", "no match"},
    };
    ExpectSearches(cases);
}

TEST(RegExpTest, CaptureRecordsSurviveCollectionsOnLongInputs) {
    std::u16string text;
    for (int i = 0; i < 3000; ++i) text += u"abc";
    EXPECT_EQ("0[" + Narrow(text) + "d]~~[c]", Search(u"(?:(a)|(b)|(c))*d", "", text + u"d"));
    // Lazy loops keep their reset captures in frames while they try to finish.
    EXPECT_EQ("0[" + Narrow(text) + "x][c][c]", Search(u"((a|b|c))*?x", "", text + u"x"));
    // Back-references read captures made thousands of records earlier.
    std::u16string doubled = u"q" + text + u"q" + text;
    EXPECT_EQ("0[" + Narrow(doubled) + "][" + Narrow(text) + "]", Search(u"q((?:a|b|c)*)q\\1", "", doubled));
}

int ThrownStatus(const std::u16string& pattern, const std::u16string& text, const MatchLimits& limits) {
    try {
        Search(pattern, "", text, 0, limits);
    } catch (int status) {
        return status;
    }
    return 0;
}

TEST(RegExpTest, PathologicalPatternsStopAtTheirLimits) {
    std::u16string text(40, u'a');
    MatchLimits limits;
    limits.max_steps = 2000000;
    // The text holds a b, which every match needs, after a c that stops the first tries.
    EXPECT_EQ(kStatusMatchTooComplex, ThrownStatus(u"(a*)*b", text + u"cb", limits));
    EXPECT_EQ(kStatusMatchTooComplex, ThrownStatus(u"(a|aa)+$", text + u"b", limits));
    // Iterations count as steps even where nothing backtracks.
    MatchLimits few_steps;
    few_steps.max_steps = 100000;
    EXPECT_EQ(kStatusMatchTooComplex, ThrownStatus(u"(?:){200000}", u"a", few_steps));
    EXPECT_EQ("0[]", Search(u"(?:){50000}", "", u"a", 0, few_steps));
    limits = MatchLimits();
    limits.max_frames = 10000;
    EXPECT_EQ(kStatusMatchTooComplex, ThrownStatus(u"(?:a|b)*", std::u16string(50000, u'a'), limits));
    // A greedy run of one character keeps a single frame however long it is.
    EXPECT_EQ("0[" + std::string(50000, 'a') + "]", Search(u"a*", "", std::u16string(50000, u'a'), 0, limits));
    // Within the limits the same shapes finish.
    EXPECT_EQ("0[aaaaab][aaaaa]", Search(u"(a*)*b", "", u"aaaaab"));
}

// Every allocation of a compile and of a search fails in turn; each run
// either finishes or throws -2, and the sanitizer sees no leak.
TEST(RegExpTest, EachAllocationCanFail) {
    std::u16string text;
    for (int i = 0; i < 400; ++i) text += u"ab";
    text += u"x";
    bool finished = false;
    for (int fail_at = 0; !finished && fail_at < 5000; ++fail_at) {
        CompiledPattern pattern;
        InitPattern(pattern);
        int status = 0;
        int pairs = 0;
        int* results = nullptr;
        {
            const testing::FailingAllocations failing(fail_at);
            try {
                if (CompilePattern(pattern, u"((a)|(b))*?[x-z]|(q)", nullptr, 1, 0) == 0)
                    pairs = ExecutePattern(pattern, text.c_str(), static_cast<int>(text.size()), 0, results);
            } catch (int thrown) {
                status = thrown;
            }
        }
        if (status == 0) {
            EXPECT_EQ(5, pairs);
            finished = true;
        } else {
            EXPECT_EQ(-2, status);
        }
        Deallocate(results);
        FreePattern(pattern);
    }
    EXPECT_TRUE(finished);
}

TEST(RegExpTest, OutOfMemoryIsThrownAndNothingLeaks) {
    CompiledPattern pattern;
    InitPattern(pattern);
    SetAllocationFailureHook([](std::size_t) { return true; });
    int status = 0;
    try {
        (void)CompilePattern(pattern, u"(a|b)+c", nullptr, 0, 0);
    } catch (int thrown) {
        status = thrown;
    }
    SetAllocationFailureHook(nullptr);
    EXPECT_EQ(-2, status);
    ASSERT_EQ(0, CompilePattern(pattern, u"(a|b)+c", nullptr, 0, 0));
    SetAllocationFailureHook([](std::size_t) { return true; });
    status = 0;
    int* results = nullptr;
    try {
        (void)ExecutePattern(pattern, u"abc", 3, 0, results);
    } catch (int thrown) {
        status = thrown;
    }
    SetAllocationFailureHook(nullptr);
    EXPECT_EQ(-2, status);
    EXPECT_EQ(nullptr, results);
    FreePattern(pattern);
}

// A search within the state's own frame chunk and record block allocates
// nothing; one that needs more still finishes and frees what it took.
TEST(RegExpTest, SmallSearchesAllocateNothing) {
    CompiledPattern pattern;
    InitPattern(pattern);
    ASSERT_EQ(0, CompilePattern(pattern, u"((a)|(b))*c", nullptr, 0, 0));
    int results[8] = {};
    SetAllocationFailureHook([](std::size_t) { return true; });
    const int pairs = ExecutePatternInto(pattern, u"xabac", 5, 0, results);
    SetAllocationFailureHook(nullptr);
    EXPECT_EQ(4, pairs);
    EXPECT_EQ(1, results[0]);
    EXPECT_EQ(4, results[1]);
    std::u16string text;
    for (int i = 0; i < 500; ++i) text += u"ab";
    EXPECT_EQ(4, ExecutePatternInto(pattern, (text + u"c").c_str(), 1001, 0, results));
    EXPECT_EQ(1000, results[1]);
    FreePattern(pattern);
}

}  // namespace
}  // namespace velka

namespace velka {
namespace {

TEST(RegExpMatcherTest, FailedSearchLeavesOnlyTheBottomFrame) {
    CompiledPattern pattern;
    InitPattern(pattern);
    ASSERT_EQ(0, CompilePattern(pattern, u"(a|b)*?(c+|d)\\1x", nullptr, 0, 0));
    const std::u16string text = u"abcabdcc";
    MatchState state(text.c_str(), static_cast<int>(text.size()), false, false, MatchLimits());
    for (int start = 0; start <= static_cast<int>(text.size()); ++start) {
        state.position = start;
        state.captures = nullptr;
        state.continuation = Continuation();
        RegExpMatcher(state, pattern.root);
        EXPECT_EQ(-1, state.result_position);
        EXPECT_EQ(kFrameBottom, state.Top()->kind);
        EXPECT_EQ(1, state.frame_count);
    }
    FreePattern(pattern);
}

// A match drops its frames at once when no lookahead waits below it, and
// unwinds them one by one when one does; either way the next search starts
// on the bottom frame alone, with the captures the frames below would give.
TEST(RegExpMatcherTest, MatchLeavesOnlyTheBottomFrame) {
    struct Case {
        const char16_t* pattern;
        std::u16string text;
        int end;
    };
    // 200 groups of (a|b) take frames over several chunks.
    std::u16string long_text(200, u'a');
    const Case cases[] = {
        {u"(?:(a|b)c)*d", u"acbcd", 5},
        {u"(?:(a|b))*$", long_text, 200},
        {u"(?=(a+))a*b\\1", u"aaab", -1},
        {u"x(?=(a|b)*c)\\w", u"xababc", 2},
        {u"(?!(a)b)a(a)", u"aa", 2},
    };
    for (const Case& c : cases) {
        CompiledPattern pattern;
        InitPattern(pattern);
        ASSERT_EQ(0, CompilePattern(pattern, c.pattern, nullptr, 0, 0)) << Narrow(c.pattern);
        MatchState state(c.text.c_str(), static_cast<int>(c.text.size()), false, false, MatchLimits());
        state.position = 0;
        state.captures = nullptr;
        state.continuation = Continuation();
        RegExpMatcher(state, pattern.root);
        EXPECT_EQ(c.end, state.result_position) << Narrow(c.pattern);
        EXPECT_EQ(kFrameBottom, state.Top()->kind) << Narrow(c.pattern);
        EXPECT_EQ(1, state.frame_count) << Narrow(c.pattern);
        EXPECT_EQ(0, state.lookaheads) << Narrow(c.pattern);
        FreePattern(pattern);
    }
    EXPECT_EQ("2[aba][a]", Search(u"(?=(a+))a*b\\1", "", u"aaaba"));
    EXPECT_EQ("0[xab][b]", Search(u"x(?=(a|b)*c)\\w\\w", "", u"xababc"));
    EXPECT_EQ("1[acbcd][b]", Search(u"(?:(a|b)c)*d", "", u"xacbcd"));
}

}  // namespace
}  // namespace velka
