#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/status.h"
#include "netbase/headers/extended_parameter_list.h"
#include "netbase/headers/outgoing_header_list.h"

namespace {

using namespace velka;

std::string Written(const OutgoingHeaderList& list) {
    std::string out(list.GetLength(), '\0');
    char* end = list.Write(out.data());
    EXPECT_EQ(static_cast<std::size_t>(end - out.data()), out.size());
    return out;
}

std::string ParameterText(const char* value, bool quote) {
    OutgoingHeaderList list;
    list.AddHeaderParameter("X", "p", value, quote);
    return Written(list);
}

TEST(OutgoingHeaderListTest, ValuesAreCutAndQuoted) {
    struct Case {
        const char* value;
        bool quote;
        const char* written;
    };
    const Case cases[] = {
        {"plain", false, "X: p=plain\r\n"},
        {"plain", true, "X: p=\"plain\"\r\n"},
        // An empty line and what follows it never reach the header.
        {"first\r\n\r\nsecond", false, "X: p=first\r\n"},
        {"first\r\n\r\nsecond", true, "X: p=\"first\"\r\n"},
        {"first\n\nsecond", false, "X: p=first\r\n"},
        // Line ends at the ends go; a leading fold stays.
        {"\r\nvalue\r\n", false, "X: p=value\r\n"},
        {"\r\n folded", false, "X: p=\r\n folded\r\n"},
        // A line end inside becomes a fold, so no header line is injected.
        {"a\r\nInjected: 1", false, "X: p=a\r\n Injected: 1\r\n"},
        {"a\nb", true, "X: p=\"a\n b\"\r\n"},
        // Backslashes and quotation marks are escaped.
        {"a\\b\"c", true, "X: p=\"a\\\\b\\\"c\"\r\n"},
        // A quoted string stays as it is; one with an inner mark is
        // requoted with the mark escaped.
        {"\"done\"", true, "X: p=\"done\"\r\n"},
        {"\"in\"side\"", true, "X: p=\"in\\\"side\"\r\n"},
        {"\"open", true, "X: p=\"\\\"open\"\r\n"},
        {"", true, "X: p=\"\"\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParameterText(c.value, c.quote), c.written) << c.value;
}

TEST(OutgoingHeaderListTest, HeadersKeepTheirPositionsAndSeparators) {
    OutgoingHeaderList list;
    list.AddHeader("A");
    list.AddHeader("B");
    list.AddHeader("C", HeaderPosition::kAfter, HeaderSeparator::kComma, "A");
    list.AddHeader("First", HeaderPosition::kFirst);
    list.AddHeader("BeforeB", HeaderPosition::kBefore, HeaderSeparator::kSemicolon, "b");
    list.AddHeader("Missing", HeaderPosition::kBefore, HeaderSeparator::kSemicolon, "none");
    std::string order;
    for (OutgoingHeader* header = list.FirstHeader(); header; header = header->NextHeader())
        order += std::string(header->Name()) + " ";
    EXPECT_EQ(order, "Missing First A C BeforeB B ");
    // Headers without values write nothing.
    EXPECT_EQ(Written(list), "");

    list.AddHeaderValue("a", "one");
    list.AddHeaderParameter("A", "q", "1", false);
    list.AddHeaderValue("C", "x");
    list.AddHeaderValue("C", "y");
    // Without a name the values alone make the line.
    list.AddHeader("", HeaderPosition::kLast, HeaderSeparator::kFold)->AddValue("bare");
    list.FindHeader("")  // empty names are never found
        ? ADD_FAILURE()
        : (void)0;
    list.AddHeaderValue("New", "appended");
    EXPECT_EQ(Written(list), "A: one; q=1\r\nC: x, y\r\nbare\r\nNew: appended\r\n");

    const char* names[] = {"Content-Disposition", "New", "Content-Type", nullptr};
    list.AddHeaders(names);
    list.AddHeaderValue("Content-Type", "text/plain");
    list.AddHeaderValue("Content-Disposition", "form-data");
    EXPECT_EQ(Written(list),
              "A: one; q=1\r\nC: x, y\r\nbare\r\nNew: appended\r\nContent-Disposition: form-data\r\n"
              "Content-Type: text/plain\r\n");
}

TEST(OutgoingHeaderListTest, ListSeparatorsFollowNonEmptyChildren) {
    struct Case {
        HeaderSeparator separator;
        const char* written;
    };
    const Case cases[] = {
        {HeaderSeparator::kBlank, "X: a b\r\n"},        {HeaderSeparator::kFold, "X: a\r\n b\r\n"},
        {HeaderSeparator::kComma, "X: a, b\r\n"},       {HeaderSeparator::kSemicolon, "X: a; b\r\n"},
        {HeaderSeparator::kCommaFold, "X: a,\r\n b\r\n"}, {HeaderSeparator::kSemicolonFold, "X: a;\r\n b\r\n"},
    };
    for (const Case& c : cases) {
        OutgoingHeaderList list;
        OutgoingHeader* header = list.AddHeader("X", HeaderPosition::kLast, c.separator);
        header->AddValue("a");
        header->AddValue("");
        header->AddValue("b");
        EXPECT_EQ(Written(list), c.written);
    }
    // An empty child at the end leaves the separator before it.
    OutgoingHeaderList list;
    list.AddHeaderValue("X", "a");
    list.AddHeaderValue("X", "");
    EXPECT_EQ(Written(list), "X: a; \r\n");
}

std::string Sections(const char* value, const char* charset) {
    OutgoingHeaderList list;
    auto* parameter = new ExtendedParameterList;
    parameter->AddEncodedParameter("filename", value, static_cast<int>(std::strlen(value)), charset);
    list.AddHeaderValue("Content-Disposition", "form-data");
    list.AddHeaderElement("Content-Disposition", parameter);
    std::string text = Written(list);
    return text.substr(std::strlen("Content-Disposition: form-data; "),
                       text.size() - std::strlen("Content-Disposition: form-data; ") - 2);
}

TEST(OutgoingHeaderListTest, ParametersTakeTheFormTheirBytesNeed) {
    const std::string sixty_one(61, 'a');
    const std::string hundred(100, ' ');
    struct Case {
        std::string value;
        const char* charset;
        std::string written;
    };
    const Case cases[] = {
        {"report.txt", "UTF-8", "filename=report.txt"},
        {"report.txt", "us-ascii", "filename=report.txt"},
        {"report.txt", "ISO-8859-1", "filename*=ISO-8859-1''report.txt"},
        {"my report.txt", "UTF-8", "filename=\"my report.txt\""},
        {"caf\xE9.txt", "ISO-8859-1", "filename*=ISO-8859-1''caf%E9.txt"},
        {"caf\xC3\xA9 1.txt", "utf-8", "filename*=utf-8''caf%C3%A9%201.txt"},
        // 61 plain bytes: 33 bytes fill the first section's 40 characters.
        {sixty_one, "UTF-8",
         "filename*0*=UTF-8''" + std::string(33, 'a') + ";\r\n filename*1*=" + std::string(28, 'a')},
        // 100 bytes that need quotes: 40, 40 and the last 20.
        {hundred, "UTF-8",
         "filename*0=\"" + std::string(40, ' ') + "\";\r\n filename*1=\"" + std::string(40, ' ') +
             "\";\r\n filename*2=\"" + std::string(20, ' ') + "\""},
        // A section may end at 42 characters with an escape.
        {std::string(36, 'b') + "\xFF" + "c", "x", "filename*0*=x''" + std::string(36, 'b') + "%FF;\r\n filename*1*=c"},
    };
    for (const Case& c : cases) EXPECT_EQ(Sections(c.value.c_str(), c.charset), c.written) << c.value;
    // An empty value in the encoded form adds nothing.
    EXPECT_EQ(Sections("", "ISO-8859-1"), "");
}

TEST(OutgoingHeaderListTest, WideParametersAreEncodedInTheirCharset) {
    OutgoingHeaderList list;
    list.AddHeaderValue("Content-Disposition", "form-data");
    list.AddHeaderParameter2231("Content-Disposition", "filename", u"caf\u00E9.txt", "iso-8859-1");
    list.AddHeaderParameter2231("Content-Disposition", "a", u"\u00E9", "utf-16");
    list.AddHeaderParameter2231("Content-Disposition", "b", u"plain", nullptr);
    EXPECT_EQ(Written(list),
              "Content-Disposition: form-data; filename*=iso-8859-1''caf%E9.txt; a*=utf-8''%C3%A9; b=plain\r\n");
}

TEST(OutgoingHeaderListTest, OverlongNamesThrow) {
    const std::string name(2029, 'n');
    ExtendedParameterList parameter;
    int status = 0;
    try {
        parameter.AddEncodedParameter(name.c_str(), "a b", 3, "utf-8");
    } catch (int thrown) {
        status = thrown;
    }
    EXPECT_EQ(status, kStatusOutOfRange);
    status = 0;
    try {
        parameter.AddEncodedParameter("n", "\xE9", 1, name.c_str());
    } catch (int thrown) {
        status = thrown;
    }
    EXPECT_EQ(status, kStatusOutOfRange);
    // The plain form needs no check.
    parameter.AddEncodedParameter(std::string(2028, 'n').c_str(), "a b", 3, "utf-8");
}

TEST(OutgoingHeaderListTest, HeaderBlocksAreTakenOver) {
    struct Case {
        std::string text;
        bool complete;
        HeaderExclusion exclusion;
        std::size_t answer;
        const char* written;
    };
    const Case cases[] = {
        // A custom line of 9 bytes, an Authorization line of 17 bytes, the
        // empty line and a body.
        {"X-Mine:1\nAuthorization: b\n\nbody", false, HeaderExclusion::kTransport, 27, "X-Mine: 1\r\n"},
        {"X-Mine:1\nAuthorization: b\n\nbody", false, HeaderExclusion::kNone, 27,
         "X-Mine: 1\r\nAuthorization: b\r\n"},
        {"Content-Type: a/b\r\nTE: x\r\n\r\nbody", false, HeaderExclusion::kTransportAndType, 28, ""},
        {"Content-Type: a/b\r\nBcc: x\r\n\r\nbody", true, HeaderExclusion::kBcc, 28, "Content-Type: a/b\r\n"},
        // Not ended: nothing is taken unless the block counts as complete.
        {"A: 1\r\nB: 2", false, HeaderExclusion::kNone, 11, ""},
        {"A: 1\r\nB: 2", true, HeaderExclusion::kNone, 11, "A: 1\r\nB: 2\r\n"},
        // A continuation line stays with its header.
        {"A: 1\r\n 2\r\n\r\n", false, HeaderExclusion::kNone, 12, "A: 1\r\n 2\r\n"},
        // Control bytes: not a header block.
        {std::string("A: 1\0\r\n\r\n", 9), false, HeaderExclusion::kNone, 0, ""},
        // The last byte is an LF: the answer stays inside the text.
        {"A: 1\n", false, HeaderExclusion::kNone, 5, "A: 1\r\n"},
    };
    for (const Case& c : cases) {
        OutgoingHeaderList list;
        EXPECT_EQ(list.ParseHeaderBlock(c.text.data(), c.text.size(), c.complete, c.exclusion), c.answer) << c.text;
        EXPECT_EQ(Written(list), c.written) << c.text;
    }
    const KeywordRow extra[] = {{nullptr, 0}, {"X-Drop", 1}, {"X-Keep", 0}};
    OutgoingHeaderList list;
    const std::string text = "X-Drop: 1\nX-Keep: 2\nX-Other: 3\n\n";
    EXPECT_EQ(list.ParseHeaderBlock(text.data(), text.size(), false, HeaderExclusion::kNone, extra, 3), text.size());
    EXPECT_EQ(Written(list), "X-Keep: 2\r\nX-Other: 3\r\n");
}

}  // namespace
