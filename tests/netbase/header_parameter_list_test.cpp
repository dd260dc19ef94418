#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/allocation.h"
#include "netbase/headers/header_parameter_list.h"

namespace {

using namespace velka;

// The items as "name=value" (or "name" without a value), joined by "|";
// extended parameters add "[charset'language]".
std::string Render(const HeaderParameterList& list) {
    std::string out;
    for (const HeaderParameter* item = list.First(); item; item = item->Next()) {
        if (!out.empty()) out += "|";
        out += item->Name() ? item->Name() : "(null)";
        if (item->HasValue()) out += std::string("=") + (item->Value() ? item->Value() : "(null)");
        if (item->GetCharset() || item->GetLanguage()) {
            out += std::string("[") + (item->GetCharset() ? item->GetCharset() : "") + "'" +
                   (item->GetLanguage() ? item->GetLanguage() : "") + "]";
        }
    }
    return out;
}

std::string Parse(const std::string& text, int flags) {
    HeaderParameterList list;
    EXPECT_EQ(list.Parse(text.c_str(), flags), 0) << text;
    return Render(list);
}

TEST(HeaderParameterListTest, ParsesByTheFlags) {
    struct Case {
        const char* text;
        int flags;
        const char* items;
    };
    const Case cases[] = {
        // A bare name, an empty value and an unquoted quoted value.
        {"a, b=, c=\"d\"", 0x9, "a|b=|c=d"},
        // Blanks around "=": lenient, or an item with an empty name.
        {"name = \"value\"", 0x2A, "name=value"},
        {"name = \"value\"", 0xA, "name|=value"},
        // Escapes stay unless extended parameters are decoded.
        {"a=\"x\\\"y\"; b=2", 0xA, "a=x\\\"y|b=2"},
        {"a=\"x\\\"y\"; b=2", 0x102A, "a=x\"y|b=2"},
        // A quoted string without its end: the items before it stay.
        {"a=1; b=\"xyz", 0x2A, "a=1"},
        {"a=1; b\"c=2", 0x2, "a=1"},
        {"a=1; b=c\"d", 0x2, "a=1"},
        // A challenge: the scheme, then its parameters.
        {"Digest realm=\"x y\", nonce=\"n\"", 0x49, "Digest|realm=x y|nonce=n"},
        {"Basic", 0x49, "Basic"},
        // Three names split by blank and semicolon, without flag 4.
        {"a b;c", 0x2, "a|b|c"},
        // Quotes kept without flag 8; text after a closing quote ignored.
        {"a=\"q\"x; b=1", 0x2, "a=\"q\"|b=1"},
        {"a=\"q\"x; b=1", 0xA, "a=q|b=1"},
        // Lenient values run to the end of the item, trailing blanks cut.
        {"max-age = 10 20  ; private", 0x22, "max-age=10 20|private"},
        {"a=1 junk;b=2", 0x2, "a=1|b=2"},
        // Value only: every token stands alone.
        {"gzip, deflate;x", 0x13, "gzip|deflate|x"},
        // A final backslash-quote still closes the string.
        {"a=\"x\\\"", 0xA, "a=x\\"},
        {"", 0x2, ""},
        {" ;; , ", 0x3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.text, c.flags), c.items) << c.text << " flags " << c.flags;
}

TEST(HeaderParameterListTest, AssemblesExtendedParameters) {
    struct Case {
        const char* text;
        const char* items;
    };
    const Case cases[] = {
        {"attachment; title*0*=us-ascii'en'This%20is%20; title*1=\"\\\"quoted\\\"\"",
         "attachment|title=This is \"quoted\"[us-ascii'en]"},
        // Sections out of order assemble in order; a gap ends the value.
        {"title*1=\"b\"; title*0=\"a\"", "title=ab"},
        {"title*0=a; title*2=c", "title=a"},
        {"name*=utf-8'de'%C3%A4rger.txt; size=3", "name=\xC3\xA4rger.txt[utf-8'de]|size=3"},
        // Without the apostrophes the value ends before the section.
        {"name*=abc", "name="},
        // Little-endian 16-bit units become UTF-8.
        {"f*=utf-16''%41%42%E4%20", "f=\xE4\x89\x81\xE2\x83\xA4[utf-8']"},
        // A repeated section starts a parameter of its own.
        {"t*0=a; t*0=b; t*1=c", "t=ac|t=b"},
        // Section numbers of 32 bits and beyond.
        {"a*4294967295=x; a*0=y", "a=y"},
        {"a*4294967296=x", "a*4294967296=x"},
        // An encoded section that is quoted ends the value.
        {"a*0=x; a*1*=\"y\"", "a=x"},
        {"plain=\"v\"", "plain=v"},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.text, 0x102A), c.items) << c.text;
}

TEST(HeaderParameterListTest, AssemblesManySectionsInLinearTime) {
    std::string text;
    constexpr int kSections = 100000;
    for (int i = kSections - 1; i >= 0; --i) text += "p*" + std::to_string(i) + "=x;";
    HeaderParameterList list;
    ASSERT_EQ(list.Parse(text.c_str(), 0x102A), 0);
    ASSERT_NE(list.First(), nullptr);
    EXPECT_EQ(list.First()->Next(), nullptr);
    EXPECT_EQ(list.First()->ValueLength(), kSections);
}

TEST(HeaderParameterListTest, FindsParametersByRuleAndKnownNames) {
    static const char* const kKnown[] = {"height", "left", "location", "scrollbars", "top", "width"};
    HeaderParameterList list(kKnown, 6);
    ASSERT_EQ(list.Parse("WIDTH, top=1, width=20, Other", 0x21), 0);
    const HeaderParameter* width = list.GetParameter("width", HeaderParameterList::kWithValue);
    ASSERT_NE(width, nullptr);
    EXPECT_STREQ(width->Value(), "20");
    // The known name is found by its entry, whatever the rule.
    const HeaderParameter* interned = list.GetParameter("Width", HeaderParameterList::kWithValue, nullptr, true);
    ASSERT_NE(interned, nullptr);
    EXPECT_EQ(interned->Name(), kKnown[5]);
    EXPECT_FALSE(interned->HasValue());
    EXPECT_EQ(list.GetParameter(nullptr, 0, interned), width);
    EXPECT_EQ(list.GetParameter("", 0, interned)->Name(), kKnown[4]);
    EXPECT_EQ(list.GetParameter("other", HeaderParameterList::kWithoutValue)->Name(), std::string("Other"));
    EXPECT_EQ(list.GetParameter("other", HeaderParameterList::kWithValue), nullptr);
    EXPECT_EQ(list.GetParameter("top", 7), nullptr);
    EXPECT_EQ(FindKnownName(kKnown, 6, "SCROLLBARS"), kKnown[3]);
    EXPECT_EQ(FindKnownName(kKnown, 6, "menubar"), nullptr);
}

TEST(HeaderParameterListTest, ParsesTheCallersBufferInPlace) {
    char borrowed[] = "a=1;b";
    HeaderParameterList list;
    ASSERT_EQ(list.Parse(borrowed, HeaderParameterList::kSplitAtSemicolon | HeaderParameterList::kBorrowBuffer), 0);
    EXPECT_EQ(list.First()->Value(), borrowed + 2);
    auto* owned = static_cast<char*>(AllocateOrThrow(4));
    std::memcpy(owned, "x=y", 4);
    ASSERT_EQ(list.Parse(owned, HeaderParameterList::kTakeBuffer), 0);
    EXPECT_EQ(Render(list), "x=y");
    ASSERT_EQ(list.Parse(static_cast<const char*>(nullptr), 0), 0);
    EXPECT_EQ(list.First(), nullptr);
}

TEST(WideHeaderParameterListTest, ParsesFileNameLists) {
    WideHeaderParameterList list;
    ASSERT_EQ(list.Parse(u"a.txt, \"b c.txt\"; d.txt", 0x1F), 0);
    std::u16string names;
    for (const WideHeaderParameter* item = list.First(); item; item = item->Next()) {
        EXPECT_FALSE(item->HasValue());
        EXPECT_EQ(item->Name(), item->Value());
        names += std::u16string(item->Name()) + u"|";
    }
    EXPECT_EQ(names, u"a.txt|b c.txt|d.txt|");
    // No escapes in 16-bit text; lenient blanks after "=" include line ends.
    ASSERT_EQ(list.Parse(u"a = \r\n\"x\\\"; b", 0x2A), 0);
    ASSERT_NE(list.First(), nullptr);
    EXPECT_EQ(std::u16string(list.First()->Value()), u"x\\");
    EXPECT_EQ(std::u16string(list.First()->Next()->Name()), u"b");
}

}  // namespace
