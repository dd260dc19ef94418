/*
 * Pins down how type and language text is sorted into 1 (JavaScript names), -1 (VBScript names) or
 * 0 (refused), and how a version number is read from text. Two tables of rows go through one
 * helper, which reports the index of a failing row. The last test calls the version parser
 * directly and checks both the returned position and the two numbers written through pointers.
 */
#include <gtest/gtest.h>

#include "dom/script/script_type.h"

namespace velka {
namespace {

struct TypeCase {
    const char16_t* type;
    const char16_t* language;
    int expected;
};

template <size_t N>
void ExpectTypes(const TypeCase (&cases)[N]) {
    for (const TypeCase& row : cases) {
        EXPECT_EQ(DetectScriptType(row.type, row.language), row.expected) << "row " << (&row - cases);
    }
}

TEST(ScriptTypeTest, TypeAttributeDecidesAlone) {
    // A version is accepted up to 1.5, so 1.5 and 1 give 1 while 1.6 and 2 give 0. A space after
    // the semicolon, a bare semicolon or another parameter refuses the type, and a good language
    // cannot rescue text/css.
    const TypeCase cases[] = {
        {u"text/javascript", nullptr, 1},
        {u"TEXT/X-JAVASCRIPT", nullptr, 1},
        {u"text/jscript", nullptr, 1},
        {u"text/ecmascript", nullptr, 1},
        {u"application/x-javascript", nullptr, 1},
        {u"text/vbscript", nullptr, -1},
        {u"text/x-vbscript;version=9.9", nullptr, -1},
        {u"text/javascript;version=1.5", nullptr, 1},
        {u"text/javascript;version=1.0;version=1.3", nullptr, 1},
        {u"text/javascript;version=1", nullptr, 1},
        {u"text/javascript", u"vbscript", 1},
        {u"text/javascript;version=1.6", nullptr, 0},
        {u"text/javascript;version=2", nullptr, 0},
        {u"text/javascript; version=1.5", nullptr, 0},
        {u"text/javascript;", nullptr, 0},
        {u"text/javascript;charset=x", nullptr, 0},
        {u"text/javascript;version=", nullptr, 0},
        {u"text/javascript;version=1.", nullptr, 0},
        {u"text/javascript1.2", nullptr, 0},
        {u"text/css", u"javascript", 0},
        {u"image/png", nullptr, 0},
        {u"text/", nullptr, 0},
    };
    ExpectTypes(cases);
}

TEST(ScriptTypeTest, LanguageAttributeDecidesWithoutAType) {
    // An empty type counts as a missing one. The version suffix is no plain ceiling: 1.6 and 12
    // give 0, yet 2.0 and X1.2 give 1.
    const TypeCase cases[] = {
        {nullptr, nullptr, 1},
        {u"", nullptr, 1},
        {u"", u"", 1},
        {u"", u"vbscript", -1},
        {nullptr, u"JavaScript1.5", 1},
        {nullptr, u"JavaScript1.6", 0},
        {nullptr, u"JavaScript", 1},
        {nullptr, u"JavaScript2.0", 1},
        {nullptr, u"JavaScriptX1.2", 1},
        {nullptr, u"JavaScript12", 0},
        {nullptr, u"JavaScript1.2;", 0},
        {nullptr, u"LiveScript", 1},
        {nullptr, u"jscript", 1},
        {nullptr, u"ECMAScript", 1},
        {nullptr, u"VBScript5", 0},
        {nullptr, u"Tcl", 0},
    };
    ExpectTypes(cases);
}

TEST(ScriptTypeTest, VersionEndsAtSemicolonOrEnd) {
    int major = -1;
    int minor = -1;
    const char16_t* text = u"1.5;rest";
    // The result points at the semicolon, three units in, not past it.
    EXPECT_EQ(ParseScriptVersion(text, &major, &minor), text + 3);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 5);
    text = u"12";
    EXPECT_EQ(ParseScriptVersion(text, &major, &minor), text + 2);
    EXPECT_EQ(major, 12);
    EXPECT_EQ(minor, 0);
    // Without a place for the minor number a fraction is refused, but a bare major number still
    // parses.
    EXPECT_EQ(ParseScriptVersion(u"1.5", &major, nullptr), nullptr);
    EXPECT_NE(ParseScriptVersion(u"3", &major, nullptr), nullptr);
    for (const char16_t* refused : {u"", u".5", u"1.", u"1.5x", u"1 ", u"x"}) {
        EXPECT_EQ(ParseScriptVersion(refused, &major, &minor), nullptr);
    }
    EXPECT_EQ(ParseScriptVersion(nullptr, &major, &minor), nullptr);
    // Long digit runs saturate instead of overflowing.
    EXPECT_NE(ParseScriptVersion(u"99999999999999999999", &major, &minor), nullptr);
    EXPECT_GT(major, 1);
}

}  // namespace
}  // namespace velka
