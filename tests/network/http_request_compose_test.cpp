/*
 * Checks the text of composed HTTP requests without any network traffic. Make builds a target and
 * a request around the fixture's host records, the test sets cookies, ranges or a body on it, and
 * Compose turns it into a string. Line then picks out single header values, while the request line
 * and the body are compared at the two ends of the text. The requests are locals of the tests, so
 * they are gone before the host records they were built with.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/allocation.h"
#include "network/http/http_request.h"
#include "network/http/request_target.h"
#include "url/hosts/host_record.h"

namespace {

using namespace velka;

// Requests composed without a connection or server entry: what the text
// says depends on the request alone.
class HttpRequestComposeTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostRecord* host = nullptr;
        ASSERT_EQ(HostRecord::Create("www.example.org", host), 0);
        host_.reset(host);
        HostRecord* proxy = nullptr;
        ASSERT_EQ(HostRecord::Create("proxy.example.org", proxy), 0);
        proxy_.reset(proxy);
    }
    // A proxied request differs in its connect host and port alone: these name the proxy and 3128,
    // while the origin stays the same. The URI is taken as given, so a proxied caller passes the
    // absolute form itself.
    std::unique_ptr<HttpRequest> Make(HttpMethod method, std::uint16_t port, const char* uri, bool secure = false,
                                      bool proxied = false) {
        auto* target = new RequestTarget();
        target->origin_host.Set(host_.get());
        target->origin_port = port;
        target->connect_host.Set(proxied ? proxy_.get() : host_.get());
        target->connect_port = proxied ? 3128 : port;
        EXPECT_EQ(target->request_uri.SetText(uri), 0);
        auto request = std::make_unique<HttpRequest>(nullptr, method, target, secure);
        EXPECT_EQ(request->SetResponse(nullptr), 0);
        return request;
    }
    // The string is built from the returned length and copied before the buffer is freed. The null
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    static std::string Compose(HttpRequest& request) {
        std::uint32_t length = 0;
        char* text = request.ComposeRequest(length);
        EXPECT_NE(text, nullptr);
        std::string result(text ? text : "", length);
        Deallocate(text);
        return result;
    }
    // Searching from the preceding line break to the colon matches whole names: "Cookie" does not
    // find "Cookie2", nor "Connection" the end of "Proxy-Connection". For "Host" the value starts
    // 2 + 4 + 2 = 8 characters after the match. "(none)" tells a missing header from an empty one.
    static std::string Line(const std::string& text, const std::string& name) {
        const std::size_t at = text.find("\r\n" + name + ": ");
        if (at == std::string::npos) return "(none)";
        const std::size_t start = at + 4 + name.size();
        return text.substr(start, text.find("\r\n", start) - start);
    }

    std::unique_ptr<HostRecord> host_;
    std::unique_ptr<HostRecord> proxy_;
};

TEST_F(HttpRequestComposeTest, RequestLineAndHostByPort) {
    struct Case {
        std::uint16_t port;
        bool secure;
        const char* uri;
        const char* line;
        const char* host;
    };
    // The port is left out of Host when it is the default of the scheme: 80 for plain, 443 for
    // secure. Port 80 on a secure request is therefore written out. An empty URI becomes "/".
    const Case cases[] = {{80, false, "", "GET / HTTP/1.1", "www.example.org"},
                          {8080, false, "/a?b", "GET /a?b HTTP/1.1", "www.example.org:8080"},
                          {443, true, "/s", "GET /s HTTP/1.1", "www.example.org"},
                          {80, true, "/s", "GET /s HTTP/1.1", "www.example.org:80"}};
    for (const Case& c : cases) {
        auto request = Make(HttpMethod::kGet, c.port, c.uri, c.secure);
        const std::string text = Compose(*request);
        EXPECT_TRUE(text.starts_with(std::string(c.line) + "\r\n")) << text;
        EXPECT_EQ(Line(text, "Host"), c.host);
        EXPECT_EQ(Line(text, "Connection"), "Keep-Alive");
        EXPECT_EQ(Line(text, "TE"), "(none)");
        EXPECT_TRUE(request->fully_sent);
    }
}

TEST_F(HttpRequestComposeTest, CookiesValidatorsAndNoCache) {
    auto request = Make(HttpMethod::kGet, 80, "/");
    // Called with 1 and 1, the cookie gets $Version in front and no Cookie2; the scripted test
    // passes 0 and 0 and gets the opposite.
    ASSERT_EQ(request->SetCookie("a=1; b=2", 1, 1), 0);
    ASSERT_EQ(request->SetIfNoneMatch("\"tag\""), 0);
    request->SetNoCache(true);
    request->SetRange(100);
    const std::string text = Compose(*request);
    EXPECT_EQ(Line(text, "Cookie"), "$Version=1; a=1; b=2");
    EXPECT_EQ(Line(text, "Cookie2"), "(none)");
    EXPECT_EQ(Line(text, "If-None-Match"), "\"tag\"");
    EXPECT_EQ(Line(text, "Pragma"), "no-cache");
    EXPECT_EQ(Line(text, "Cache-Control"), "no-cache");
    EXPECT_EQ(Line(text, "Range"), "bytes=100-");
    EXPECT_LT(text.find("\r\nCookie: "), text.find("\r\nPragma: "));
}

TEST_F(HttpRequestComposeTest, BodiesWithTheirOwnHeaderBlock) {
    struct Case {
        const char* body;
        const char* ending;
        bool raw;
    };
    const Case cases[] = {
        // Cut to the announced length and sent with its own header lines.
        {"Content-Type: text/plain\nContent-Length: 3\n\nabcdef", "\r\nContent-Type: text/plain\nContent-Length: 3\n\nabc",
         true},
        // Without a length the block goes; the rest gets the request's own.
        {"Content-Type: text/plain\n\nabcdef", "\r\nContent-Length: 6\r\n\r\nabcdef", false},
        // A Content-Length line at the very start is not found.
        {"Content-Length: 3\n\nabcdef", "\r\nContent-Length: 6\r\n\r\nabcdef", false},
    };
    for (const Case& c : cases) {
        auto request = Make(HttpMethod::kPost, 80, "/form");
        ASSERT_EQ(request->SetBody(c.body, true), 0);
        const std::string text = Compose(*request);
        EXPECT_TRUE(text.ends_with(c.ending)) << text;
        // Of these bodies, the one sent with its own header lines is the one whose request wants
        // the connection closed.
        EXPECT_EQ(request->WantsClose(), c.raw) << c.body;
    }
}

TEST_F(HttpRequestComposeTest, AnOldProxyIsAddressedWithHttp10) {
    auto request = Make(HttpMethod::kPost, 80, "http://www.example.org/form", false, true);
    // The string passed in is gone when the statement ends, so the last check also needs SetBody
    // to have kept its own copy. At 20000 bytes the body is above the size at which the scripted
    // tests see an Expect header, yet none may appear in HTTP/1.0.
    ASSERT_EQ(request->SetBody(std::string(20000, 'x').c_str(), false), 0);
    const std::string text = Compose(*request);
    EXPECT_TRUE(text.starts_with("POST http://www.example.org/form HTTP/1.0\r\n")) << text.substr(0, 80);
    EXPECT_EQ(Line(text, "Proxy-Connection"), "close");
    EXPECT_EQ(Line(text, "Connection"), "(none)");
    EXPECT_EQ(Line(text, "Expect"), "(none)");
    EXPECT_TRUE(text.ends_with(std::string(20000, 'x')));
}

}  // namespace
