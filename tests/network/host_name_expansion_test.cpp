// Dotless host names: the candidate orders of the prefix and suffix lists,
// and loads of such names through the URL layer with the candidates found
// through a table of names given to the platform's resolver (no name
// server runs here).
#include <gtest/gtest.h>
#include <netdb.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/messages/message_ids.h"
#include "netbase/chain/secure_layer_port.h"
#include "network/http/host_name_expansion_load_handler.h"
#include "page_load_fixture.h"
#include "pass_through_layer.h"
#include "platform/network/host_lookup.h"
#include "platform/windows/core_window.h"
#include "test_preferences.h"
#include "url/hosts/host_record.h"
#include "url/loading/load_options.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/records/url_record.h"

namespace {

using namespace velka;

TEST(HostNameCandidatesTest, PrefixesAndSuffixesInTheirOrder) {
    using List = std::vector<std::string>;
    struct Case {
        const char* name;
        std::u16string prefixes;
        std::u16string suffixes;
        bool bare_first;
        List candidates;
    } cases[] = {
        {"intra", u"www", u"com", true, {"intra", "www.intra.com"}},
        {"intra", u"www", u"com", false, {"www.intra.com", "intra"}},
        {"intra", u"www;web", u"com, net", true,
         {"intra", "www.intra.com", "www.intra.net", "web.intra.com", "web.intra.net"}},
        {"intra", u"", u"com", true, {"intra", "intra.com"}},
        {"intra", u"www", u"", true, {"intra", "www.intra"}},
        {"intra", u"", u"", true, {"intra"}},
        // A separator at the end of the suffixes is an empty suffix; at the
        // end of the prefixes it adds nothing.
        {"intra", u"www", u"com;", true, {"intra", "www.intra.com", "www.intra"}},
        {"intra", u"www;", u"com", true, {"intra", "www.intra.com"}},
        {"intra", u"www;;web", u"com", true, {"intra", "www.intra.com", "intra.com", "web.intra.com"}},
        {"Intra", u"WWW", u"Com\tOrg", true, {"intra", "www.intra.com", "www.intra.org"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildHostNameCandidates(c.name, c.prefixes, c.suffixes, c.bare_first), c.candidates)
            << std::string(c.prefixes.begin(), c.prefixes.end()) << " / "
            << std::string(c.suffixes.begin(), c.suffixes.end());
}

// The names the resolver knows, all on this machine.
std::set<std::string> GlobalKnownNames;

int LookUpKnownNames(const char* name, const char* service, const addrinfo* hints, addrinfo** results) {
    if (!GlobalKnownNames.count(name)) return EAI_NONAME;
    return getaddrinfo("127.0.0.1", service, hints, results);
}

class HostNameExpansionTest : public PageLoadTest {
protected:
    void SetUp() override {
        PageLoadTest::SetUp();
        SetAddressLookupFunction(&LookUpKnownNames);
        ASSERT_TRUE(nginx_.Start()) << "nginx did not start";
        nginx_.AddFile("page.html", "<p>expanded</p>\n");
    }
    void TearDown() override {
        SetAddressLookupFunction(nullptr);
        GlobalKnownNames.clear();
        PageLoadTest::TearDown();
    }
    std::string UrlOn(const char* host) const {
        return std::string("http://") + host + ":" + std::to_string(nginx_.Port()) + "/page.html";
    }

    NginxServer nginx_;
};

TEST_F(HostNameExpansionTest, TheFirstCandidateThatExistsGetsAnInternalRedirection) {
    GlobalKnownNames = {"www.intra.com"};
    PageWindow window;
    UrlHandle url = Url(UrlOn("intra"));
    ASSERT_TRUE(LoadAndWait(url, window));
    const LoadingInformation* info = url.Record()->LoadState()->Info();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->response_code, 301);
    EXPECT_STREQ(info->reason.Text(), "Internal Host Redirection");
    // The written page links the new place.
    EXPECT_NE(Content(url).find("Redirected to <A href=\"" + UrlOn("www.intra.com") + "\">"), std::string::npos)
        << Content(url);
    UrlRecord* target = url.Record()->GetFinalRecord(true);
    ASSERT_NE(target, url.Record());
    EXPECT_STREQ(target->Name().GetHostName(), "www.intra.com");
    EXPECT_EQ(Content(UrlHandle(target, nullptr)), "<p>expanded</p>\n");
    EXPECT_EQ(window.Count(MSG_URL_MOVED), 1);
}

TEST_F(HostNameExpansionTest, ABareNameThatExistsLoadsAsItIs) {
    GlobalKnownNames = {"intra", "www.intra.com"};
    PageWindow window;
    UrlHandle url = Url(UrlOn("intra"));
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(url.Record()->GetFinalRecord(true), url.Record());
    EXPECT_EQ(url.Record()->LoadState()->Info()->response_code, 200);
    EXPECT_EQ(Content(url), "<p>expanded</p>\n");
}

TEST_F(HostNameExpansionTest, NoCandidateAtAllFails) {
    PageWindow window;
    UrlHandle url = Url(UrlOn("nowhere"));
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoadFailed);
    EXPECT_EQ(window.Last(MSG_URL_LOADING_FAILED), HostNameExpansionLoadHandler::kErrorNoCandidate);
}

// The answers of a proxy: each key a request-URI of a probe or a load.
std::string ProxyTable(const std::vector<std::pair<std::string, std::string>>& answers) {
    std::string table = "{";
    for (const auto& [uri, answer] : answers) {
        if (table.size() > 1) table += ", ";
        table += "\"" + uri + "\": [" + answer + "]";
    }
    return table + "}";
}

constexpr char kNotFound[] = R"({"parts": ["HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"]})";
constexpr char kBadGateway[] = R"({"parts": ["HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n"]})";
constexpr char kForbidden[] = R"({"parts": ["HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"]})";
constexpr char kPage[] =
    R"({"parts": ["HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 15\r\n\r\n<p>proxied</p>\n"]})";

class ProxiedHostNameExpansionTest : public HostNameExpansionTest {
protected:
    // The proxy answers from the table; the preferences send http and https
    // through it and try the prefixes www, web and ftp.
    void StartProxy(const std::vector<std::pair<std::string, std::string>>& answers) {
        ASSERT_TRUE(proxy_.Start(ProxyTable(answers)));
        const std::string server = "127.0.0.1:" + std::to_string(proxy_.Port());
        preferences_ = std::make_unique<velka::testing::TestPreferences>(
            root_, ("[Proxy]\nHTTP server=" + server + "\nHTTPS server=" + server +
                    "\nUse HTTP=1\nUse HTTPS=1\n[Adv User Prefs]\nHostName Expansion Prefix=www;web;ftp\n")
                       .c_str());
    }
    void TearDown() override {
        preferences_.reset();
        HostNameExpansionTest::TearDown();
    }
    // The request lines the proxy received, in order.
    std::vector<std::string> RequestLines() const {
        std::vector<std::string> lines;
        for (const ScriptedServer::Request& request : proxy_.Requests())
            lines.push_back(request.raw.substr(0, request.raw.find("\r\n")));
        return lines;
    }

    ScriptedServer proxy_;
    std::unique_ptr<velka::testing::TestPreferences> preferences_;
};

// Through a proxy each candidate is asked for by HEAD (the bare name, which
// has no dot, is still looked up, and is not known): 404 and 502 mean that
// there is no such host, any other answer that there is.
TEST_F(ProxiedHostNameExpansionTest, TheProxyIsAskedAboutEachCandidateByHead) {
    StartProxy({{"http://www.intra.com:8123/", kNotFound},
                {"http://web.intra.com:8123/", kBadGateway},
                {"http://ftp.intra.com:8123/", kForbidden},
                {"http://ftp.intra.com:8123/page.html", kPage}});
    PageWindow window;
    UrlHandle url = Url("http://intra:8123/page.html");
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(url.Record()->LoadState()->Info()->response_code, 301);
    EXPECT_EQ(Content(UrlHandle(url.Record()->GetFinalRecord(true), nullptr)), "<p>proxied</p>\n");
    EXPECT_EQ(RequestLines(), (std::vector<std::string>{"HEAD http://www.intra.com:8123/ HTTP/1.0",
                                                        "HEAD http://web.intra.com:8123/ HTTP/1.0",
                                                        "HEAD http://ftp.intra.com:8123/ HTTP/1.0",
                                                        "GET http://ftp.intra.com:8123/page.html HTTP/1.0"}));
}

// A proxy that wants credentials for the probe asks the window; the probe
// goes again with them, and the page after it carries them from the start.
TEST_F(ProxiedHostNameExpansionTest, AProxyAsksForCredentialsBeforeItAnswersTheProbe) {
    StartProxy({{"http://www.intra.com:8123/",
                 R"({"parts": ["HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"gate\"\r\nContent-Length: 0\r\n\r\n"]}, {"parts": ["HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"]})"},
                {"http://www.intra.com:8123/page.html", kPage}});
    AskingWindow window;
    UrlHandle url = Url("http://intra:8123/page.html");
    ASSERT_NE(url.Record()->Load(window.Dispatcher(), UrlHandle(), LoadOptions()), 0);
    ASSERT_TRUE(PumpUntil([&] { return !window.questions.empty(); }, 10000));
    EXPECT_EQ(window.asked[0].kind, AuthRequestInfo::Kind::kProxy);
    EXPECT_EQ(window.asked[0].realm, "gate");
    GlobalAuthenticationPort->SupplyCredentials(u"alice", u"pw", window.questions[0]);
    GlobalAuthenticationPort->FinishAuthentication(window.questions[0]);
    ASSERT_TRUE(WaitLoaded(url, window));
    EXPECT_EQ(Content(UrlHandle(url.Record()->GetFinalRecord(true), nullptr)), "<p>proxied</p>\n");
    const std::vector<ScriptedServer::Request> requests = proxy_.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].raw.find("Proxy-Authorization"), std::string::npos);
    for (std::size_t i : {1u, 2u})
        EXPECT_NE(requests[i].raw.find("\r\nProxy-Authorization: Basic YWxpY2U6cHc=\r\n"), std::string::npos)
            << requests[i].raw;
}

// An https candidate is asked for by CONNECT: a refused tunnel (502) means
// no such host, an open one that it exists; the page then comes through a
// tunnel of its own.
TEST_F(ProxiedHostNameExpansionTest, AnHttpsCandidateIsAskedForByConnect) {
    StartProxy({{"CONNECT", std::string(kBadGateway) + R"(, {"parts": ["HTTP/1.1 200 Connection established\r\n\r\n"]})"},
                {"/cart", kPage}});
    PassThroughMakers makers;
    GlobalSecureLayerMakers = &makers;
    PageWindow window;
    UrlHandle url = Url("https://intra:8443/cart");
    const bool loaded = LoadAndWait(url, window);
    GlobalSecureLayerMakers = nullptr;
    ASSERT_TRUE(loaded);
    const LoadingInformation* info = url.Record()->LoadState()->Info();
    EXPECT_EQ(info->response_code, 301);
    EXPECT_NE(Content(url).find("Redirected to <A href=\"https://web.intra.com:8443/cart\">"), std::string::npos)
        << Content(url);
    EXPECT_EQ(Content(UrlHandle(url.Record()->GetFinalRecord(true), nullptr)), "<p>proxied</p>\n");
    const std::vector<std::string> lines = RequestLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "CONNECT www.intra.com:8443 HTTP/1.0");
    EXPECT_EQ(lines[1], "CONNECT web.intra.com:8443 HTTP/1.0");
    // The page itself comes through a tunnel of its own.
    EXPECT_EQ(lines[lines.size() - 2], "CONNECT web.intra.com:8443 HTTP/1.0");
    EXPECT_TRUE(lines.back().starts_with("GET /cart HTTP/1.")) << lines.back();
}

}  // namespace
