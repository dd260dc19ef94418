/*
 * Checks how charset labels become canonical names. The alias table is examined first, for order,
 * normal form and coverage. The other tests then push single labels through the normaliser, the
 * lookup and the case-blind comparisons, including null, empty, overlong and unknown ones.
 */
#include "encodings/names/charset_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "encodings/names/charset_aliases.h"

namespace velka {
namespace {

TEST(CharsetAliasesTest, AreSortedNormalisedAndCoverEveryCanonicalName) {
    ASSERT_EQ(kCharsetAliasCount, 196u);
    std::set<std::string> canonical;
    for (std::size_t at = 0; at < kCharsetAliasCount; ++at) {
        const CharsetAlias& row = kCharsetAliases[at];
        if (at > 0) {
            // Strictly less, so a duplicate alias fails here as well as a misplaced one.
            EXPECT_LT(std::strcmp(kCharsetAliases[at - 1].alias, row.alias), 0) << row.alias;
        }
        // A key that the normaliser would change could never equal a normalised label, so each
        // alias must be its own normal form.
        EXPECT_STREQ(NormalizeCharsetName(row.alias), row.alias);
        canonical.insert(row.canonical);
    }
    EXPECT_EQ(canonical.size(), 54u);
    // Each canonical name is found through itself.
    for (const std::string& name : canonical) EXPECT_EQ(CanonicalCharsetName(name.c_str()), name) << name;
}

TEST(CharsetNamesTest, NormalisesLikeThisSystemsAliasTable) {
    struct Case {
        const char* name;
        const char* normalized;
    };
    // Hyphens, underscores, colons, spaces and quotes drop out, while a dot stays, as in
    // iso646.irv1991. X-SJIS loses its leading x and becomes sjis.
    const Case cases[] = {
        {"UTF-8", "utf8"},
        {"ISO_8859-1:1987", "iso885911987"},
        {"X-SJIS", "sjis"},
        {"\"x-mac 'roman'\"", "xmacroman"},  // only the very first character may be a dropped x
        {"ISO646.IRV:1991", "iso646.irv1991"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(NormalizeCharsetName(c.name), c.normalized) << c.name;
    EXPECT_EQ(NormalizeCharsetName(nullptr), nullptr);
}

TEST(CharsetNamesTest, KeepsAtMost2047Characters) {
    const std::string name(3000, 'A');
    EXPECT_EQ(std::strlen(NormalizeCharsetName(name.c_str())), 2047u);
    EXPECT_EQ(std::string(NormalizeCharsetName(name.c_str())), std::string(2047, 'a'));
}

TEST(CharsetNamesTest, FindsUtf8InEveryDisguise) {
    for (const char* name : {"UTF-8", "utf8", "Utf_8", "x-utf-8", "UTF-8 charset", "utf8CHARSET",
                             "UNICODE-1-1-UTF-8", "'utf-8'"}) {
        EXPECT_STREQ(CanonicalCharsetName(name), "utf-8") << name;
    }
    EXPECT_STREQ(CanonicalCharsetName("UNICODE-1-1-UTF-7"), "utf-7");
    EXPECT_STREQ(CanonicalCharsetName("csUnicode11UTF7"), "utf-7");
}

// Once normalised, ISO_8859-1:1987 is iso885911987 and ISO-8859-11 is iso885911, so one is a
// prefix of the other. A lookup that accepted prefixes would confuse them.
TEST(CharsetNamesTest, TellsTheLookAlikesApart) {
    EXPECT_STREQ(CanonicalCharsetName("ISO_8859-1:1987"), "iso-8859-1");
    EXPECT_STREQ(CanonicalCharsetName("ISO-8859-11"), "iso-8859-11");
    EXPECT_STREQ(CanonicalCharsetName("windows-874"), "iso-8859-11");
    EXPECT_STREQ(CanonicalCharsetName("Shift_JIS"), "shift_jis");
    EXPECT_STREQ(CanonicalCharsetName("GB2312"), "gbk");
}

TEST(CharsetNamesTest, UnknownNamesComeBackAsTheSamePointer) {
    const char* name = "x-klingon";
    // On two char pointers EXPECT_EQ compares addresses, not text, so this demands the caller's
    // own pointer back.
    EXPECT_EQ(CanonicalCharsetName(name), name);
    EXPECT_EQ(CanonicalCharsetName(nullptr), nullptr);
    const char* short_charset = "charset";  // exactly 7 characters: not cut
    EXPECT_EQ(CanonicalCharsetName(short_charset), short_charset);
}

TEST(CharsetNamesTest, ComparesWithoutRegardToAsciiCase) {
    EXPECT_TRUE(CharsetNameEquals("UTF-8", "utf-8"));
    EXPECT_FALSE(CharsetNameEquals("utf-8", "utf-8x"));
    EXPECT_TRUE(CharsetNameStartsWith("UTF-16LE", "utf-16"));
    // The name is shorter than the prefix here, so the comparison has to stop at the name's end
    // and answer false.
    EXPECT_FALSE(CharsetNameStartsWith("utf-1", "utf-16"));
}

}  // namespace
}  // namespace velka
