/*
 * Feeds text to the URL manager and compares the resulting names, types, hosts, ports and
 * fragments with literal expectations. The fixture creates a manager before each test body and
 * deletes it afterwards, so handles kept as locals are gone before their manager is. Get and
 * Relative go through a handle, and Text joins the record's name with the fragment held by that
 * handle. Parse skips the handle and gives the normalised text, or "!" and the status on failure.
 * Table-driven tests put the failing input in the message, because the loops carry on after a
 * mismatch.
 */
#include <gtest/gtest.h>

#include "core/url/url_escapes.h"
#include "url_test_support.h"
#include "url/names/url_type.h"

namespace velka {
namespace {

using testing::UrlManagerTest;

struct ReferenceCase {
    const char* reference;
    const char* expected;
};

// RFC 3986 section 5.4, resolved against "http://a/b/c/d;p?q" through the
// handle lookup (the fragment goes into the handle and is printed behind
// "#"). Where this system differs from the RFC the row says why:
// - "g:h" names the unknown scheme "g", whose text is kept whole;
// - "//g" gets the "/" that every http host is given ("http://g/");
// - "http:g" drops "http:" against an http base, as the RFC allows for
//   backward compatibility;
// - ".." and "../" segments that would climb above the host are dropped,
//   so the abnormal examples agree with the RFC.
const ReferenceCase kRfc3986Examples[] = {
    {"g:h", "g:h"},
    {"g", "http://a/b/c/g"},
    {"./g", "http://a/b/c/g"},
    {"g/", "http://a/b/c/g/"},
    {"/g", "http://a/g"},
    {"//g", "http://g/"},
    {"?y", "http://a/b/c/d;p?y"},
    {"g?y", "http://a/b/c/g?y"},
    {"#s", "http://a/b/c/d;p?q#s"},
    {"g#s", "http://a/b/c/g#s"},
    {"g?y#s", "http://a/b/c/g?y#s"},
    {";x", "http://a/b/c/;x"},
    {"g;x", "http://a/b/c/g;x"},
    {"g;x?y#s", "http://a/b/c/g;x?y#s"},
    {"", "http://a/b/c/d;p?q"},
    {".", "http://a/b/c/"},
    {"./", "http://a/b/c/"},
    {"..", "http://a/b/"},
    {"../", "http://a/b/"},
    {"../g", "http://a/b/g"},
    {"../..", "http://a/"},
    {"../../", "http://a/"},
    {"../../g", "http://a/g"},
    // Abnormal examples (section 5.4.2).
    {"../../../g", "http://a/g"},
    {"../../../../g", "http://a/g"},
    {"/./g", "http://a/g"},
    {"/../g", "http://a/g"},
    {"g.", "http://a/b/c/g."},
    {".g", "http://a/b/c/.g"},
    {"g..", "http://a/b/c/g.."},
    {"..g", "http://a/b/c/..g"},
    {"./../g", "http://a/b/g"},
    {"./g/.", "http://a/b/c/g/"},
    {"g/./h", "http://a/b/c/g/h"},
    {"g/../h", "http://a/b/c/h"},
    {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
    {"g;x=1/../y", "http://a/b/c/y"},
    {"g?y/./x", "http://a/b/c/g?y/./x"},
    {"g?y/../x", "http://a/b/c/g?y/../x"},
    {"g#s/./x", "http://a/b/c/g#s/./x"},
    {"g#s/../x", "http://a/b/c/g#s/../x"},
    {"http:g", "http://a/b/c/g"},
};

TEST_F(UrlManagerTest, ResolvesTheReferenceExamplesOfRfc3986) {
    UrlHandle base = Get("http://a/b/c/d;p?q");
    // Every row depends on this base, so a wrong one ends the test here instead of failing the
    // whole table.
    ASSERT_EQ(Text(base), "http://a/b/c/d;p?q");
    for (const ReferenceCase& c : kRfc3986Examples) {
        EXPECT_EQ(Text(Relative(base, c.reference)), c.expected) << "reference \"" << c.reference << "\"";
    }
}

// Resolution and normalisation cases of this system's own rules.
TEST_F(UrlManagerTest, ResolvesAndNormalisesAgainstAnHttpBase) {
    // The base has a directory, a last segment and a query, so each kind of reference replaces a
    // different part: "b" drops "c?q", "?x" drops only "?q", and "/x" drops the whole path.
    UrlHandle base = Get("http://h.test/a/c?q");
    // White space is handled in steps: outer blanks go, line breaks vanish, and remaining blanks
    // are escaped. So "b \n c" keeps two blanks and gives "b%20%20c". Escaped dots count as dot
    // segments, yet "%41" is not decoded to "A". "https:x" does not share the base's scheme and
    // has no slashes, so it resolves as a plain path segment.
    const ReferenceCase cases[] = {
        {"b", "http://h.test/a/b"},
        {"?x", "http://h.test/a/c?x"},
        {"/x", "http://h.test/x"},
        {"//o/p", "http://o/p"},
        {"", "http://h.test/a/c?q"},
        {"../../../x", "http://h.test/x"},
        {"  b\r\nc  ", "http://h.test/a/bc"},
        {"b \n c", "http://h.test/a/b%20%20c"},
        {"HTTP://WWW.Example.COM", "http://www.example.com/"},
        {"http://EX.test/Path?Query", "http://ex.test/Path?Query"},
        {"http://h.test:80/", "http://h.test:80/"},
        {"http://h.test/a/./b/../c?x/./y", "http://h.test/a/c?x/./y"},
        {"http://h.test/a b", "http://h.test/a%20b"},
        {"http://h.test/%41", "http://h.test/%41"},
        {"http://h.test/%2e%2E/x/%2e/y", "http://h.test/x/y"},
        {"http://user:pw@H.test/", "http://user:pw@h.test/"},
        {"http://h.test?x", "http://h.test/?x"},
        {"https:x", "http://h.test/a/https:x"},
        {"mailto:Some.One@Example.COM", "mailto:Some.One@Example.COM"},
        {"news://News.test", "news://news.test"},
        {"file:///C|/dir/../f.txt", "file:///C|/f.txt"},
        {"data:text/plain,a b/./c", "data:text/plain,a%20b/c"},
    };
    for (const ReferenceCase& c : cases) {
        EXPECT_EQ(Text(Relative(base, c.reference)), c.expected) << "reference \"" << c.reference << "\"";
    }
}

TEST_F(UrlManagerTest, JavascriptTextsKeepEverythingButOuterWhiteSpaceAndLineBreaks) {
    // The script contains a "#", a "/./" and inner blanks, each of which would be split off,
    // collapsed or escaped in an http URL.
    UrlHandle url = Get("  javascript:f('a b#c', \"/./x\")\n;  ");
    EXPECT_EQ(url.Record()->Name().GetType(), kUrlTypeJavascript);
    EXPECT_EQ(Text(url), "javascript:f('a b#c', \"/./x\");");
    EXPECT_EQ(url.GetFragmentName(), nullptr);
    UrlHandle upper = Get("JavaScript:go()#top");
    EXPECT_EQ(Text(upper), "javascript:go()#top");
    // "#top" is still part of the record's name, so the handle must not hold it as a fragment as
    // well.
    EXPECT_EQ(upper.GetFragmentName(), nullptr);
}

TEST_F(UrlManagerTest, RelativeTextsAgainstBasesThatResolveNothingStayAsTheyAre) {
    for (const char* base_text : {"javascript:x()", "data:,abc", "velka:about", "about:blank"}) {
        UrlHandle base = Get(base_text);
        EXPECT_EQ(Text(Relative(base, "page.html")), "page.html") << base_text;
        // The temporary handle lives until the end of the full expression, which keeps its record
        // valid while the type is read.
        EXPECT_EQ(Relative(base, "page.html").Record()->Name().GetType(), kUrlTypeUnknown) << base_text;
    }
    EXPECT_EQ(Text(Get("page.html")), "page.html");
}

TEST_F(UrlManagerTest, RelativeTextsAgainstNewsAndFileBases) {
    // A news base has no directory to keep, so the reference replaces all of "comp.lang".
    EXPECT_EQ(Text(Relative(Get("news:comp.lang"), "123@host")), "news:123@host");
    EXPECT_EQ(Text(Relative(Get("file://localhost/dir/f.html"), "../g.png")), "file://localhost/g.png");
    EXPECT_EQ(Text(Relative(Get("gopher://g.test/1/x"), "y")), "gopher://g.test/1/y");
}

TEST_F(UrlManagerTest, Utf8EscapeSettingDecidesHowLatin1CharactersInThePathAreEscaped) {
    // Wide turns the two bytes C3 A9 into the single character U+00E9. With the setting on it is
    // written as its UTF-8 bytes, with it off as the one byte E9.
    EXPECT_EQ(Parse("http://h.test/caf\xC3\xA9"), "http://h.test/caf%C3%A9");
    SetUtf8EscapeUrls(false);
    EXPECT_EQ(Parse("http://h.test/caf\xC3\xA9?q=\xC3\xA9"), "http://h.test/caf%E9?q=%E9");
    // The setting is not reached through the fixture's manager, so it is put back for the tests
    // that follow; the first expectation above relies on it being on.
    SetUtf8EscapeUrls(true);
}

TEST_F(UrlManagerTest, GetTypeOfTextNeedsTheSlashesOfHttpAndLowerCasesTheScheme) {
    struct Case {
        const char16_t* text;
        int type;
    } cases[] = {
        {u"  HTTP://x", kUrlTypeHttp}, {u"http:x", kUrlTypeNone},    {u"https://x", kUrlTypeHttps},
        {u"ftp://x", kUrlTypeUnknown}, {u"mailto:a", kUrlTypeMailto}, {u"x/y:z", kUrlTypeNone},
        {u":x", kUrlTypeNone},         {u"About:blank", kUrlTypeInternal},
    };
    for (const Case& c : cases) {
        // GetTypeOfText lower-cases the scheme in place, so it needs a writable copy of the
        // literal.
        std::u16string text = c.text;
        EXPECT_EQ(UrlManager::GetTypeOfText(text.data()), c.type) << testing::Utf8(c.text);
    }
    std::u16string text = u"HtTp://X";
    UrlManager::GetTypeOfText(text.data());
    // Only the scheme changes; the host "X" keeps its case at this stage.
    EXPECT_EQ(text, u"http://X");
}

TEST_F(UrlManagerTest, HostileTextsGiveARecordOrAClearRefusal) {
    // Every byte escaped, control characters, empty and missing parts.
    std::string all_bytes = "http://h.test/";
    for (int byte = 1; byte < 256; ++byte) {
        // Room for "%", two hex digits and the terminator.
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", byte);
        all_bytes += escape;
    }
    // Nothing is decoded or dropped: "%0A" stays although a raw line feed would vanish, and "%2E"
    // stays because it is not a whole segment here.
    EXPECT_EQ(Text(Get(all_bytes)), all_bytes);
    std::string controls = "http://h.test/";
    // Raw 0x0A and 0x0D are line breaks and disappear, so the expected text jumps from %09 to %0B
    // and from %0C to %0E.
    for (char c = 1; c < 0x20; ++c) controls += c;
    EXPECT_EQ(Text(Get(controls)), "http://h.test/%01%02%03%04%05%06%07%08%09%0B%0C%0E%0F%10%11%12%13%14%15%16%17"
                                   "%18%19%1A%1B%1C%1D%1E%1F");
    for (const char* text : {"", "   ", "\r\n"}) EXPECT_TRUE(Get(text).IsEmpty()) << '"' << text << '"';
    for (const char* text : {"http://", "http:///", "http://@", "http://:@:/", "http://%", "http://%zz/",
                             "http://h.test:99999999999/", "file:", "news:", "#", "?", "//", ":"}) {
        UrlHandle url = Get(text);
        // Either outcome is accepted, as long as the text is empty exactly when the handle is.
        // Text reads through Record() even then, so an empty handle must still supply a record.
        EXPECT_EQ(Text(url).empty(), url.IsEmpty() != 0) << text;
    }
    // A host too long for the working capacity is refused; a very long URL
    // is kept whole (and raises the capacity for later parses).
    EXPECT_EQ(Parse("http://" + std::string(300, 'h') + "/"), "!-4");
    EXPECT_TRUE(Get("http://" + std::string(300, 'h') + "/").IsEmpty());
    // Must stay after the 300-character host, whose refusal depends on the capacity not having
    // been raised yet.
    std::string long_path = "http://h.test/" + std::string(200000, 'p');
    EXPECT_EQ(Text(Get(long_path)), long_path);
    // Hosts that are not ASCII after their escapes are decoded are not
    // accepted as they stand.
    EXPECT_EQ(Parse("http://a%2Fb/"), "!-1");
}

TEST_F(UrlManagerTest, NumericHostsAreKeptAsWritten) {
    for (const char* host : {"127.0.0.1", "0x7f.0.0.1", "0177.0.0.1", "2130706433", "127.1", "255.255.255.255",
                             "999.1.1.1"}) {
        std::string text = std::string("http://") + host + ":8080/x";
        UrlHandle url = Get(text);
        EXPECT_EQ(Text(url), text);
        // The host name comes back without the port, which is read separately as a number.
        EXPECT_STREQ(url.Record()->Name().GetHostName(), host);
        EXPECT_EQ(url.Record()->Name().GetPort(), 8080);
    }
}

}  // namespace
}  // namespace velka
