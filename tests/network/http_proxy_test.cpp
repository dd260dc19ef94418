/*
 * Sends requests through a proxy and checks what goes over the wire and what the client remembers
 * about that proxy. One test puts tinyproxy in front of nginx, for a plain request and then a
 * secure one through a tunnel; the other uses a scripted proxy that records raw requests. Both
 * start loaders, wait for them, and then read the flags from the entry kept for the proxy's host
 * and port. The secure layer makers and the preferences are global, so the teardown puts them
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "core/prefs/preference_store.h"
#include "http_fixture.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/http_server_entry.h"
#include "pass_through_layer.h"
#include "url/hosts/host_record.h"

namespace {

using namespace velka;

class HttpProxyTest : public HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        ASSERT_TRUE(nginx_.Start()) << "nginx did not start";
        origin_ = Host("127.0.0.1");
        proxy_host_ = Host("localhost");
        GlobalSecureLayerMakers = &makers_;
    }
    // The makers stay installed while the base class tears down. The pointer must be cleared after
    // that, because makers_ dies with the fixture. Writing 0 and 1 back keeps the second test's
    // preferences from reaching the first, which expects a proxy spoken to in HTTP/1.0.
    void TearDown() override {
        HttpTest::TearDown();
        GlobalSecureLayerMakers = nullptr;
        SetPref(kPrefEnableHTTP11ForProxy, 0);
        SetPref(kPrefDisableHTTPOPTIONSRequests, 1);
    }
    // Does nothing without a store and drops the result of the write, so a test that depends on a
    // value has to read it back.
    static void SetPref(IntegerPref pref, int value) {
        if (GlobalPreferenceStore) (void)GlobalPreferenceStore->WriteIntegerPref(pref, value);
    }
    RequestOptions Through(std::uint16_t port, bool secure = false) {
        RequestOptions options;
        options.proxy = proxy_host_;
        options.proxy_port = port;
        options.secure = secure;
        return options;
    }

    NginxServer nginx_;
    PassThroughMakers makers_;
    HostRecord* origin_ = nullptr;
    HostRecord* proxy_host_ = nullptr;
};

TEST_F(HttpProxyTest, TinyproxyCarriesPlainRequestsAndATunnel) {
    TinyProxy proxy;
    ASSERT_TRUE(proxy.Start()) << "tinyproxy did not start";
    TestLoader* plain = Request(origin_, nginx_.Port(), "/index.html", Through(proxy.Port()));
    ASSERT_TRUE(WaitAll({plain}));
    EXPECT_TRUE(plain->failures.empty());
    EXPECT_EQ(plain->Status(), 200);
    EXPECT_EQ(plain->body, "<p>hello</p>\n");
    // Without "Enable HTTP 1.1 for proxy" the proxy is spoken to in HTTP/1.0
    // from then on.
    const HttpServerFlags& flags = Entry(proxy_host_, proxy.Port())->Flags();
    EXPECT_TRUE(flags.version_known);
    EXPECT_FALSE(flags.may_speak_http11);

    // A secure request goes through a CONNECT tunnel under the secure layer.
    TestLoader* tunnelled = Request(origin_, nginx_.Port(), "/index.html", Through(proxy.Port(), true));
    ASSERT_TRUE(WaitAll({tunnelled}));
    // The message is evaluated just when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(tunnelled->failures.empty()) << tunnelled->failures.front();
    EXPECT_EQ(tunnelled->Status(), 200);
    EXPECT_EQ(tunnelled->body, "<p>hello</p>\n");
    // One layer in total: the plain request before it made none.
    EXPECT_EQ(makers_.made, 1);
    // Inside the tunnel the request speaks to nginx itself, through the
    // proxy's connection (tinyproxy relays it unchanged).
    const std::vector<std::string> log = nginx_.AccessLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[1].find("\"GET /index.html HTTP/1."), std::string::npos) << log[1];
}

TEST_F(HttpProxyTest, AnHttp11ProxyIsProbedOnceAndARefusedConnectEnds) {
    ScriptedServer proxy;
    ASSERT_TRUE(proxy.Start(R"({
        "*": [{"parts": ["HTTP/1.1 200 OK\r\nServer: scripted\r\nContent-Length: 0\r\n\r\n"]}],
        "http://127.0.0.1:80/probed": [{"parts": ["HTTP/1.1 200 OK\r\nServer: scripted\r\nContent-Length: 2\r\n\r\nok"]}],
        "CONNECT": [{"parts": ["HTTP/1.1 403 Forbidden\r\nContent-Length: 5\r\n\r\nnope!"], "close": true}]})"));
    SetPref(kPrefEnableHTTP11ForProxy, 1);
    SetPref(kPrefDisableHTTPOPTIONSRequests, 0);
    // SetPref reports no failure, so the value read back decides whether the test can run.
    if (!GlobalPreferenceStore || !GlobalPreferenceStore->IntegerPrefValue(kPrefEnableHTTP11ForProxy))
        GTEST_SKIP() << "the preferences cannot be written here";
    TestLoader* first = Request(origin_, 80, "/probed", Through(proxy.Port()));
    TestLoader* second = Request(origin_, 80, "/probed", Through(proxy.Port()));
    ASSERT_TRUE(WaitAll({first, second}));
    EXPECT_EQ(first->body, "ok");
    EXPECT_EQ(second->body, "ok");
    std::vector<ScriptedServer::Request> requests = proxy.Requests();
    // Two loaders started together still cause a single probe: one OPTIONS and two GETs.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[0].raw.starts_with("OPTIONS * HTTP/1.1\r\n")) << requests[0].raw;
    EXPECT_TRUE(requests[1].raw.starts_with("GET http://127.0.0.1:80/probed HTTP/1.1\r\n")) << requests[1].raw;
    EXPECT_TRUE(Entry(proxy_host_, proxy.Port())->Flags().probe_done);

    TestLoader* refused = Request(origin_, 443, "/", Through(proxy.Port(), true));
    ASSERT_TRUE(WaitAll({refused}));
    EXPECT_EQ(refused->Count(kProgressConnectRefused), 1);
    EXPECT_EQ(refused->Status(), 403);
    // The record keeps growing, so the three earlier requests stay in front and the new ones begin
    // at index 3.
    requests = proxy.Requests();
    // The https server's entry probes the proxy once for itself before the
    // tunnel is asked for.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_TRUE(requests[3].raw.starts_with("OPTIONS * HTTP/1.1\r\n")) << requests[3].raw;
    EXPECT_TRUE(requests[4].raw.starts_with("CONNECT 127.0.0.1:443 HTTP/1.1\r\n")) << requests[4].raw;
}

}  // namespace
