/*
 * Checks which cookies are accepted from a response, under which domain and path they are stored,
 * and which of them a later request sends. Receive feeds header lines as an HTTP response would,
 * SetCookie sets a single cookie, Dump shows the store as text and Header gives the Cookie header
 * for a URL, or "(none)". Cookie lifetimes run on a test clock that the tests move by hand, while
 * the verdicts on domains use the real time.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "url/hosts/host_record.h"

#include "cookie_test_support.h"

namespace velka {
namespace {

using testing::CookieTest;

// One response: the URL, its cookie header lines (name, value, ...), what
// the store then holds and the Cookie header of a later request.
struct AcceptanceCase {
    // The address the response comes from. It supplies the default domain and path and limits
    // which domain, path and port the cookie may ask for.
    std::string url;
    // Names and values alternate, so the count must be even. The test loop takes the second entry
    // for its messages, so a case needs at least one pair.
    std::vector<std::string> lines;
    // One line per cookie: domain, path, name=value, then marks such as host-only or v1. A number
    // after a plus sign is the lifetime left in seconds. Empty means that nothing was stored.
    std::string stored;
    // Often another address than the first, to show how far the cookie reaches: a sibling host, a
    // path beside the first one, another port or scheme.
    std::string request;
    std::string header;
};

TEST_F(CookieTest, HeadersFromResponsesAreStoredAndSentByTheRules) {
    // Together with "n=" this makes 4096 characters, the longest cookie text that is accepted. The
    // next value makes 4097, and that cookie is dropped.
    const std::string long_value(4096 - 2, 'x');
    const std::string too_long_value(4097 - 2, 'x');
    // Two results are easy to misread. The path is compared as a plain prefix, so /x also matches
    // /xyz. The expiry of 09 Jun 2021 shows as +623233894 because it is 1623233894 in Unix time
    // and the test clock starts at 1000000000, in September 2001.
    const AcceptanceCase cases[] = {
        // The path defaults to the folder of the URL; the query does not count.
        {"http://www.example.com/a/b.html", {"Set-Cookie", "n=v"}, "www.example.com /a/ n=v host-only\n",
         "http://www.example.com/a/c", "n=v"},
        {"http://www.example.com/a/b.html", {"Set-Cookie", "n=v"}, "www.example.com /a/ n=v host-only\n",
         "http://www.example.com/a", "(none)"},
        {"http://h.example.com/x/y?q=/z", {"Set-Cookie", "n=v"}, "h.example.com /x/ n=v host-only\n",
         "http://h.example.com/x/other", "n=v"},
        {"http://h.example.com/x/y", {"Set-Cookie", "n=v; path=/x"}, "h.example.com /x n=v host-only path=x\n",
         "http://h.example.com/xyz", "n=v"},
        {"http://h.example.com/x/y", {"Set-Cookie", "n=v; path=/y"}, "", "http://h.example.com/y", "(none)"},
        // Quoted values are kept as written; empty attributes count as absent.
        {"http://h.example.com/", {"Set-Cookie", "n=\"a;b\"; domain=; path="}, "h.example.com / n=\"a;b\" host-only\n",
         "http://h.example.com/", "n=\"a;b\""},
        {"http://h.example.com/", {"Set-Cookie", "flag"}, "h.example.com / flag= host-only\n", "http://h.example.com/",
         "flag="},
        {"http://h.example.com/", {"Set-Cookie", "=v"}, "", "http://h.example.com/", "(none)"},
        // Expires, with its commas; a date in the past stores nothing.
        {"http://h.example.com/", {"Set-Cookie", "n=v; expires=Wed, 09 Jun 2021 10:18:14 GMT"},
         "h.example.com / n=v +623233894 host-only\n", "http://h.example.com/", "n=v"},
        {"http://h.example.com/", {"Set-Cookie", "n=v; expires=Thu, 01 Jan 1998 00:00:00 GMT"}, "",
         "http://h.example.com/", "(none)"},
        {"http://h.example.com/", {"Set-Cookie", "n=v; expires=soon"}, "h.example.com / n=v host-only\n",
         "http://h.example.com/", "n=v"},
        // Domain, with and without its leading dot.
        {"http://www.example.com/", {"Set-Cookie", "n=v; domain=.example.com"},
         "example.com / n=v domain=example.com\n", "http://other.example.com/", "n=v"},
        {"http://a.b.example.com/", {"Set-Cookie", "n=v; domain=example.com"}, "example.com / n=v domain=example.com\n",
         "http://example.com/", "n=v"},
        {"http://www.example.com/", {"Set-Cookie", "n=v; domain=WWW.Example.COM"},
         "WWW.Example.COM / n=v domain=WWW.Example.COM\n", "http://www.example.com/", "n=v"},
        {"http://www.example.com/", {"Set-Cookie", "n=v; domain=com"}, "", "http://www.example.com/", "(none)"},
        {"http://www.example.com/", {"Set-Cookie", "n=v; domain=other.com"}, "", "http://other.com/", "(none)"},
        {"http://www.example.com/", {"Set-Cookie", "n=v; domain=ample.com"}, "", "http://ample.com/", "(none)"},
        {"http://www.example.com/", {"Set-Cookie", "n=v"}, "www.example.com / n=v host-only\n",
         "http://sub.www.example.com/", "(none)"},
        // Under a country-code domain a parent of one label more than the
        // code is accepted at once; farther up the domain must be checked
        // (no check can run, so the cookie is dropped).
        {"http://www.example.co.uk/", {"Set-Cookie", "n=v; domain=example.co.uk"},
         "example.co.uk / n=v domain=example.co.uk\n", "http://example.co.uk/", "n=v"},
        {"http://a.www.example.co.uk/", {"Set-Cookie", "n=v; domain=co.uk"}, "", "http://co.uk/", "(none)"},
        {"http://a.b.co.uk/", {"Set-Cookie2", "n=v; Version=1; domain=co.uk"}, "", "http://co.uk/", "(none)"},
        // Numeric addresses take no domain above them.
        {"http://10.1.2.3/", {"Set-Cookie", "n=v"}, "10.1.2.3 / n=v host-only\n", "http://10.1.2.3/", "n=v"},
        {"http://10.1.2.3/", {"Set-Cookie", "n=v; domain=1.2.3"}, "", "http://10.1.2.3/", "(none)"},
        {"http://10.1.2.3/", {"Set-Cookie", "n=v; domain=10.1.2.3"}, "10.1.2.3 / n=v domain=10.1.2.3\n",
         "http://10.1.2.3/", "n=v"},
        // A host of one label files its cookies under "local".
        {"http://intranet/a", {"Set-Cookie", "n=v"}, "intranet.local / n=v host-only\n", "http://intranet/x", "n=v"},
        {"http://intranet/a", {"Set-Cookie", "n=v; domain=intranet"},
         "intranet.local / n=v host-only domain=intranet.local\n", "http://intranet/", "n=v"},
        {"http://intranet/a", {"Set-Cookie", "n=v; domain=other"}, "", "http://intranet/", "(none)"},
        {"http://intranet/a", {"Set-Cookie2", "n=v; Version=1; domain=Local"}, "Local / n=v v1 domain=Local\n",
         "http://other/", "n=v; $Domain=Local"},
        // Secure cookies only over https.
        {"https://h.example.com/", {"Set-Cookie", "n=v; secure"}, "h.example.com / n=v secure host-only\n",
         "http://h.example.com/", "(none)"},
        {"https://h.example.com/", {"Set-Cookie", "n=v; secure"}, "h.example.com / n=v secure host-only\n",
         "https://h.example.com/", "n=v"},
        // RFC 2965: Version is required; Max-Age, Discard and the Port list.
        {"http://h.example.com/", {"Set-Cookie2", "n=v"}, "", "http://h.example.com/", "(none)"},
        {"http://h.example.com/", {"Set-Cookie2", "n=v; Version=0"}, "", "http://h.example.com/", "(none)"},
        {"http://h.example.com/", {"Set-Cookie2", "n=\"v\"; Version=\"1\"; Max-Age=100; Path=\"/\"; Discard"},
         "h.example.com / n=\"v\" v1 +100 host-only discard path=/\n", "http://h.example.com/", "n=\"v\"; $Path=\"/\""},
        {"http://h.example.com/", {"Set-Cookie2", "n=v; Version=1; Max-Age="}, "", "http://h.example.com/", "(none)"},
        {"http://h.example.com:8080/", {"Set-Cookie2", "n=v; Version=1; Port=\"8080, 80\""},
         "h.example.com / n=v v1 host-only port=8080, 80\n", "http://h.example.com/", "n=v; $Port=8080, 80"},
        {"http://h.example.com:8080/", {"Set-Cookie2", "n=v; Version=1; Port=\"8080,80\""},
         "h.example.com / n=v v1 host-only port=8080,80\n", "http://h.example.com:81/", "(none)"},
        {"http://h.example.com/", {"Set-Cookie2", "n=v; Version=1; Port=\"8080\""}, "", "http://h.example.com:8080/",
         "(none)"},
        {"http://h.example.com/", {"Set-Cookie2", "n=v; Version=1; Port=x"}, "h.example.com / n=v v1 host-only port=x\n",
         "http://h.example.com/", "n=v; $Port=x"},
        {"http://h.example.com/", {"Set-Cookie2", "a=1; Version=1, b=2; Version=1; Domain=h.example.com"},
         "h.example.com / a=1 v1 host-only\nh.example.com / b=2 v1 domain=h.example.com\n", "http://h.example.com/",
         "a=1; b=2; $Domain=h.example.com"},
        // Header names in any case; other headers and overlong values are
        // passed over.
        {"http://h.example.com/", {"set-cookie", "n=v", "Content-Type", "a=b"}, "h.example.com / n=v host-only\n",
         "http://h.example.com/", "n=v"},
        {"http://h.example.com/", {"Set-Cookie", "n=" + long_value}, "h.example.com / n=" + long_value + " host-only\n",
         "http://h.example.com/", "n=" + long_value},
        {"http://h.example.com/", {"Set-Cookie", "n=" + too_long_value}, "", "http://h.example.com/", "(none)"},
        // Within one response an RFC 2965 cookie wins over a Netscape one
        // of the same name, domain and path.
        {"http://h.example.com/", {"Set-Cookie2", "n=2; Version=1", "Set-Cookie", "n=0"},
         "h.example.com / n=2 v1 host-only\n", "http://h.example.com/", "n=2"},
        {"http://h.example.com/", {"Set-Cookie", "n=0", "Set-Cookie2", "n=2; Version=1"},
         "h.example.com / n=2 v1 host-only\n", "http://h.example.com/", "n=2"},
        {"http://h.example.com/", {"Set-Cookie", "n=0", "Set-Cookie", "n=1"}, "h.example.com / n=1 host-only\n",
         "http://h.example.com/", "n=1"},
    };
    for (const AcceptanceCase& c : cases) {
        std::string context = c.url + " " + c.lines[1];
        // Cases share hosts and cookie names, so each one starts from an empty store; a cookie
        // left from the case before would show up in Dump.
        Restart();
        Store().ClearCookies();
        // Receive returns 0 for refused cookies too. Only the dump and the header tell whether the
        // cookie was taken.
        EXPECT_EQ(Receive(c.url, c.lines), 0) << context;
        EXPECT_EQ(Dump(), c.stored) << context;
        EXPECT_EQ(Header(c.request), c.header) << context;
    }
}

TEST_F(CookieTest, OnlyHttpResponsesCarryCookieHeaders) {
    EXPECT_EQ(Receive("ftp://h.example.com/", {"Set-Cookie", "n=v"}), -1);
    EXPECT_EQ(Receive("file://h.example.com/a/b", {"Set-Cookie", "n=v"}), -1);
    // A file URL can still get a cookie set directly. The domain it asks for is ignored: the
    // cookie goes under the host with a suffix for local files, which keeps it away from http
    // requests to the same host and path.
    EXPECT_EQ(Store().SetCookieFromText(Get("file://h.example.com/a/b").Record(), "n=v; domain=other.com", false), 0);
    EXPECT_EQ(Dump(), "h.example.com./localfile/ /a/ n=v host-only\n");
    EXPECT_EQ(Header("file://h.example.com/a/c"), "n=v");
    EXPECT_EQ(Header("http://h.example.com/a/c"), "(none)");
}

TEST_F(CookieTest, ExpiredCookiesDeleteTheirStoredNamesake) {
    ASSERT_EQ(SetCookie("http://h.example.com/", "n=v; path=/"), 0);
    ASSERT_EQ(SetCookie("http://h.example.com/", "m=w; path=/"), 0);
    // The date lies before the test clock, so nothing new is stored, but the cookie with the same
    // name, domain and path goes. The cookie m stays, as its name differs.
    ASSERT_EQ(SetCookie("http://h.example.com/", "n=x; path=/; expires=Thu, 01 Jan 1998 00:00:00 GMT"), 0);
    EXPECT_EQ(Header("http://h.example.com/"), "m=w");
    // Max-Age=0 has the same effect, and a Set-Cookie2 line can delete a cookie that came in
    // without a version.
    ASSERT_EQ(Receive("http://h.example.com/", {"Set-Cookie2", "m=x; Version=1; Path=/; Max-Age=0"}), 0);
    EXPECT_EQ(Header("http://h.example.com/"), "(none)");
    EXPECT_EQ(Store().Count(), 0u);
}

// Three lifetimes side by side: s has none, m lasts 60 seconds and e ends at 01:48:00, which is 80
// seconds after the clock's start at 01:46:40.
TEST_F(CookieTest, CookiesExpireOnTheClock) {
    ASSERT_EQ(SetCookie("http://h.example.com/", "s=session"), 0);
    ASSERT_EQ(Receive("http://h.example.com/", {"Set-Cookie2", "m=age; Version=1; Max-Age=60"}), 0);
    ASSERT_EQ(SetCookie("http://h.example.com/", "e=date; expires=Sun, 09 Sep 2001 01:48:00 GMT"), 0);
    EXPECT_EQ(Header("http://h.example.com/"), "s=session; m=age; e=date");
    // At 61 seconds m is over and e has 19 left. The next step makes 81, which ends e as well.
    testing::GlobalCookieTestNow += 61;
    EXPECT_EQ(Header("http://h.example.com/"), "s=session; e=date");
    testing::GlobalCookieTestNow += 20;
    EXPECT_EQ(Header("http://h.example.com/"), "s=session");
    // Expired cookies are removed from the store, not just left out of the header. The session
    // cookie is the one that remains.
    EXPECT_EQ(Store().Count(), 1u);
}

TEST_F(CookieTest, HeaderOrderDeeperPathsAndFullHostFirst) {
    ASSERT_EQ(SetCookie("http://www.example.com/a/bc/x", "root=1; path=/"), 0);
    ASSERT_EQ(SetCookie("http://www.example.com/a/bc/x", "deep=2; path=/a/b"), 0);
    ASSERT_EQ(SetCookie("http://www.example.com/a/bc/x", "parent=3; domain=example.com; path=/"), 0);
    ASSERT_EQ(SetCookie("http://www.example.com/a/bc/x", "dir=4; path=/a/"), 0);
    ASSERT_EQ(SetCookie("http://www.example.com/a/bc/x", "prefix=5; path=/a/bc"), 0);
    // Longer paths come first: /a/b, then /a/, then the two cookies with /. Between those two the
    // one for the exact host goes before the one for the parent domain. The path /a/bc does not
    // fit /a/b/c, so prefix is missing.
    EXPECT_EQ(Header("http://www.example.com/a/b/c"), "deep=2; dir=4; root=1; parent=3");
    // As a plain prefix /a/b also fits /a/bcd, so deep is sent here although bcd is not a folder
    // below b.
    EXPECT_EQ(Header("http://www.example.com/a/bcd"), "prefix=5; deep=2; dir=4; root=1; parent=3");
    EXPECT_EQ(Header("http://www.example.com/a"), "root=1; parent=3") << "a folder without its final slash";
    EXPECT_EQ(Header("http://www.example.com/a/"), "dir=4; root=1; parent=3");
    EXPECT_EQ(Header("http://example.com/a/b"), "parent=3");
}

TEST_F(CookieTest, TheHeaderHoldsWholeCookiesWithinItsLimit) {
    // Each of the three long cookies takes 2492 characters with its name. Two and their separator
    // make 4986, and a third would make 7480, which is over the limit.
    std::string value(2490, 'v');
    ASSERT_EQ(SetCookie("http://h.example.com/", "a=" + value), 0);
    ASSERT_EQ(SetCookie("http://h.example.com/", "b=" + value), 0);
    ASSERT_EQ(SetCookie("http://h.example.com/", "c=" + value), 0);
    ASSERT_EQ(SetCookie("http://h.example.com/", "d=1"), 0);
    std::string header = Header("http://h.example.com/");
    // The third cookie is left out as a whole and not cut. The search goes on after it, so the
    // short one still fits, for 4991 characters in all.
    EXPECT_EQ(header, "a=" + value + "; b=" + value + "; d=1");
    EXPECT_LE(header.size(), CookieStore::kMaxHeaderLength);
}

TEST_F(CookieTest, VersionsOfTheCookiesSentAreReported) {
    ASSERT_EQ(Receive("http://h.example.com/", {"Set-Cookie2", "a=1; Version=2", "Set-Cookie", "b=0"}), 0);
    // The start values lie at the far ends, so that a cookie that is sent can lower the one and
    // raise the other. Version 2 from Set-Cookie2 and version 0 from Set-Cookie then give the
    // range 0 to 2.
    int lowest = 0x7FFFFFFF;
    int highest = 0;
    bool password_mark = false;
    ASSERT_NE(Store().GetCookiesForUrl(Get("http://h.example.com/").Record(), lowest, highest, true, true,
                                       password_mark, false),
              nullptr);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 2);
    EXPECT_FALSE(password_mark) << "password use is not tracked without the preference";
}

TEST_F(CookieTest, ADomainAboveTheHostIsTakenOnlyWithAPassedCheck) {
    // Plants a finished check in the host record of the domain. The value 2 stands for passed and
    // 1 for failed. The first field is the end of validity in real time, not on the test clock, so
    // a negative valid_for makes the verdict outdated.
    auto verdict = [&](const char* domain, std::int32_t value, std::int64_t valid_for) {
        HostRecord* host = manager_->FindOrCreateHostRecord(domain, true);
        ASSERT_NE(host, nullptr);
        host->DomainCheckState() = {static_cast<std::uint32_t>(std::time(nullptr) + valid_for), 0, value};
    };
    // Without a resolver no check can start: the cookie is dropped.
    ASSERT_EQ(SetCookie("http://www.example.uk/", "n=v; domain=example.uk"), 0);
    EXPECT_EQ(Header("http://www.example.uk/"), "(none)");
    // No cookie is held back either: without a check that could end, it would wait for good.
    EXPECT_EQ(Store().WaitingList().IsEmpty(), true);
    // A verdict of the last day decides without a check.
    verdict("example.uk", 2, 100);
    // The same call as before now stores the cookie, so the verdict alone makes the difference.
    // The request from another host shows that it holds for the whole domain.
    ASSERT_EQ(SetCookie("http://www.example.uk/", "n=v; domain=example.uk"), 0);
    EXPECT_EQ(Header("http://other.example.uk/"), "n=v");
    verdict("failed.uk", 1, 100);
    ASSERT_EQ(SetCookie("http://www.failed.uk/", "n=v; domain=failed.uk"), 0);
    EXPECT_EQ(Header("http://www.failed.uk/"), "(none)");
    // An outdated verdict asks again, and no check can start.
    verdict("old.uk", 2, -1);
    ASSERT_EQ(SetCookie("http://www.old.uk/", "n=v; domain=old.uk"), 0);
    EXPECT_EQ(Header("http://www.old.uk/"), "(none)");
    // A domain on this machine never takes cookies.
    verdict("local.uk", 2, 100);
    // The verdict has passed and is still valid, so the loopback flag must be what refuses the
    // cookie. It is set on the record that the verdict was stored in.
    manager_->FindOrCreateHostRecord("local.uk", true)->LoopbackFlag() = 1;
    ASSERT_EQ(SetCookie("http://www.local.uk/", "n=v; domain=local.uk"), 0);
    EXPECT_EQ(Header("http://www.local.uk/"), "(none)");
}

}  // namespace
}  // namespace velka
