/*
 * Checks the functions that turn raw attribute text into stored text: decoding of character
 * references, folding and trimming of white space, and clean-up of URLs and names. The helpers
 * Decoded and Normalized hide the in-place calling style, in which a buffer is changed and a new
 * length comes back. The reference tests install a global conversion-table store for their
 * duration, while the white space and URL tests run without one.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/allocation.h"
#include "core/prefs/preference_store.h"
#include "doctree/text/attribute_text.h"
#include "doctree/text/character_references.h"
#include "doctree/text/url_text.h"
#include "encodings/tables/char_table_store.h"

namespace velka {
namespace {

// Appends a zero so that the buffer holds a terminator, but passes the length without it. Decoding
// works in place, so the text must end up no longer than it was, and the check on text[length]
// proves that the result is terminated again at its new end.
std::u16string Decoded(std::u16string text, ReferenceMode mode = ReferenceMode::kLenient, bool drop_tab = false,
                       bool nbsp = false) {
    text.push_back(0);
    const int length = DecodeCharacterReferences(text.data(), static_cast<int>(text.size()) - 1, mode, drop_tab, nbsp);
    EXPECT_EQ(text[length], 0);
    return text.substr(0, length);
}

// The real conversion-table store over the table file of the build, as the
// program installs it.
class CharacterReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CharTableStore::Create(store_, VELKA_BINARY_DIR "/chartables.bin"), 0);
        SetGlobalCharTableStore(store_);
    }
    void TearDown() override {
        // The global pointer goes first so that it never refers to a deleted store. GoogleTest
        // calls TearDown even after a failed SetUp, where store_ may still be null.
        SetGlobalCharTableStore(nullptr);
        delete store_;
    }
    CharTableStore* store_ = nullptr;
};

// A known name without a semicolon depends on the mode: strict decodes &amp but leaves &copy,
// lenient decodes both. Numbers from 128 to 159 read as windows-1252, so 150 gives U+2013. Zero,
// surrogates (55296 is 0xD800), values above 0x10FFFF and overflowing digits all give U+FFFD.
TEST_F(CharacterReferenceTest, Decoding) {
    struct Case {
        std::u16string in;
        ReferenceMode mode;
        std::u16string out;
    } cases[] = {
        {u"a&amp;b", ReferenceMode::kLenient, u"a&b"},
        {u"a&ampb", ReferenceMode::kLenient, u"a&ampb"},  // the whole run names no entity
        {u"&amp b", ReferenceMode::kStrict, u"& b"},
        {u"&AMP b", ReferenceMode::kStrict, u"& b"},
        {u"&copy 2", ReferenceMode::kStrict, u"&copy 2"},
        {u"&copy 2", ReferenceMode::kLenient, u"\u00a9 2"},
        {u"&COPY;", ReferenceMode::kStrict, u"\u00a9"},
        {u"&Copy;", ReferenceMode::kLenient, u"&Copy;"},
        {u"&apos;&hellip;&thetasym;", ReferenceMode::kLenient, u"'\u2026\u03d1"},
        {u"&#150;", ReferenceMode::kLenient, u"\u2013"},
        {u"&#x80;&#159;", ReferenceMode::kLenient, u"\u20ac\u0178"},
        {u"&#0;&#;x", ReferenceMode::kLenient, u"\ufffd\ufffdx"},
        {u"&#x1F600;", ReferenceMode::kLenient, u"\U0001F600"},
        {u"&#65", ReferenceMode::kLenient, u"A"},
        {u"&#x110000;", ReferenceMode::kLenient, u"\ufffd"},
        {u"&#55296;", ReferenceMode::kLenient, u"\ufffd"},
        {u"x&#", ReferenceMode::kLenient, u"x&#"},
        {u"&", ReferenceMode::kLenient, u"&"},
        {u"&;", ReferenceMode::kLenient, u"&;"},
        {u"&#99999999999999999999;", ReferenceMode::kLenient, u"\ufffd"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decoded(c.in, c.mode), c.out) << std::string(c.in.begin(), c.in.end());
    // With both flags set the decoded tab disappears and the no-break space becomes a plain space;
    // the next check shows that the defaults keep both.
    EXPECT_EQ(Decoded(u"a&#9;b&nbsp;c", ReferenceMode::kLenient, true, true), u"ab c");
    EXPECT_EQ(Decoded(u"a&#9;b&nbsp;c"), u"a\tb\u00a0c");
    EXPECT_EQ(LookupEntity(u"thetasym", 8), 0x3d1);
    // The whole run must match, so a known name with one more letter gives 0, the result for no
    // entity.
    EXPECT_EQ(LookupEntity(u"thetasyms", 9), 0);
}

TEST(AttributeTextTest, FoldingAndTrimming) {
    char16_t buffer[16];
    const std::u16string text = u"a  b";
    // The two spaces fold to one, which leaves three units, and one space is appended because the
    // text got shorter, so the length is 4.
    const int length = CollapseWhiteSpace(text.data(), 4, buffer, 4, false);
    EXPECT_EQ(std::u16string(buffer, length), u"a b ");
    EXPECT_EQ(CollapseWhiteSpace(u"a\tb", 3, buffer, 3, true), 3);
    EXPECT_EQ(std::u16string(buffer), u"a\tb");
    // A run folds to its first character: tab, newline and space become the tab alone. The last
    // argument asks for a terminator, which the next line relies on when it reads the buffer
    // without a length.
    EXPECT_EQ(CollapseWhiteSpace(u"a\t\n b", 5, buffer, 5, true), 4);
    EXPECT_EQ(std::u16string(buffer), u"a\tb ");
    std::u16string trimmed = u"  a\r\nb\tc  ";
    int trimmed_length = static_cast<int>(trimmed.size());
    // The length is passed by reference and shrinks with the text. The CR LF pair becomes a single
    // space, not two.
    TrimAttributeText(trimmed.data(), trimmed_length);
    EXPECT_EQ(std::u16string(trimmed.data(), trimmed_length), u"a b c");
    // The result is a new zero-terminated string that the caller must release with Deallocate.
    char16_t* made = MakeAttributeText(u"x &lt; y", 8, false, ReferenceMode::kStrict, true);
    EXPECT_EQ(std::u16string(made), u"x < y");
    Deallocate(made);
}

std::u16string Normalized(std::u16string text, const char* charset, int capacity = 200) {
    text.resize(capacity + 1);
    int length = 0;
    while (text[length]) ++length;
    NormalizeUrlText(text.data(), length, capacity, charset, true);
    return text.substr(0, length);
}

TEST(UrlTextTest, Normalisation) {
    EXPECT_EQ(Normalized(u"  http://a/b\n c\t ", nullptr), u"http://a/b c");
    EXPECT_EQ(Normalized(u"a.html?x=1&amp;y=2", nullptr), u"a.html?x=1&y=2");
    // Without a semicolon &copy stays, or a query parameter of that name would be damaged.
    EXPECT_EQ(Normalized(u"a.html?x=1&copy=2", nullptr), u"a.html?x=1&copy=2");
    // A yen sign in an iso-2022-jp document is a backslash.
    EXPECT_EQ(Normalized(u"dir\u00a5file", "ISO-2022-JP"), u"dir\\file");
    EXPECT_EQ(Normalized(u"a\u203eb", "iso-2022-jp"), u"a~b");
    // With "UTF8 Escape URLs" on (the default) only the query is escaped.
    EXPECT_EQ(Normalized(u"http://h/\u00e9?q=\u00e9", "utf-8"), u"http://h/\u00e9?q=%C3%A9");
    EXPECT_EQ(Normalized(u"http://h/x?q=\u00e9", "iso-8859-1"), u"http://h/x?q=%E9");
    // The question mark in a script URL starts no query, so nothing after it is escaped.
    EXPECT_EQ(Normalized(u"javascript:f('\u00e9?')", "utf-8"), u"javascript:f('\u00e9?')");
    // Escaping stops before the capacity.
    EXPECT_EQ(Normalized(u"a?\u00e9\u00e9\u00e9", "utf-8", 10), u"a?%C3%A9");
    // A name is trimmed but not escaped, even with a charset given. The returned string belongs to
    // the caller.
    char16_t* name = NormalizeNameText(u" #a\u00e9 ", 5, "utf-8", true);
    EXPECT_EQ(std::u16string(name), u"#a\u00e9");
    Deallocate(name);
}

}  // namespace
}  // namespace velka
