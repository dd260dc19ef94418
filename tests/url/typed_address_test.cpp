/*
 * Checks how typed text becomes an address and how scheme names become type numbers. The first
 * test runs CompleteTypedAddress on text with a missing, odd or complete scheme and compares the
 * finished address; the second asks UrlManager's static lookups in both directions. The two tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "core/text/uni_text.h"
#include "url/names/typed_address.h"
#include "url/records/url_manager.h"
#include "url_test_support.h"
#include "url/names/url_type.h"

namespace velka {
namespace {

using testing::Utf8;
using testing::Wide;

TEST(TypedAddressTest, GuessesTheMissingScheme) {
    // A leading slash means a file, a host name starting with "gopher." or "wais." picks that
    // scheme, and other names get http. In h.test:8080 the part before the colon is not taken for
    // a scheme. Backslashes turn into slashes only before the question mark, and not at all in
    // javascript: text.
    struct Case {
        const char* typed;
        const char* url;
    } cases[] = {
        {"/home/user/page.html", "file://localhost/home/user/page.html"},
        {"www.example.com", "http://www.example.com"},
        {"WWW", "http://WWW"},
        {"gopher.test/1", "gopher://gopher.test/1"},
        {"wais.test", "wais://wais.test"},
        {"FILE:c:\\dir\\f.txt", "file://localhost/c:/dir/f.txt"},
        {"file:///c|/dir/f.txt", "file://localhost/c:/dir/f.txt"},
        {"file:////server/share", "file:////server/share"},
        {"about:", "velka:about"},
        {"ABOUT:VELKA", "velka:about"},
        {"about:blank", "about:blank"},
        {"http:/h.test/x", "http://h.test/x"},
        {"https:h.test", "https://h.test"},
        {"HTTP:h.test", "HTTP:h.test"},
        {"h.test:8080/x", "http://h.test:8080/x"},
        {"mailto:someone@h.test", "mailto:someone@h.test"},
        {"javascript:a\\b", "javascript:a\\b"},
        {"h.test\\dir\\x?q=a\\b", "http://h.test/dir/x?q=a\\b"},
        {"example", "http://example"},
        {"ftp://files.test/", "ftp://files.test/"},
    };
    for (const Case& c : cases) {
        UniText out;
        EXPECT_EQ(CompleteTypedAddress(Wide(c.typed).c_str(), out), 1) << c.typed;
        EXPECT_EQ(Utf8(out.Text()), c.url) << c.typed;
    }
    UniText out;
    EXPECT_EQ(CompleteTypedAddress(u"", out), 0);
    EXPECT_EQ(CompleteTypedAddress(nullptr, out), 0);
}

TEST(SchemeTableTest, LooksUpSchemesAndNamesTypes) {
    EXPECT_EQ(UrlManager::LookupScheme("HTTP", false), kUrlTypeHttp);
    EXPECT_EQ(UrlManager::LookupScheme("HTTP", true), kUrlTypeUnknown);
    EXPECT_EQ(UrlManager::LookupScheme("http", true), kUrlTypeHttp);
    // With true the case must match, and the third argument limits the lookup to the first 4
    // characters, so httpx counts as http.
    EXPECT_EQ(UrlManager::LookupScheme("httpx", true, 4), kUrlTypeHttp);
    EXPECT_EQ(UrlManager::LookupScheme("ftp", true), kUrlTypeUnknown);
    EXPECT_EQ(UrlManager::LookupScheme("", true), kUrlTypeUnknown);
    const char* every[] = {"about", "attachment", "cid",    "data",  "edited", "file",   "gopher",
                           "http",  "https",      "javascript", "mailto", "news", "nntp", "nntps",
                           "snews", "telnet",     "tn3270", "velka", "wais"};
    for (const char* name : every) {
        int type = UrlManager::LookupScheme(name, true);
        EXPECT_NE(type, kUrlTypeUnknown) << name;
        EXPECT_EQ(UrlManager::LookupUniScheme(Wide(name).c_str()), type) << name;
    }
    EXPECT_EQ(UrlManager::LookupUniScheme(u"About"), kUrlTypeUnknown);
    EXPECT_STREQ(UrlManager::GetSchemeName(kUrlTypeInternal), "velka");
    EXPECT_STREQ(UrlManager::GetSchemeName(kUrlTypeNews), "news");
    // A type without a scheme name of its own gives null.
    EXPECT_EQ(UrlManager::GetSchemeName(kUrlTypeNewsPost), nullptr);
}

}  // namespace
}  // namespace velka
