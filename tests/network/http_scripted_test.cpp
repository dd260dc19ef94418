/*
 * Runs the HTTP client against a scripted server that gives raw answers by path, and checks the
 * recorded requests, the loaders' results and the flags kept for the server. The server and its
 * record are shared by the whole suite, so tests that count requests use paths of their own and
 * filter by prefix. What the client learns about a server hangs on the host record, so a test that
 * needs a fresh start makes a new one. Some tests replace the global clock or address lookup and
 * must put it back before they end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/prefs/preference_store.h"
#include "http_fixture.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/http_server_entry.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/socket_errors.h"
#include "network/headers/user_agent_info.h"
#include "network/http/http_connection.h"
#include "network/http/http_clock.h"
#include "network/http/http_errors.h"
#include "platform/network/host_lookup.h"
#include "url/hosts/host_record.h"

namespace {

using namespace velka;

// Compared byte for byte as part of the whole request text, so a change to the client's Accept
// header has to be made here too.
constexpr const char* kAccept =
    "text/html, application/xml;q=0.9, application/xhtml+xml, image/png, image/jpeg, image/gif, image/x-xbitmap, "
    "*/*;q=0.1";

// The answers of every test, by path: one server serves the whole suite.
constexpr const char* kTable = R"({
    "/listed": [{"parts": ["HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"], "continue": true}],
    "/cut-in-line": [{"parts": ["HTTP/1.1 200 OK\r\nServer: s\r\nContent-Type: text/ht"], "close": true}],
    "/cut-after-line": [{"parts": ["HTTP/1.1 200 OK\r\nServer: s\r\nContent-Type: text/plain\r\n"], "close": true}],
    "/always-short": [{"parts": ["HTTP/1.1 200 OK\r\nServer: s\r\nContent-Length: 10\r\n\r\nabcdef"], "close": true}],
    "/deaf": [{"parts": ["HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"]}],
    "/warm": [{"parts": ["HTTP/1.1 200 OK\r\nServer: scripted\r\nContent-Length: 1\r\n\r\nw"]}],
    "/slow": [{"parts": ["HTTP/1.1 200 OK\r\nServer: scripted\r\nContent-Length: 1\r\n\r\ns"], "delay_ms": 300}],
    "/hang": [{"parts": [], "hang": true}],
    "/closing": [{"parts": ["HTTP/1.1 200 OK\r\nServer: scripted\r\nConnection: close\r\nContent-Length: 1\r\n\r\nc"], "close": true}],
    "/unasked": [{"parts": ["HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"]}],
    "/order/a": [{"parts": ["HTTP/1.1 200 OK\r\nServer: scripted\r\nContent-Length: 2\r\n\r\nok"]}],
              "/order/form": [{"parts": ["HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"]}],
    "/up": [{"parts": ["HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"], "continue": true}],
    "/plain": [{"parts": ["HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx"]}],
              "/kept": [{"parts": ["HTTP/1.0 200 OK\r\nServer: old\r\nConnection: Keep-Alive\r\nKeep-Alive: timeout=5, max=3\r\nContent-Length: 1\r\n\r\ny"]}],
    "/short": [{"parts": ["HTTP/1.1 200 OK\r\nServer: s\r\nContent-Length: 10\r\n\r\nabcdef"], "close": true},
                         {"parts": ["HTTP/1.1 200 OK\r\nServer: s\r\nContent-Length: 10\r\n\r\nabcdefghij"]}],
              "/post": [{"parts": ["HTTP/1.1 200 OK\r\nServer: s\r\nContent-Length: 10\r\n\r\nabcdef"], "close": true}],
    "/trailer": [{"parts": ["HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nX-Check: done\r\n\r\n"]}],
              "/broken": [{"parts": ["HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXX\r\n0\r\n\r\n"]}],
              "/notmod": [{"parts": ["HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n"]}],
    "/bare": [{"parts": ["<html>no status</html>"], "close": true}],
              "/word": [{"parts": ["HTTP 404\r\nContent-Length: 0\r\n\r\n"], "close": true}],
              "/interim": [{"parts": ["HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Made  \r\nContent-Length: 2\r\n\r\nok"]}],
    "/netscape": [{"parts": ["HTTP/1.1 200 OK\r\nServer: Netscape-Enterprise/4.1\r\nContent-Length: 0\r\n\r\n"]}],
              "/php": [{"parts": ["HTTP/1.1 200 OK\r\nServer: Apache PHP/4.3\r\nContent-Length: 0\r\n\r\n"]}],
    "/endless-header": [{"parts": ["HTTP/1.1 200 OK\r\n", {"repeat": "X-Filler: 0123456789\r\n", "count": -1}]}],
              "/huge-chunk": [{"parts": ["HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\nabc"]}],
              "/continues": [{"parts": [{"repeat": "HTTP/1.1 100 Continue\r\n\r\n", "count": -1}]}],
              "/overflow": [{"parts": ["HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nabc"]}],
              "/tiny-chunks": [{"parts": ["HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", {"repeat": "1\r\nz\r\n", "count": 1000000}, "0\r\n\r\n"]}]
})";

// Paths in the table with one answer give it to repeated requests as well; a path with two, such
// as "/short", gives them in turn. The line breaks in the raw string stay escaped and are resolved
// when the server reads the table.
class HttpScriptedTest : public HttpTest {
protected:
    // A server that does not start leaves the pointer null, which SetUp turns into a clear failure
    // for the test instead of a use of a dead server.
    static void SetUpTestSuite() {
        server_ = new ScriptedServer();
        if (!server_->Start(kTable)) {
            delete server_;
            server_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        HttpTest::SetUp();
        ASSERT_NE(server_, nullptr) << "the scripted server did not start";
        host_ = Host("127.0.0.1");
    }
    // The requests recorded for paths that begin with the prefix.
    static std::vector<ScriptedServer::Request> Requests(const std::string& prefix) {
        std::vector<ScriptedServer::Request> requests;
        for (const ScriptedServer::Request& request : server_->Requests()) {
            // For "GET /up HTTP/1.1" the blank is at 3 and the comparison starts at 4. Without a
            // blank, npos + 1 wraps to 0 and the comparison starts at the beginning of the text.
            const std::size_t blank = request.raw.find(' ');
            if (request.raw.compare(blank + 1, prefix.size(), prefix) == 0) requests.push_back(request);
        }
        return requests;
    }
    // This hides the base class's Get, so tests that use another host record must call
    // HttpTest::Get by its full name.
    TestLoader* Get(const std::string& path) { return HttpTest::Get(host_, server_->Port(), path); }
    // The options hold just a pointer into the caller's string. Callers that pass a literal create
    // a temporary that is gone before the loader is waited for, so the text must have been taken
    // over by the time Request returns.
    TestLoader* Post(const std::string& path, const std::string& body) {
        RequestOptions options;
        options.method = HttpMethod::kPost;
        options.body = body.c_str();
        return Request(host_, server_->Port(), path, options);
    }
    std::string UserAgent() const {
        // The array starts zeroed and the call is told 128, which leaves the last byte as a
        // terminator. If the text stays empty, the fixed string below is expected instead.
        char text[129] = "";
        if (GlobalUserAgentInfo) (void)GlobalUserAgentInfo->GetUserAgentString(text, 128, 0, 0);
        return *text ? text : "Mozilla/4.0 (Windows 98; US) Velka 5.50 [en]";
    }
    // The Accept-Charset line the preferences give, if any.
    static std::string AcceptCharset() {
        // Returns the complete line with its line break, or nothing, so the caller can splice it
        // into the expected header without a case of its own.
        if (!GlobalPreferenceStore) return "";
        const ByteString& value = GlobalPreferenceStore->GetNetworkPrefs().http_accept_charset;
        return value.IsEmpty() ? "" : "Accept-Charset: " + std::string(value.Text()) + "\r\n";
    }
    std::string HostHeader() const { return "127.0.0.1:" + std::to_string(server_->Port()); }

    static inline ScriptedServer* server_ = nullptr;
    HostRecord* host_ = nullptr;
};

TEST_F(HttpScriptedTest, RequestHeadersGoOutInTheirFixedOrder) {
    // This must finish before the next request starts: only then is the server's version known and
    // the connection free to be used again.
    TestLoader* first = Get("/order/a");
    ASSERT_TRUE(WaitAll({first}));
    EXPECT_EQ(first->body, "ok");
    // The second request on the connection that showed HTTP/1.1 asks for
    // TE; cookies of version 0 add Cookie2.
    RequestOptions later;
    // With load off, the loader is made but not started, which leaves room to set the cookie
    // before Load sends the request.
    later.load = false;
    TestLoader* second = Request(host_, server_->Port(), "/order/a", later);
    ASSERT_EQ(second->Request()->SetCookie("a=b", 0, 0), 0);
    ASSERT_TRUE(Load(second));
    ASSERT_TRUE(WaitAll({second}));
    // A short form body goes with the header, a content type without "/"
    // becomes the form type.
    RequestOptions form;
    form.method = HttpMethod::kPost;
    form.body = "x=1";
    form.load = false;
    TestLoader* post = Request(host_, server_->Port(), "/order/form", form);
    ASSERT_EQ(post->Request()->SetContentType("text"), 0);
    ASSERT_TRUE(Load(post));
    ASSERT_TRUE(WaitAll({post}));
    // The idle connection the POST did not take was closed for it.
    EXPECT_EQ(Entry(host_, server_->Port())->ConnectionCount(), 1);

    const std::vector<ScriptedServer::Request> requests = Requests("/order/");
    ASSERT_EQ(requests.size(), 3u);
    // The parts shared by the three requests, in the order they must go out. The tests compare
    // whole texts, so an extra, missing or moved header fails as well.
    const std::string common = "User-Agent: " + UserAgent() + "\r\nHost: " + HostHeader() + "\r\nAccept: " + kAccept +
                               "\r\n" + AcceptCharset() + "Accept-Encoding: deflate, gzip, x-gzip, identity, *;q=0\r\n";
    // No TE here, since the server has not yet shown which version it speaks.
    EXPECT_EQ(requests[0].raw, "GET /order/a HTTP/1.1\r\n" + common + "Connection: Keep-Alive\r\n\r\n");
    EXPECT_EQ(requests[1].raw, "GET /order/a HTTP/1.1\r\n" + common +
                                   "Cookie: a=b\r\nCookie2: $Version=1\r\nConnection: Keep-Alive, TE\r\n"
                                   "TE: deflate, gzip, chunked, identity, trailers\r\n\r\n");
    EXPECT_EQ(requests[1].connection, requests[0].connection);
    // The POST does not share a connection: it gets its own, which knows
    // the server's version from its entry.
    EXPECT_EQ(requests[2].raw, "POST /order/form HTTP/1.1\r\n" + common +
                                   "Connection: Keep-Alive, TE\r\nTE: deflate, gzip, chunked, identity, trailers\r\n"
                                   "Content-Type: application/x-www-form-urlencoded\r\n"
                                   "Content-Length: 3\r\n\r\nx=1");
    EXPECT_NE(requests[2].connection, requests[0].connection);
}

TEST_F(HttpScriptedTest, LargeBodiesWaitForTheHundredContinue) {
    // One byte on either side of the limit: 10239 bytes go out with the header, 10240 are
    // announced with Expect and held back.
    const std::string below(10239, 'b');
    const std::string at(10240, 'c');
    TestLoader* small = Post("/up", below);
    TestLoader* large = Post("/up", at);
    ASSERT_TRUE(WaitAll({small, large}));
    EXPECT_TRUE(small->failures.empty());
    EXPECT_TRUE(large->failures.empty());
    const std::vector<ScriptedServer::Request> requests = Requests("/up");
    ASSERT_EQ(requests.size(), 2u);
    for (const ScriptedServer::Request& request : requests) {
        // The two posts run at the same time and may arrive in either order, so the announced
        // length tells which one this is.
        const bool is_large = request.raw.find("Content-Length: 10240") != std::string::npos;
        EXPECT_EQ(request.raw.find("Expect: 100-continue\r\n") != std::string::npos, is_large);
        // The held-back body follows the 100 Continue.
        EXPECT_TRUE(request.raw.ends_with(is_large ? at : below)) << request.raw.size();
    }
}

TEST_F(HttpScriptedTest, OldServersCloseOrKeepAliveUpToTheirMaximum) {
    std::vector<int> plain_connections;
    // The loads run one after the other, so the second could have taken the first connection. An
    // HTTP/1.0 answer without Keep-Alive rules that out, and the two connection numbers must
    // differ.
    for (int i = 0; i < 2; ++i) {
        TestLoader* loader = Get("/plain");
        ASSERT_TRUE(WaitAll({loader}));
        EXPECT_EQ(loader->body, "x");
    }
    std::vector<ScriptedServer::Request> requests = Requests("/plain");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].connection, requests[1].connection);

    // The keep-alive answers come from another host record: another entry.
    HostRecord* other = Host("localhost");
    // The answer says max=3, so requests 0, 1 and 2 share a connection and request 3 has to open
    // another.
    for (int i = 0; i < 4; ++i) {
        TestLoader* loader = HttpTest::Get(other, server_->Port(), "/kept");
        ASSERT_TRUE(WaitAll({loader}));
        EXPECT_EQ(loader->body, "y");
    }
    requests = Requests("/kept");
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].connection, requests[1].connection);
    EXPECT_EQ(requests[1].connection, requests[2].connection);
    EXPECT_NE(requests[2].connection, requests[3].connection);
}

TEST_F(HttpScriptedTest, ACloseInsideTheBodySendsAGetAgainAndFailsAPost) {
    // The first answer announces 10 bytes, sends 6 and closes; the second brings all 10. The check
    // looks at the end of the body because the 6 bytes of the first attempt may stand in front.
    TestLoader* get = Get("/short");
    ASSERT_TRUE(WaitAll({get}));
    EXPECT_TRUE(get->failures.empty());
    EXPECT_EQ(get->Count(kProgressReload), 1);
    EXPECT_TRUE(get->body.ends_with("abcdefghij")) << get->body;
    // The same kind of cut on a POST is reported as an error, since sending it again could carry
    // out the action twice.
    TestLoader* post = Post("/post", "q=1");
    ASSERT_TRUE(WaitAll({post}));
    EXPECT_EQ(post->failures, std::vector<int>{kErrorConnectionClosed});
}

TEST_F(HttpScriptedTest, ChunkedBodiesWithTrailersAndBrokenFraming) {
    // The chunks are 5 bytes, "hello", and 6 bytes, " world" with its leading blank. The ";ext=1"
    // after the second size must not disturb the length.
    TestLoader* trailer = Get("/trailer");
    ASSERT_TRUE(WaitAll({trailer}));
    EXPECT_EQ(trailer->body, "hello world");
    EXPECT_TRUE(trailer->failures.empty());
    // The response has one header block and one trailer block, which together account for the two
    // reports.
    EXPECT_EQ(trailer->Count(kProgressHeaderReceived), 2);
    const ReceivedHeader* check = trailer->Request()->GetResponse()->trailers.FindHeader("X-Check");
    ASSERT_NE(check, nullptr);
    EXPECT_STREQ(check->Value(), "done");
    // The chunk of 5 ends after "hello", and "XX" stands where its line break belongs, so the
    // framing is broken. The 304 announces chunks but by definition has no body, so it must finish
    // without waiting for one.
    TestLoader* broken = Get("/broken");
    TestLoader* not_modified = Get("/notmod");
    ASSERT_TRUE(WaitAll({broken, not_modified}));
    EXPECT_EQ(broken->failures, std::vector<int>{kErrorMalformedResponse});
    EXPECT_EQ(not_modified->Status(), 304);
    EXPECT_EQ(not_modified->finished, 1);
}

TEST_F(HttpScriptedTest, StatusLineQuirks) {
    // Three separate host records keep the answers apart, so what the client learns from one odd
    // status line does not affect the next.
    TestLoader* bare = Get("/bare");
    TestLoader* word = HttpTest::Get(Host("localhost"), server_->Port(), "/word");
    TestLoader* interim = HttpTest::Get(Host("127.0.0.1"), server_->Port(), "/interim");
    ASSERT_TRUE(WaitAll({bare, word, interim}));
    // Without a status line the whole text counts as the body of a 200. "HTTP 404" has no version
    // and no reason but still gives its code. In the third answer the 100 is skipped and the
    // blanks after "Made" are trimmed.
    EXPECT_EQ(bare->Status(), 200);
    EXPECT_EQ(bare->body, "<html>no status</html>");
    EXPECT_EQ(word->Status(), 404);
    EXPECT_EQ(word->Request()->GetResponse()->reason.Length(), 0);
    EXPECT_EQ(interim->Status(), 201);
    EXPECT_STREQ(interim->Request()->GetResponse()->reason.Text(), "Made");
    EXPECT_EQ(interim->body, "ok");
}

TEST_F(HttpScriptedTest, ServerQuirksDecidePipelining) {
    HostRecord* netscape = Host("localhost");
    TestLoader* first = HttpTest::Get(netscape, server_->Port(), "/netscape");
    TestLoader* second = Get("/php");
    ASSERT_TRUE(WaitAll({first, second}));
    // The Server header alone decides this: the answer is otherwise an ordinary HTTP/1.1 one. The
    // PHP server below is not marked as safe for pipelining either, unlike the "scripted" server
    // in the later tests.
    EXPECT_TRUE(Entry(netscape, server_->Port())->Flags().no_pipelining);
    EXPECT_FALSE(Entry(host_, server_->Port())->Flags().no_php);
    EXPECT_FALSE(Entry(host_, server_->Port())->Flags().pipelining_safe);
}

TEST_F(HttpScriptedTest, HostileServersGetAClearErrorCode) {
    struct Case {
        const char* path;
        int error;
    };
    // Two of these answers never end: a header block that keeps growing and an unbroken run of 100
    // Continue. The other two carry numbers too large for 64 bits: the chunk size is hexadecimal
    // and equals 2 to the power of 64, and the length has 23 digits. The client must give up by
    // itself, or the wait would run out.
    const Case cases[] = {{"/endless-header", kErrorMalformedResponse},
                          {"/huge-chunk", kErrorMalformedResponse},
                          {"/continues", kErrorMalformedResponse},
                          {"/overflow", kErrorMalformedResponse}};
    for (const Case& c : cases) {
        TestLoader* loader = HttpTest::Get(Host("127.0.0.1"), server_->Port(), c.path);
        ASSERT_TRUE(WaitAll({loader})) << c.path;
        EXPECT_EQ(loader->failures, std::vector<int>{c.error}) << c.path;
    }
    // The opposite case: a million chunks of one byte are slow but valid, so they must arrive
    // complete. The wait is made longer for them.
    TestLoader* tiny = Get("/tiny-chunks");
    ASSERT_TRUE(WaitAll({tiny}, 60000));
    EXPECT_TRUE(tiny->failures.empty());
    EXPECT_EQ(tiny->body, std::string(1000000, 'z'));
}

TEST_F(HttpScriptedTest, HttpsFailsAtOnceWithoutASecureLayer) {
    RequestOptions secure;
    secure.secure = true;
    // This fixture installs no secure layer makers. The port is a free one, so an attempt to
    // connect would show up as a different error from the one expected.
    TestLoader* loader = Request(host_, FreePort(), "/", secure);
    ASSERT_TRUE(WaitAll({loader}));
    EXPECT_EQ(loader->failures, std::vector<int>{kErrorSecureLayerMissing});
}

TEST_F(HttpScriptedTest, ARefusingProxyFailsWithTheProxyCode) {
    RequestOptions proxied;
    proxied.proxy = Host("127.0.0.1");
    proxied.proxy_port = FreePort();
    // Names under ".invalid" never resolve. Getting the proxy's error shows that the failure comes
    // from the connection to the proxy and not from looking up the origin.
    TestLoader* loader = Request(Host("example.invalid"), 80, "/", proxied);
    ASSERT_TRUE(WaitAll({loader}));
    EXPECT_EQ(loader->failures, std::vector<int>{kErrorProxyRefused});
}

TEST_F(HttpScriptedTest, ABodyThatBreaksOffTwiceAtOnePlaceEndsWithWhatCame) {
    // Both attempts stop after 6 of the 10 announced bytes. Getting no further the second time
    // ends the load as finished, so there are two requests and no third.
    TestLoader* get = Get("/always-short");
    ASSERT_TRUE(WaitAll({get}));
    EXPECT_TRUE(get->failures.empty());
    EXPECT_EQ(get->finished, 1);
    // What each attempt brought (a page starts again at the resend).
    EXPECT_EQ(get->body, "abcdefabcdef");
    EXPECT_EQ(get->Count(kProgressReload), 1);
    EXPECT_EQ(Requests("/always-short").size(), 2u);
    // Marked as a part, for the readers that cannot use one.
    ASSERT_NE(get->Request()->GetResponse(), nullptr);
    EXPECT_TRUE(get->Request()->GetResponse()->body_cut);
}

TEST_F(HttpScriptedTest, AHeaderCutInsideALineIsAskedForAgainThenFails) {
    // One answer stops inside "text/ht", the other after a complete line but before the blank line
    // that would end the header.
    TestLoader* cut = Get("/cut-in-line");
    TestLoader* whole = Get("/cut-after-line");
    ASSERT_TRUE(WaitAll({cut, whole}));
    // The broken value is never taken: sent again, then failed.
    EXPECT_EQ(cut->failures, std::vector<int>{kErrorConnectionClosed});
    // The first request and four more before the client gives up.
    EXPECT_EQ(Requests("/cut-in-line").size(), 5u);
    // A header cut after a whole line stands as it came.
    EXPECT_TRUE(whole->failures.empty());
    EXPECT_EQ(whole->Header("Content-Type"), "text/plain");
    EXPECT_EQ(whole->body, "");
}

TEST_F(HttpScriptedTest, ABodyHeldForAHundredContinueGoesAfterTheWait) {
    HostRecord* host = Host("127.0.0.1");
    RequestOptions options;
    options.method = HttpMethod::kPost;
    // 20000 bytes is above the limit, so the body is held back. The server answers without sending
    // a 100 Continue first, and the body must still go out in the same request.
    const std::string body(20000, 'd');
    options.body = body.c_str();
    TestLoader* post = Request(host, server_->Port(), "/deaf", options);
    ASSERT_TRUE(WaitAll({post}));
    EXPECT_TRUE(post->failures.empty());
    const std::vector<ScriptedServer::Request> requests = Requests("/deaf");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].raw.find("Expect: 100-continue"), std::string::npos);
    EXPECT_TRUE(requests[0].raw.ends_with(body));
    // The server did not answer the expectation: no more waiting for it.
    EXPECT_FALSE(Entry(host, server_->Port())->Flags().continue_works);
}

TEST_F(HttpScriptedTest, AServerListedAsNotHonouringContinueIsAskedForEveryBody) {
    const std::string port = std::to_string(server_->Port());
    // The list is keyed by host and port in UTF-16. The port is made of ASCII digits, so widening
    // it character by character is enough.
    const std::u16string key = u"127.0.0.1:" + std::u16string(port.begin(), port.end());
    if (!GlobalPreferenceStore || GlobalPreferenceStore->SetNonCompliant100ContinueServer(key.c_str(), true) != 0)
        GTEST_SKIP() << "the preferences cannot be written here";
    RequestOptions options;
    options.method = HttpMethod::kPost;
    // Three bytes would normally go out without Expect, so the header found below can come only
    // from the list.
    options.body = "a=1";
    // A new host record makes a new server entry, which reads the list.
    TestLoader* post = Request(Host("127.0.0.1"), server_->Port(), "/listed", options);
    ASSERT_TRUE(WaitAll({post}));
    EXPECT_TRUE(post->failures.empty());
    (void)GlobalPreferenceStore->SetNonCompliant100ContinueServer(key.c_str(), false);
    const std::vector<ScriptedServer::Request> requests = Requests("/listed");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].raw.find("Expect: 100-continue\r\n"), std::string::npos);
    EXPECT_TRUE(requests[0].raw.ends_with("a=1"));
}

// Kept outside the tests because the clock is a lambda without captures. The tests set it from
// HttpNow before they install that lambda, so time goes on from the real value without a jump.
std::uint32_t GlobalTestNow = 0;

// "third.test" is this machine.
int LookUpThirdName(const char* name, const char* service, const addrinfo* hints, addrinfo** results) {
    // Other names fail, so while this function is installed no request can reach a host by
    // accident. The caller's service and hints are passed on unchanged.
    if (std::strcmp(name, "third.test") != 0) return EAI_NONAME;
    return getaddrinfo("127.0.0.1", service, hints, results);
}

TEST_F(HttpScriptedTest, AFullTotalClosesAnIdleConnectionForAnotherHost) {
    // Two hosts keep three persistent connections each: the total is full.
    HostRecord* second_host = Host("localhost");
    std::vector<TestLoader*> first;
    // The answers of "/slow" are delayed, so the three requests to a host overlap and need a
    // connection apiece instead of taking turns on one. That gives 3 + 3 = 6.
    for (HostRecord* host : {host_, second_host})
        for (int i = 0; i < 3; ++i) first.push_back(HttpTest::Get(host, server_->Port(), "/slow"));
    ASSERT_TRUE(WaitAll(first));
    HttpServerEntry* one = Entry(host_, server_->Port());
    HttpServerEntry* two = Entry(second_host, server_->Port());
    ASSERT_EQ(one->ConnectionCount() + two->ConnectionCount(), 6);
    ASSERT_EQ(GlobalOpenSocketCount, 6);
    // A third host is below its own limit but the total is reached: one of
    // the idle connections goes for it, and it does not wait.
    SetAddressLookupFunction(&LookUpThirdName);
    TestLoader* other = HttpTest::Get(Host("third.test"), server_->Port(), "/warm");
    const bool loaded = WaitAll({other});
    // Put back before the result is checked, since a failing ASSERT leaves the test at once and
    // would keep the replacement installed.
    SetAddressLookupFunction(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(other->body, "w");
    EXPECT_EQ(other->Count(kProgressWaitingForConnection), 0);
    // One of the six idle connections was closed, leaving 5, and the new one for the third host
    // brings the total back to 6.
    EXPECT_EQ(one->ConnectionCount() + two->ConnectionCount(), 5);
    EXPECT_EQ(GlobalOpenSocketCount, 6);
}

TEST_F(HttpScriptedTest, IdleConnectionsCloseAfterTwoMinutes) {
    GlobalTestNow = HttpNow();
    SetHttpClock([] { return GlobalTestNow; });
    HostRecord* host = Host("127.0.0.1");
    TestLoader* warm = HttpTest::Get(host, server_->Port(), "/warm");
    ASSERT_TRUE(WaitAll({warm}));
    HttpServerEntry* entry = Entry(host, server_->Port());
    EXPECT_EQ(entry->ConnectionCount(), 1);
    // One second past the limit is enough. The age of a connection is measured on this clock, but
    // the check for it runs in real time, so the test still pumps for up to four check intervals.
    GlobalTestNow += HttpConnection::kIdleSeconds + 1;
    EXPECT_TRUE(PumpUntil([&] { return entry->ConnectionCount() == 0; }, 4 * HttpConnection::kIdleCheckMs));
    SetHttpClock(nullptr);
}

TEST_F(HttpScriptedTest, SilenceOnAPipelinedRequestIsAStall) {
    GlobalTestNow = HttpNow();
    SetHttpClock([] { return GlobalTestNow; });
    HostRecord* host = Host("127.0.0.1");
    // This first answer is what marks the server as safe for pipelining; without it the requests
    // below would not be queued on a busy connection.
    TestLoader* warm = HttpTest::Get(host, server_->Port(), "/warm");
    ASSERT_TRUE(WaitAll({warm}));
    HttpServerEntry* entry = Entry(host, server_->Port());
    ASSERT_TRUE(entry->Flags().pipelining_safe);
    std::vector<TestLoader*> hanging;
    for (int i = 0; i < 4; ++i) hanging.push_back(HttpTest::Get(host, server_->Port(), "/hang"));
    // The first requests take up the connections, so the fourth is the one to wait for: once it is
    // pipelined, the silence can be timed.
    ASSERT_TRUE(PumpUntil([&] { return hanging[3]->Request()->pipelined; }, kLoadedWaitMs));
    // The clock runs on while the test waits, faster than the real one.
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Runs each time the condition is tested, so a stall that would take long in real time
            // is reached within a few check intervals.
            ++GlobalTestNow;
            return entry->StallCount() >= 1;
        },
        4 * HttpConnection::kIdleCheckMs));
    // A stall takes the mark away again, so later requests are not pipelined to this server, and
    // the first hanging request has been started anew.
    EXPECT_FALSE(entry->Flags().pipelining_safe);
    EXPECT_GE(hanging[0]->Count(kProgressReload), 1);
    SetHttpClock(nullptr);
}

TEST_F(HttpScriptedTest, ACloseAheadOfPipelinedRequestsSendsThemElsewhere) {
    HostRecord* host = Host("127.0.0.1");
    TestLoader* warm = HttpTest::Get(host, server_->Port(), "/warm");
    ASSERT_TRUE(WaitAll({warm}));
    std::vector<TestLoader*> loaders;
    // The server closes after one answer, so requests already queued behind it on that connection
    // get none and must be sent again on another.
    for (int i = 0; i < 4; ++i) loaders.push_back(HttpTest::Get(host, server_->Port(), "/closing"));
    ASSERT_TRUE(WaitAll(loaders));
    bool any_resent = false;
    for (TestLoader* loader : loaders) {
        EXPECT_TRUE(loader->failures.empty());
        // An exact match: a request that was sent again must not deliver its body twice.
        EXPECT_EQ(loader->body, "c");
        any_resent = any_resent || loader->Request()->resent;
    }
    // Which of the four ends up behind another is not fixed, so it is enough that one of them was
    // sent again.
    EXPECT_TRUE(any_resent);
}

TEST_F(HttpScriptedTest, AnUnaskedHundredContinueIsReportedAndDropped) {
    // Three bytes are too few for an Expect header, so the client is not waiting for the 100 that
    // comes ahead of the real answer. It must be counted once and must not be taken for the final
    // status.
    TestLoader* post = Post("/unasked", "a=1");
    ASSERT_TRUE(WaitAll({post}));
    EXPECT_EQ(post->Count(kProgressUnaskedContinue), 1);
    EXPECT_EQ(post->Status(), 200);
    EXPECT_EQ(post->body, "ok");
}

}  // namespace
