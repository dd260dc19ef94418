/*
 * Checks that a block of header text is split into names and values, that headers are found by
 * name, and that a value can be parsed into parameters. ParseHeaderBlock fills a linked list,
 * which Render turns into one string, so a wrong order or a surplus header shows in a single
 * comparison. Names found in a table of known names are replaced by the table's pointers, while
 * others keep their own text. Text that is borrowed rather than copied is changed in place and has
 * to outlive its list.
 */
#include <gtest/gtest.h>

#include <string>

#include "netbase/headers/header_parameter_list.h"
#include "netbase/headers/received_header_list.h"

namespace {

using namespace velka;

std::string Render(const ReceivedHeaderList& list) {
    std::string out;
    for (const ReceivedHeader* header = list.First(); header; header = header->Next()) {
        out += std::string("[") + (header->Name() ? header->Name() : "(null)") + "]";
        // A null value prints no "=", so the "[Empty]" case shows that nothing after the colon
        // gives a null value, not an empty string.
        out += header->Value() ? std::string("=[") + header->Value() + "]" : "";
        out += "\n";
    }
    return out;
}

TEST(ReceivedHeadersTest, SplitsHeaderBlocks) {
    struct Case {
        const char* text;
        const char* headers;
    };
    const Case cases[] = {
        {"Content-Type: text/html\r\nContent-Length: 12\r\n\r\n",
         "[Content-Type]=[text/html]\n[Content-Length]=[12]\n"},
        // Leading empty lines and a stray continuation before the first.
        {"\r\n\r\n  stray\r\nA: 1\n", "[A]=[1]\n"},
        // A continuation line belongs to the value above it.
        {"Set-Cookie: a=1;\r\n\tpath=/\r\nB: 2", "[Set-Cookie]=[a=1;\r\n\tpath=/]\n[B]=[2]\n"},
        // No colon: a name alone; a blank before the colon stays.
        {"NoColon\r\nName : v\r\nEmpty:\r\n", "[NoColon]\n[Name ]=[v]\n[Empty]\n"},
        {"", ""},
        {"\r\n\n", ""},
    };
    for (const Case& c : cases) {
        ReceivedHeaderList list;
        ASSERT_EQ(list.ParseHeaderBlock(c.text), 0);
        EXPECT_EQ(Render(list), c.headers) << c.text;
    }
}

TEST(ReceivedHeadersTest, InternsKnownNamesAndFindsRepeatedHeaders) {
    ReceivedHeaderList list;
    ASSERT_EQ(list.ParseHeaderBlock("content-length: 5\r\nSET-COOKIE: a\r\nX-Own: 1\r\nSet-Cookie: b\r\n"), 0);
    // Set after parsing, so the names already in the list have to be replaced as well.
    list.SetKnownNames(kKnownHttpHeaderNames, kKnownHttpHeaderCount);
    const ReceivedHeader* length = list.FindHeader("Content-Length");
    ASSERT_NE(length, nullptr);
    // Compares addresses, not text: "content-length" from the block now is the table's own entry.
    EXPECT_EQ(length->Name(), list.InternName("content-LENGTH"));
    EXPECT_STREQ(length->Value(), "5");
    const ReceivedHeader* cookie = list.FindHeader("Set-Cookie");
    ASSERT_NE(cookie, nullptr);
    EXPECT_STREQ(cookie->Value(), "a");
    // A null name continues the search for the name of the given header, here the second
    // Set-Cookie.
    const ReceivedHeader* second = list.FindHeader(nullptr, cookie);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->Value(), "b");
    EXPECT_EQ(list.FindHeader("Set-Cookie", second), nullptr);
    EXPECT_STREQ(list.FindHeader("x-own")->Value(), "1");
    // An empty name matches whatever header comes next.
    EXPECT_EQ(list.FindHeader("", cookie)->Name(), std::string("X-Own"));
    EXPECT_EQ(list.FindHeader("Age"), nullptr);
    EXPECT_EQ(list.InternName("Unknown"), nullptr);

    // Copies keep their values; known names stay the table's.
    ReceivedHeaderList copies;
    copies.SetKnownNames(kKnownHttpHeaderNames, kKnownHttpHeaderCount);
    for (const ReceivedHeader* header = list.First(); header; header = header->Next())
        ASSERT_EQ(copies.AddCopy(*header), 0);
    // Clearing the source first shows that the copies do not point into its memory.
    list.Clear();
    EXPECT_EQ(Render(copies), "[Content-Length]=[5]\n[Set-Cookie]=[a]\n[X-Own]=[1]\n[Set-Cookie]=[b]\n");
    ReceivedHeaderList taken;
    taken.TakeOver(copies);
    EXPECT_EQ(copies.First(), nullptr);
    EXPECT_STREQ(taken.FindHeader("X-OWN")->Value(), "1");
}

TEST(ReceivedHeadersTest, ParsesValuesIntoParameters) {
    ReceivedHeaderList list;
    ASSERT_EQ(list.ParseHeaderBlock("Content-Type: text/html; charset=\"utf-8\"\r\nEmpty:\r\n"), 0);
    ReceivedHeader* type = list.FindHeader("content-type");
    HeaderParameterList* parameters = type->GetParameters(nullptr, 0, 0x2A | HeaderParameterFlags::kTakeBuffer);
    ASSERT_NE(parameters, nullptr);
    EXPECT_STREQ(parameters->GetParameter("charset")->Value(), "utf-8");
    // The header's own value is untouched by the parse.
    EXPECT_STREQ(type->Value(), "text/html; charset=\"utf-8\"");
    // With a null value there is nothing to parse, and the answer is null, not an empty list;
    // callers have to check for it.
    EXPECT_EQ(list.FindHeader("Empty")->GetParameters(nullptr, 0, 0x2A), nullptr);
}

TEST(ReceivedHeadersTest, SplitsManyContinuationLinesInLinearTime) {
    std::string text = "X-Long: start";
    // No time is measured; work that grew with the square of the line count would show as a very
    // slow run.
    for (int i = 0; i < 100000; ++i) text += "\r\n continued";
    text += "\r\nNext: 1\r\n";
    ReceivedHeaderList list;
    ASSERT_EQ(list.ParseHeaderBlock(text.c_str()), 0);
    ASSERT_NE(list.FindHeader("Next"), nullptr);
    // "start" has 5 bytes, and each continuation 12: CR, LF, a blank and the 9 of "continued". The
    // line ends stay in the value.
    EXPECT_EQ(std::string(list.FindHeader("X-Long")->Value()).size(), 5u + 100000u * 12u);
}

TEST(ReceivedHeadersTest, WorksOnTheCallersText) {
    // A writable array, since the parse puts terminators into it. The value "1" starts at offset
    // 3, after "A", the colon and the blank.
    char text[] = "A: 1\r\nB: 2";
    {
        ReceivedHeaderList list;
        ASSERT_EQ(list.ParseHeaderBlock(text, ReceivedHeaderList::kBorrowText), 0);
        EXPECT_EQ(list.First()->Value(), text + 3);
    }
    // Read after the list is gone: the borrowed text is still there, and a terminator now stands
    // where the colon was.
    EXPECT_STREQ(text, "A");
}

}  // namespace
