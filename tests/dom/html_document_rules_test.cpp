// What a domain assignment does with the origin's host, and which
// referrers scripts may see.

#include <gtest/gtest.h>

#include <string>

#include "dom/document/dom_html_document.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"

namespace velka {
namespace {

TEST(DomainAssignmentTest, OnlyAParentDomainAfterADotShortensTheHost) {
    struct Case {
        const char16_t* host;
        const char16_t* wanted;
        DomainChange change;
    };
    const Case cases[] = {
        {u"www.example.com", u"example.com", DomainChange::kShortened},
        {u"a.b.example.com", u"b.example.com", DomainChange::kShortened},
        {u"www.example.com", u"WWW.Example.COM", DomainChange::kUnchanged},
        {u"www.example.com", u"EXAMPLE.com", DomainChange::kShortened},
        {u"www.example.com", u"ample.com", DomainChange::kRefused},
        {u"www.example.com", u"other.org", DomainChange::kRefused},
        {u"www.example.com", u"", DomainChange::kRefused},
        {u"example.com", u"www.example.com", DomainChange::kRefused},
        {u"www.example.com", u".example.com", DomainChange::kRefused},
        {u"", u"", DomainChange::kUnchanged},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(CheckDomainAssignment(row.host, row.wanted), row.change)
            << std::string(row.host, row.host + std::char_traits<char16_t>::length(row.host)) << " <- "
            << std::string(row.wanted, row.wanted + std::char_traits<char16_t>::length(row.wanted));
    }
}

class ReferrerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(UrlManager::Create(manager_), 0); }
    void TearDown() override { delete manager_; }
    UrlHandle Get(const char16_t* text) {
        UrlHandle url;
        manager_->GetUrl(text, url);
        return url;
    }

    UrlManager* manager_ = nullptr;
};

TEST_F(ReferrerTest, HttpReferrersAndSecureOnesOfTheSameOriginAreShown) {
    struct Case {
        const char16_t* referrer;
        const char16_t* document;
        bool enabled;
        const char16_t* seen;
    };
    const Case cases[] = {
        {u"http://user:pw@example.com/from.html", u"http://other.org/", true, u"http://example.com/from.html"},
        {u"http://example.com/from.html", u"http://other.org/", false, u""},
        {u"https://example.com/from.html", u"https://example.com/to.html", true, u"https://example.com/from.html"},
        {u"https://example.com/from.html", u"https://other.org/to.html", true, u""},
        {u"https://example.com/from.html", u"http://example.com/to.html", true, u""},
        {u"file:///tmp/from.html", u"http://example.com/", true, u""},
        {nullptr, u"http://example.com/", true, u""},
    };
    for (const Case& row : cases) {
        const UrlHandle referrer = row.referrer ? Get(row.referrer) : UrlHandle();
        EXPECT_EQ(VisibleReferrer(referrer, Get(row.document), row.enabled), std::u16string(row.seen))
            << (row.referrer ? std::string(row.referrer, row.referrer + std::char_traits<char16_t>::length(row.referrer))
                             : std::string("none"));
    }
}

}  // namespace
}  // namespace velka
