/*
 * Checks the matching of wide and byte text against keywords, with and without a length limit, and
 * then the plain equality tests. In the keyword matches only the text is folded, so the keyword
 * must already be in the expected case.
 */
#include "core/text/keyword_match.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

TEST(KeywordMatch, FoldsOnlyAsciiLettersOfTheText) {
    EXPECT_TRUE(UniMatchesKeyword(u"Content-Type", "CONTENT-TYPE"));
    EXPECT_FALSE(UniMatchesKeyword(u"Content", "CONTENT-TYPE"));
    EXPECT_FALSE(UniMatchesKeyword(u"\u00E9", "\xC9"));
    EXPECT_TRUE(UniMatchesKeyword(nullptr, ""));
    EXPECT_TRUE(UniMatchesKeywordN(u"Content-Type", "CONTENT-TYPE", 12));
    // The keyword ends after 7 characters while the text goes on, so a limit of 12 sees a mismatch
    // and a limit of 7 does not.
    EXPECT_FALSE(UniMatchesKeywordN(u"Content-Type", "CONTENT", 12));
    EXPECT_TRUE(UniMatchesKeywordN(u"Content-Type", "CONTENT", 7));
    EXPECT_TRUE(UniMatchesKeywordN(u"abc", "ABC", 10));
    EXPECT_FALSE(UniMatchesKeywordN(u"ab", "ABC", 10));
    EXPECT_TRUE(ByteMatchesUniKeywordN("charset=x", u"CHARSET", 7));
    EXPECT_TRUE(ByteMatchesKeywordN("http://", "HTTP", 4));
    EXPECT_FALSE(ByteMatchesKeywordN("HTTP", "http", 4));  // the keyword is not folded
    // A limit of 5 takes in the terminator after four letters.
    EXPECT_TRUE(UniMatchesUpperUniN(u"rect", u"RECT", 5));
    EXPECT_TRUE(UniMatchesLowerUniN(u"ReCT", u"rect", 5));
    EXPECT_FALSE(UniMatchesLowerUniN(u"rect", u"RECT", 5));
}

TEST(KeywordMatch, EqualityTests) {
    EXPECT_TRUE(UniEquals(u"same", u"same"));
    EXPECT_FALSE(UniEquals(u"same", u"Same"));
    EXPECT_FALSE(UniEquals(u"same", u"sam"));
    EXPECT_TRUE(UniEqualsByte(u"caf\u00E9", "caf\xE9"));
    EXPECT_FALSE(UniEqualsByte(u"cafe", "caf"));
    // Unlike the keyword matches, this comparison also folds accented letters.
    EXPECT_TRUE(UniCompareEqual(u"\u00C9T\u00C9", u"\u00E9t\u00E9"));
    EXPECT_FALSE(UniCompareEqual(u"a", u"b"));
}

}  // namespace
}  // namespace velka
