/*
 * Checks the helpers that compare, split, search and unescape URLs. Comparisons and the extension
 * search only read their input. SplitUrl and the unescape functions work in the caller's buffer,
 * so those tests pass writable arrays. SplitUrl fills a UrlParts with pointers into that buffer,
 * steered by a mask of the wanted parts. Display unescaping also depends on a process-wide UTF-8
 * switch, which its test sets for each case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/containers/compare_url_keys.h"
#include "core/url/url_escapes.h"
#include "core/url/url_extension.h"
#include "core/url/url_keys.h"
#include "core/url/url_parts.h"

namespace velka {
namespace {

// Parts given as a start and a length are not terminated, so they are copied by length before
// comparing. A part that was not filled reads as "<null>".
std::string Part(const char* start, int length) {
    return start ? std::string(start, static_cast<std::size_t>(length)) : "<null>";
}

TEST(UrlKeys, NoCaseComparisonDecodesEveryEscape) {
    EXPECT_EQ(CompareUrlKeysNoCase("HTTP://A/%2Fb", "http://a//B"), 0);
    EXPECT_EQ(CompareUrlKeysNoCase("http://a/x", "http://a/y"), -1);
    // An escape without digits stays a plain "%", and 0x25 sorts below "b".
    EXPECT_EQ(CompareUrlKeysNoCase("a%", "ab"), -1);
    EXPECT_EQ(CompareUrlKeysNoCase("a%4", "ab"), 1);
    EXPECT_EQ(CompareUrlKeysNoCase("ab", "a"), 1);
    // Bytes compare as signed numbers: 0xE9 is below "a".
    EXPECT_EQ(CompareUrlKeysNoCase("%E9", "a"), -1);
}

TEST(UrlKeys, MatchIsAPrefixTestWithEscapesDecoded) {
    // The first key is the prefix: %7E decodes to "~", and the second key may go on after it. The
    // reverse, a first key longer than the second, does not match. Case counts here.
    EXPECT_TRUE(UrlKeysMatch("http://a/%7Euser", "http://a/~user/page"));
    EXPECT_TRUE(UrlKeysMatch("same", "same"));
    EXPECT_FALSE(UrlKeysMatch("http://A/", "http://a/"));
    EXPECT_FALSE(UrlKeysMatch("longer text", "longer"));
    EXPECT_TRUE(UrlKeysMatch("http://a/%4", "http://a/b"));
    EXPECT_FALSE(UrlKeysMatch("http://a/b", "http://a/%6"));
}

TEST(SplitUrl, FillsEveryPart) {
    // SplitUrl writes terminators into the text at the separators, so a literal would not do.
    // Path, parameters, query and fragment can therefore be read as C strings, whereas scheme,
    // user, password and host come with lengths.
    char text[] = "webcal://user:pw@host:8080/dir/file;p=1?q=2#frag";
    UrlParts parts;
    int all = 0x1FF & ~0x08;
    EXPECT_EQ(SplitUrl(text, &parts, all, 80), kUrlPath);
    EXPECT_EQ(Part(parts.scheme, parts.scheme_length), "webcal");
    EXPECT_EQ(Part(parts.user, parts.user_length), "user");
    EXPECT_EQ(Part(parts.password, parts.password_length), "pw");
    EXPECT_EQ(Part(parts.host, parts.host_length), "host");
    // The port in the URL wins over the default of 80 passed in.
    EXPECT_EQ(parts.port, 8080);
    EXPECT_STREQ(parts.path, "/dir/file");
    EXPECT_STREQ(parts.parameters, "p=1");
    EXPECT_STREQ(parts.query, "q=2");
    EXPECT_STREQ(parts.fragment, "frag");
}

TEST(SplitUrl, DefaultPortEscapesAndLeftoverSeparators) {
    UrlParts parts;
    char plain[] = "http://example.com/a?x";
    EXPECT_EQ(SplitUrl(plain, &parts, kUrlPort | kUrlPath | kUrlUser, 80), kUrlPath);
    EXPECT_EQ(Part(parts.host, parts.host_length), "example.com");
    // No port is written in the URL, so the default passed as the last argument is answered.
    EXPECT_EQ(parts.port, 80);
    EXPECT_STREQ(parts.path, "/a?x");  // the query was not cut off
    EXPECT_EQ(parts.user, nullptr);

    // The separators are recognized in escaped form as well: %3a ends the user name and %40 ends
    // the password.
    char escaped[] = "ftp://me%3asecret%40host:21";
    EXPECT_EQ(SplitUrl(escaped, &parts, kUrlUser | kUrlPassword | kUrlPort, 0), 0);
    EXPECT_EQ(Part(parts.user, parts.user_length), "me");
    EXPECT_EQ(Part(parts.password, parts.password_length), "secret");
    EXPECT_EQ(Part(parts.host, parts.host_length), "host");
    EXPECT_EQ(parts.port, 21);

    char no_path[] = "http://host#top";
    EXPECT_EQ(SplitUrl(no_path, &parts, kUrlPath, 0), kUrlPath);
    // Without a slash the path starts at the first separator after the host, and since no fragment
    // was asked for, the "#" stays in it.
    EXPECT_STREQ(parts.path, "#top");
    EXPECT_EQ(Part(parts.host, parts.host_length), "host");

    char with_port[] = "http://host:81";
    SplitUrl(with_port, &parts, 0, 0);
    // The port is cut from the host only when kUrlPort is requested.
    EXPECT_EQ(Part(parts.host, parts.host_length), "host:81");

    // With no "//" after the scheme there is no host, and the whole remainder is the path.
    char mail[] = "mailto:someone";
    EXPECT_EQ(SplitUrl(mail, &parts, kUrlScheme | kUrlPath, 0), kUrlPath);
    EXPECT_EQ(Part(parts.scheme, parts.scheme_length), "mailto");
    EXPECT_STREQ(parts.path, "someone");

    char relative[] = "no/scheme";
    // Text without a scheme is not split: the result is 0 and the buffer is unchanged.
    EXPECT_EQ(SplitUrl(relative, &parts, kUrlPath, 0), 0);
    EXPECT_STREQ(relative, "no/scheme");

    char authority[] = "proxy:3128";
    // kUrlAuthorityOnly accepts a bare host and port without a scheme, and the explicit 3128
    // replaces the default of 8080.
    EXPECT_EQ(SplitUrl(authority, &parts, kUrlAuthorityOnly | kUrlPort, 8080), 1);
    EXPECT_EQ(Part(parts.host, parts.host_length), "proxy");
    EXPECT_EQ(parts.port, 3128);
}

TEST(FindUrlExtension, LastDotOfTheLastSegment) {
    const char16_t* url = u"http://host/dir/a.tar.gz";
    // The answer points into the given URL just after the dot, so a query behind the extension
    // remains part of it. Dots in the host or in a directory name do not count.
    EXPECT_EQ(std::u16string(FindUrlExtension(url)), u"gz");
    const char16_t* query = u"http://host/a.tar.gz?x";
    EXPECT_EQ(std::u16string(FindUrlExtension(query)), u"gz?x");
    EXPECT_EQ(FindUrlExtension(u"http://host.com"), nullptr);
    EXPECT_EQ(FindUrlExtension(u"file.txt"), nullptr);
    EXPECT_EQ(std::u16string(FindUrlExtension(u"page.php?a=b.c")), u"php?a=b.c");
    EXPECT_EQ(FindUrlExtension(u"http://host/dir.d/file"), nullptr);
}

TEST(UrlEscapes, UnescapeKeepsControlsEscaped) {
    EXPECT_EQ(HexPairValue('4', 'a'), 0x4A);
    EXPECT_EQ(HexPairValue('g', '1'), 0);
    char text[] = "a%20b%0Ac%1Bd%4";
    int length = static_cast<int>(std::strlen(text));
    // %20 and %1B shrink to one byte each, while %0A and the cut-off %4 stay as written: 15 bytes
    // become 11.
    EXPECT_EQ(UnescapeUrl8(text, &length), 11);
    EXPECT_STREQ(text, "a b%0Ac\x1B" "d%4");
    char16_t wide[] = u"%E9%zz";
    length = 6;
    // %E9 becomes one unit, and %zz stays because its digits are not hexadecimal: 6 units become
    // 4.
    EXPECT_EQ(UnescapeUrl(wide, &length), 4);
    EXPECT_EQ(std::u16string(wide), u"\u00E9%zz");
}

TEST(UrlEscapes, DisplayDecodesUtf8AndStopsAtTheQuery) {
    struct Case {
        const char16_t* text;
        int mode;
        bool utf8;
        std::u16string expected;
    };
    // With UTF-8 on, escapes decode only as well-formed sequences; a broken lead byte, an overlong
    // form or a surrogate stays escaped. With it off, each byte becomes its own unit. Decoding
    // ends at the "?". Of the modes shown, 2 decodes line breaks, 1 keeps them, 3 keeps the
    // escaped space and slash but decodes "A" and "~", and 7 leaves %41 alone.
    const Case cases[] = {
        {u"/caf%C3%A9", 0, true, u"/caf\u00E9"},
        {u"/%C3%41", 0, true, u"/%C3A"},
        {u"/%C1%81", 0, true, u"/%C1%81"},
        {u"/%E2%82%AC", 0, true, u"/\u20AC"},
        {u"/%ED%A0%80", 0, true, u"/%ED%A0%80"},
        {u"/caf%C3%A9", 0, false, u"/caf\u00C3\u00A9"},
        {u"/a%20b?c%20d", 0, true, u"/a b?c%20d"},
        {u"/%0D%0A", 2, true, u"/\r\n"},
        {u"/%0D%0A", 1, true, u"/%0D%0A"},
        {u"/%20%41%2F%7E", 3, true, u"/%20A%2F~"},
        {u"/%41", 7, true, u"/%41"},
    };
    for (const Case& c : cases) {
        SetUtf8EscapeUrls(c.utf8);
        // Decoding happens in place, so each case works on a writable copy.
        std::u16string text(c.text);
        int length = static_cast<int>(text.size());
        int result = UnescapeUrlForDisplay(text.data(), &length, c.mode);
        EXPECT_EQ(result, length);
        // The string object keeps its old size after decoding, so only the first length units are
        // compared.
        EXPECT_EQ(text.substr(0, static_cast<std::size_t>(length)), c.expected)
            << "case " << (&c - cases);
    }
    // The switch outlives this test, so it is set back to on for whatever runs next.
    SetUtf8EscapeUrls(true);
}

TEST(UrlKeys, CompareUrlKeysKeepsReservedEscapesApart) {
    EXPECT_EQ(CompareUrlKeys("%41", "A"), 0);
    // A reserved character differs from its escape, since decoding it could change the URL's
    // structure. Such an escape is compared as written, so even the case of its hex digits counts.
    EXPECT_NE(CompareUrlKeys("%2F", "/"), 0);
    EXPECT_NE(CompareUrlKeys("%2f", "%2F"), 0);
}

}  // namespace
}  // namespace velka
