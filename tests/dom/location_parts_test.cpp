// The parts a location shows of an address: user name and password never
// appear, host has no port while hostname may, search and hash come from
// the query and the fragment.

#include <gtest/gtest.h>

#include <string>

#include "dom/companions/dom_location.h"
#include "dom/companions/dom_navigator.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"

namespace velka {
namespace {

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

struct PartsCase {
    const char* address;
    const char* href;
    const char* protocol;
    const char* host;
    const char* hostname;
    const char* port;
    const char* pathname;
    const char* search;
    const char* hash;
};

class LocationPartsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(UrlManager::Create(manager_), 0); }
    void TearDown() override { delete manager_; }

    UrlManager* manager_ = nullptr;
};

TEST_F(LocationPartsTest, PartsOfAddresses) {
    const PartsCase cases[] = {
        {"http://user:secret@example.com:8080/dir/page.html?q=1&r=2#part?x",
         "http://example.com:8080/dir/page.html?q=1&r=2#part?x", "http:", "example.com", "example.com:8080", "8080",
         "/dir/page.html", "?q=1&r=2", "#part"},
        {"http://example.com/", "http://example.com/", "http:", "example.com", "example.com", "", "/", "", ""},
        {"https://example.com/a?", "https://example.com/a?", "https:", "example.com", "example.com", "", "/a", "?",
         ""},
        {"file:///tmp/page.html#top", "file:///tmp/page.html#top", "file:", "", "", "", "/tmp/page.html", "",
         "#top"},
        {"about:blank", "about:blank", "about:", "", "", "", "blank", "", ""},
    };
    for (const PartsCase& row : cases) {
        UrlHandle url;
        const std::u16string text(row.address, row.address + std::char_traits<char>::length(row.address));
        manager_->GetUrl(text.c_str(), url);
        const LocationParts parts = SplitLocation(url);
        EXPECT_EQ(Narrow(parts.href), row.href) << row.address;
        EXPECT_EQ(Narrow(parts.protocol), row.protocol) << row.address;
        EXPECT_EQ(Narrow(parts.host), row.host) << row.address;
        EXPECT_EQ(Narrow(parts.hostname), row.hostname) << row.address;
        EXPECT_EQ(Narrow(parts.port), row.port) << row.address;
        EXPECT_EQ(Narrow(parts.pathname), row.pathname) << row.address;
        EXPECT_EQ(Narrow(parts.search), row.search) << row.address;
        EXPECT_EQ(Narrow(parts.hash), row.hash) << row.address;
    }
    EXPECT_TRUE(SplitLocation(UrlHandle()).href.empty());
}

TEST(NavigatorTest, AppVersionIsTheUserAgentAfterTheProductName) {
    EXPECT_EQ(UserAgentVersionPart("Velka/1.2 (Windows CE; en) extra)"), "1.2 (Windows CE; en)");
    EXPECT_EQ(UserAgentVersionPart("Mozilla/4.0 (compatible; MSIE 6.0)"), "4.0 (compatible; MSIE 6.0)");
    EXPECT_EQ(UserAgentVersionPart("NoSlash (x)"), "");
    EXPECT_EQ(UserAgentVersionPart("Name/1.0"), "1.0");
}

}  // namespace
}  // namespace velka
