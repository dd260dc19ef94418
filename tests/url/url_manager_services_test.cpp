#include <gtest/gtest.h>

#include "url/hosts/built_in_host_suffix.h"
#include "url/hosts/host_record.h"
#include "url/loading/http_status_codes.h"
#include "url_test_support.h"
#include "url/names/url_type.h"

namespace velka {
namespace {

using testing::UrlManagerTest;

TEST(UrlServicesTest, HttpStatusesMapToErrorCodes) {
    struct Case {
        int status;
        int code;
    } cases[] = {{200, 0}, {204, 33044}, {302, 0}, {404, 33041}, {407, 32902}, {418, 32832},
                 {499, 32832}, {500, 33042}, {505, 33439}, {599, 33042}};
    for (const Case& c : cases) EXPECT_EQ(HttpStatusToErrorCode(c.status), c.code) << c.status;
}

TEST(UrlServicesTest, BlockedPortsExceptTheSchemesOwn) {
    EXPECT_EQ(UrlManager::IsPortBlocked(0, kUrlTypeHttp), 0);
    EXPECT_EQ(UrlManager::IsPortBlocked(80, kUrlTypeHttp), 0);
    EXPECT_EQ(UrlManager::IsPortBlocked(443, kUrlTypeHttp), 0);
    EXPECT_EQ(UrlManager::IsPortBlocked(443, kUrlTypeHttps), 0);
    EXPECT_EQ(UrlManager::IsPortBlocked(80, kUrlTypeHttps), 1);
    EXPECT_EQ(UrlManager::IsPortBlocked(25, kUrlTypeHttp), 1);
    EXPECT_EQ(UrlManager::IsPortBlocked(119, kUrlTypeNews), 0);
    EXPECT_EQ(UrlManager::IsPortBlocked(8080, kUrlTypeHttp), 0);
    EXPECT_EQ(UrlManager::IsPortBlocked(65536 + 25, kUrlTypeHttp), 1);
}

TEST(UrlServicesTest, TypeClasses) {
    EXPECT_EQ(UrlManager::IsDocumentUrlType(kUrlTypeHttp), 1);
    EXPECT_EQ(UrlManager::IsDocumentUrlType(kUrlTypeCid), 0);
    EXPECT_EQ(UrlManager::IsDocumentUrlType(kUrlTypeNone), 0);
    EXPECT_EQ(UrlManager::IsLocalUrlType(kUrlTypeFile), 1);
    EXPECT_EQ(UrlManager::IsLocalUrlType(kUrlTypeData), 1);
    EXPECT_EQ(UrlManager::IsLocalUrlType(kUrlTypeHttp), 0);
}

TEST_F(UrlManagerTest, HistoryAndBrowserClassesOfNames) {
    UrlHandle http = Get("http://h.test/");
    UrlHandle mailto = Get("mailto:a@h.test");
    EXPECT_EQ(UrlManager::IsHistoryCandidate(http.Record()->Name()), 1);
    EXPECT_EQ(UrlManager::IsHistoryCandidate(mailto.Record()->Name()), 0);
    EXPECT_EQ(UrlManager::IsBrowserUrl(http.Record()->Name()), 1);
    EXPECT_EQ(UrlManager::IsBrowserUrl(mailto.Record()->Name()), 0);
    mailto.Record()->Name().SetMarks(UrlName::kPersisted, true);
    EXPECT_EQ(UrlManager::IsBrowserUrl(mailto.Record()->Name()), 1);
    http.Record()->Name().SetMarks(UrlName::kPrivacyMarkB, true);
    EXPECT_EQ(UrlManager::IsHistoryCandidate(http.Record()->Name()), 0);
}

TEST_F(UrlManagerTest, HostsWithTheBuiltInSuffixGetTheBrowsersNameInTheirQuery) {
    EXPECT_EQ(Parse("http://portal.velka.test/s?bn=x&bv=1"), "http://portal.velka.test/s?bn=x&bv=1");
    ASSERT_EQ(SetBuiltInHostSuffix(".velka.test"), 0);
    EXPECT_EQ(Parse("http://other.velka.test/s?BN=old&%62v=1.0&a=bn&bnx=2"),
              "http://other.velka.test/s?BN=Velka&%62v=601&a=bn&bnx=2");
    EXPECT_EQ(Parse("https://u@third.velka.test:444/s?bn"), "https://u@third.velka.test:444/s?bn=Velka");
    EXPECT_EQ(Parse("http://other.velka.test/s"), "http://other.velka.test/s");
    EXPECT_EQ(manager_->Hosts().FindOrCreate("third.velka.test", false)->UserAgentIdentity(), 1);
    EXPECT_EQ(manager_->Hosts().FindOrCreate("h.test", true)->HasBuiltInSuffix(), 0);
    ASSERT_EQ(SetBuiltInHostSuffix(nullptr), 0);
}

}  // namespace
}  // namespace velka
