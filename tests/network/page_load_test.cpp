// Pages over http:// through the URL layer, as a window loads them: from
// nginx for what it sends, and from the scripted server for answers nginx
// cannot give.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "core/messages/message_ids.h"
#include "documents/window/browser_window.h"
#include "netbase/chain/progress_codes.h"
#include "page_load_fixture.h"
#include "pass_through_layer.h"
#include "test_preferences.h"
#include "url/loading/http_status_codes.h"
#include "url/loading/load_options.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/records/content_type.h"
#include "url/records/network_hold.h"
#include "url/hosts/host_record.h"
#include "url/names/url_type.h"
#include "url/records/url_record.h"

namespace {

using namespace velka;

// The bytes compressed by zlib: a zlib stream, raw deflate or one gzip
// member.
enum class Wrap { kZlib, kRaw, kGzip };
std::string Compress(const std::string& plain, Wrap wrap) {
    z_stream stream{};
    const int bits = wrap == Wrap::kZlib ? MAX_WBITS : wrap == Wrap::kRaw ? -MAX_WBITS : MAX_WBITS + 16;
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY);
    std::string coded(deflateBound(&stream, plain.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(coded.data());
    stream.avail_out = static_cast<uInt>(coded.size());
    deflate(&stream, Z_FINISH);
    coded.resize(stream.total_out);
    deflateEnd(&stream);
    return coded;
}

// A text as a JSON string literal, every byte one Latin-1 character.
std::string JsonLatin1(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        out += (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') ? std::string(1, static_cast<char>(c)) : escape;
    }
    return out + "\"";
}

class NginxPageTest : public PageLoadTest {
protected:
    void SetUp() override {
        PageLoadTest::SetUp();
        nginx_.locations =
            "    location = /moved { return 301 /index.html; }\n"
            "    location = /found { return 302 /index.html; }\n"
            "    location = /temporary { return 307 /index.html; }\n"
            "    location = /cookie.html { add_header Set-Cookie \"flavour=oat; Path=/\"; }\n";
        ASSERT_TRUE(nginx_.Start()) << "nginx did not start";
        nginx_.AddFile("cookie.html", "<p>cookie</p>\n");
        base_ = "http://127.0.0.1:" + std::to_string(nginx_.Port());
    }
    // The access-log line of the request with that request line, empty
    // when none came.
    std::string LogLine(const std::string& request_line, int nth = 0) const {
        for (const std::string& line : nginx_.AccessLog())
            if (line.find("\"" + request_line + " HTTP/1.1\"") != std::string::npos && nth-- == 0) return line;
        return {};
    }

    NginxServer nginx_;
    std::string base_;
};

TEST_F(NginxPageTest, APlainPageLoadsWithItsValues) {
    PageWindow window;
    UrlHandle url = Url(base_ + "/index.html");
    ASSERT_TRUE(LoadAndWait(url, window));
    UrlRecord* record = url.Record();
    EXPECT_EQ(record->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(record->ContentTypeCode(), kContentHtml);
    EXPECT_EQ(Content(url), "<p>hello</p>\n");
    const LoadingInformation* info = record->LoadState()->Info();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->response_code, 200);
    EXPECT_FALSE(info->entity_tag.IsEmpty());
    EXPECT_FALSE(info->last_modified.IsEmpty());
    EXPECT_FALSE(info->date.IsEmpty());
    EXPECT_STREQ(info->content_type.Text(), "text/html");
    EXPECT_EQ(window.Count(MSG_URL_HEADER_LOADED), 1);
    EXPECT_EQ(window.Count(MSG_URL_LOADING_FAILED), 0);

    // The next page goes over the same kept-alive connection.
    PageWindow second;
    ASSERT_TRUE(LoadAndWait(Url(base_ + "/cookie.html"), second));
    const std::string first_line = LogLine("GET /index.html");
    const std::string second_line = LogLine("GET /cookie.html");
    EXPECT_EQ(first_line.substr(0, first_line.find(' ')), second_line.substr(0, second_line.find(' ')));
}

TEST_F(NginxPageTest, RedirectsEndAtTheirTarget) {
    for (const char* path : {"/moved", "/found", "/temporary"}) {
        SCOPED_TRACE(path);
        PageWindow window;
        UrlHandle url = Url(base_ + path);
        ASSERT_TRUE(LoadAndWait(url, window));
        UrlRecord* target = url.Record()->GetFinalRecord(true);
        ASSERT_NE(target, url.Record());
        EXPECT_STREQ(target->Name().GetPath(), "/index.html");
        EXPECT_EQ(target->GetLoadStatus(), kUrlLoaded);
        EXPECT_EQ(Content(UrlHandle(target, nullptr)), "<p>hello</p>\n");
        EXPECT_EQ(window.Count(MSG_URL_MOVED), 1);
    }
}

TEST_F(NginxPageTest, AMissingPageShowsTheServersPage) {
    PageWindow window;
    UrlHandle url = Url(base_ + "/missing.html");
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(url.Record()->LoadState()->Info()->response_code, 404);
    EXPECT_NE(Content(url).find("404 Not Found"), std::string::npos);
    EXPECT_EQ(window.Count(MSG_URL_HEADER_LOADED), 1);
}

TEST_F(NginxPageTest, UnderErrorStrategyOneAnErrorFailsThePageButNotAnInlineLoad) {
    velka::testing::TestPreferences strategy(root_, "[Performance]\nHTTP Error Strategy=1\n");
    PageWindow window;
    UrlHandle url = Url(base_ + "/missing.html");
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoadFailed);
    EXPECT_EQ(window.Count(MSG_URL_LOADING_FAILED), 1);
    EXPECT_EQ(window.Last(MSG_URL_LOADING_FAILED), HttpStatusToErrorCode(404));
    EXPECT_EQ(window.Count(MSG_URL_HEADER_LOADED), 0);

    // An inline load shows the server's page as under the default.
    PageWindow page;
    UrlHandle image = Url(base_ + "/missing.png");
    LoadOptions options;
    options.inline_load = true;
    ASSERT_NE(image.Record()->Load(page.Dispatcher(), UrlHandle(), options), 0);
    ASSERT_TRUE(WaitLoaded(image, page));
    EXPECT_EQ(image.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(page.Count(MSG_URL_LOADING_FAILED), 0);
    EXPECT_NE(Content(image).find("404 Not Found"), std::string::npos);
}

TEST_F(NginxPageTest, TheWindowHearsEachStepOfTheLoadWithTheHostName) {
    PageWindow window;
    ASSERT_TRUE(LoadAndWait(Url("http://localhost:" + std::to_string(nginx_.Port()) + "/index.html"), window));
    // Queued at the server, connecting, sending, then no more to send:
    // each step names the host.
    std::vector<int> steps;
    for (const PageWindow::LoadingState& state : window.states) {
        EXPECT_EQ(state.text, u"localhost") << state.state;
        if (steps.empty() || steps.back() != state.state) steps.push_back(state.state);
    }
    EXPECT_EQ(steps, (std::vector<int>{kProgressQueued, kProgressConnecting, kProgressSending, kProgressNoBody}));
}

TEST_F(NginxPageTest, APageWaitsWhileTheNetworkIsHeldAndTheWindowsCountIt) {
    ASSERT_NE(GlobalWaitingConnectionCounter, nullptr);
    PageWindow window;
    UrlHandle url = Url(base_ + "/index.html");
    {
        NetworkHold hold;
        ASSERT_NE(url.Record()->Load(window.Dispatcher(), UrlHandle(), LoadOptions()), 0);
        EXPECT_EQ(GlobalWaitingConnectionCounter(), 1);
        EXPECT_TRUE(LogLine("GET /index.html").empty());
    }
    EXPECT_EQ(GlobalWaitingConnectionCounter(), 0);
    const auto waiting = std::find_if(window.states.begin(), window.states.end(), [](const auto& state) {
        return state.state == kProgressWaitingForConnection;
    });
    ASSERT_NE(waiting, window.states.end());
    EXPECT_EQ(waiting->text, u"127.0.0.1");
    ASSERT_TRUE(WaitLoaded(url, window));
    EXPECT_EQ(Content(url), "<p>hello</p>\n");
}

TEST_F(NginxPageTest, AReloadAsksWithValidatorsAndKeepsTheStoredCopy) {
    PageWindow window;
    UrlHandle url = Url(base_ + "/index.html");
    ASSERT_TRUE(LoadAndWait(url, window));
    const std::string tag = url.Record()->LoadState()->Info()->entity_tag.Text();
    ASSERT_TRUE(LoadAndWait(url, window, true));
    EXPECT_EQ(window.Count(MSG_URL_NOT_RELOADED), 1);
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(Content(url), "<p>hello</p>\n");
    const std::string line = LogLine("GET /index.html", 1);
    // nginx logs the quotes of the tag as \x22.
    EXPECT_NE(line.find(tag.substr(1, tag.size() - 2) + "\\x22\""), std::string::npos) << line;
    EXPECT_NE(line.find("GMT\""), std::string::npos) << line;
}

TEST_F(NginxPageTest, ACookieSetByTheServerGoesBackWithTheNextRequest) {
    PageWindow window;
    ASSERT_TRUE(LoadAndWait(Url(base_ + "/cookie.html"), window));
    ASSERT_TRUE(LoadAndWait(Url(base_ + "/index.html"), window));
    EXPECT_NE(LogLine("GET /index.html").find("\"flavour=oat\""), std::string::npos) << LogLine("GET /index.html");
}

TEST_F(NginxPageTest, AGzipPageIsStoredCodedAndReadDecoded) {
    std::string page = "<html><body>";
    for (int i = 0; i < 2000; ++i) page += "<p>paragraph " + std::to_string(i) + "</p>\n";
    page += "</body></html>\n";
    nginx_.AddFile("gz/page.html", page);
    PageWindow window;
    UrlHandle url = Url(base_ + "/gz/page.html");
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_STREQ(url.Record()->LoadState()->Info()->content_coding.Text(), "gzip");
    const std::string coded = Content(url, false);
    EXPECT_LT(coded.size(), page.size() / 4);
    EXPECT_EQ(Content(url), page);
}

TEST_F(NginxPageTest, AResumeOfAChangedFileAsksForTheRestAndTakesTheWhole) {
    nginx_.AddFile("grow.txt", std::string(3000, 'a'));
    PageWindow window;
    UrlHandle url = Url(base_ + "/grow.txt");
    ASSERT_TRUE(LoadAndWait(url, window));
    ASSERT_EQ(Content(url), std::string(3000, 'a'));
    // The file grew: its ETag no longer matches If-Range, and nginx sends the
    // whole file, which replaces the stored part.
    const std::string grown = std::string(3000, 'a') + std::string(1000, 'b');
    nginx_.AddFile("grow.txt", grown);
    url.Record()->LoadState()->SetFlags(UrlLoadState::kResume | UrlLoadState::kHandlerNeeded, true);
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(Content(url), grown);
    EXPECT_NE(LogLine("GET /grow.txt", 1).find("\"bytes=3000-\""), std::string::npos) << LogLine("GET /grow.txt", 1);
}

class ScriptedPageTest : public PageLoadTest {
protected:
    // Starts the scripted server with the raw answers of the paths (each
    // closing its connection) and a plain page at /target.
    void Serve(const std::vector<std::pair<std::string, std::string>>& answers) {
        std::string table =
            "{\"/target\": [{\"parts\": [" +
            JsonLatin1("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 6\r\n\r\ntarget") +
            "]}]";
        for (const auto& [path, answer] : answers)
            table +=
                ", " + JsonLatin1(path) + ": [{\"parts\": [" + JsonLatin1(answer) + "], \"close\": true}]";
        ASSERT_TRUE(server_.Start(table + "}"));
    }
    UrlHandle LoadPath(const std::string& path, PageWindow& window, const std::string& prefix = "") {
        UrlHandle url = Url("http://" + prefix + "127.0.0.1:" + std::to_string(server_.Port()) + path);
        EXPECT_TRUE(LoadAndWait(url, window));
        return url;
    }

    ScriptedServer server_;
};

TEST_F(ScriptedPageTest, BodilessRedirectsGetAPageThatLinksTheTarget) {
    struct Case {
        const char* answer;
        const char* expected;
    } cases[] = {
        {"HTTP/1.1 302 Found\r\nLocation: /target\r\n\r\n", "<A href=\"/target\">/target</A>"},
        {"HTTP/1.1 302 Found\r\nLocation: /target\r\nContent-Length: 0\r\n\r\n",
         "Redirected to <A href=\"/target\">/target"},
        {"HTTP/1.1 305 Use Proxy\r\nLocation: http://proxy.test:3128/\r\n\r\n",
         "alternative proxy \"http://proxy.test:3128/"},
        // A redirect to a local file is not followed: its page is shown.
        {"HTTP/1.1 302 Found\r\nLocation: file://localhost/etc/passwd\r\nContent-Length: 0\r\n\r\n",
         "Redirected to <A href=\"file://localhost/etc/passwd\">file://localhost/etc/passwd"},
    };
    std::vector<std::pair<std::string, std::string>> answers;
    for (std::size_t i = 0; i < std::size(cases); ++i) answers.emplace_back("/" + std::to_string(i), cases[i].answer);
    Serve(answers);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.answer);
        PageWindow window;
        UrlHandle url = LoadPath(answers[i].first, window);
        EXPECT_NE(Content(url).find(c.expected), std::string::npos) << Content(url);
        // The window that stays hears of the data after the header.
        EXPECT_EQ(window.heard.back().message, MSG_URL_DATA_LOADED);
        EXPECT_EQ(url.Record()->ContentTypeCode(), kContentHtml);
    }
}

TEST_F(ScriptedPageTest, NoContentKeepsTheWindowWithTheStatusCode) {
    Serve({{"/page", "HTTP/1.1 204 No Content\r\n\r\n"}});
    PageWindow window;
    UrlHandle url = LoadPath("/page", window);
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(window.Last(MSG_URL_LOADING_FAILED), 33044);
}

TEST_F(ScriptedPageTest, RefreshAndCredentialsOfTheUrl) {
    Serve({{"/page",
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nRefresh: 5; url=/next\r\nContent-Length: 2\r\n\r\nok"}});
    PageWindow window;
    UrlHandle url = LoadPath("/page", window, "us%20er:p%3Aw@");
    const LoadingInformation* info = url.Record()->LoadState()->Info();
    EXPECT_EQ(info->refresh_delay, 5);
    EXPECT_STREQ(info->refresh_url.Text(), "/next");
    const auto requests = server_.Requests();
    ASSERT_FALSE(requests.empty());
    // "us er:p:w" in Base64.
    EXPECT_NE(requests[0].raw.find("\r\nAuthorization: Basic dXMgZXI6cDp3\r\n"), std::string::npos)
        << requests[0].raw;
}

// The secure layer shows its server by the URL in what it tells the user
// (warnings, error texts); the password written in the URL never shows.
TEST_F(ScriptedPageTest, TheSecureLayerNamesItsServerByTheUrlWithoutItsPassword) {
    Serve({{"/page", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\n\r\nok"}});
    PassThroughMakers makers;
    GlobalSecureLayerMakers = &makers;
    PageWindow window;
    const std::string port = std::to_string(server_.Port());
    UrlHandle url = Url("https://anna:s%65cret@127.0.0.1:" + port + "/page");
    EXPECT_TRUE(LoadAndWait(url, window));
    GlobalSecureLayerMakers = nullptr;
    EXPECT_EQ(Content(url), "ok");
    ASSERT_EQ(makers.server_names.size(), 1u);
    const std::string shown(makers.server_names[0].begin(), makers.server_names[0].end());
    EXPECT_EQ(shown, "https://anna:*****@127.0.0.1:" + port + "/page");
}

TEST_F(ScriptedPageTest, ResponseHeadersSetTheLoadingInformation) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n";
    Serve({{"/fresh", head + "Content-Type: text/html; charset=koi8-r\r\nCache-Control: max-age=600\r\n\r\nok"},
           {"/stale", head + "Content-Type: text/html\r\nCache-Control: max-age=0\r\n\r\nok"},
           {"/bad-date", head + "Content-Type: text/html\r\nExpires: someday\r\n\r\nok"},
           {"/file",
            head + "Content-Type: text/plain\r\nContent-Disposition: attachment; filename=\"report.txt..\"\r\n"
                   "Link: <a.css>; rel=stylesheet, <b.css>; rel=\"alternate stylesheet\"\r\n\r\nok"},
           {"/binary", head + "Content-Type: text/ht\xe9ml\r\n\r\nok"},
           {"/refused", "HTTP/1.1 401 Unauthorized\r\nContent-Type: text/html\r\nContent-Length: 2\r\n\r\nno"}});
    PageWindow window;
    UrlHandle fresh = LoadPath("/fresh", window);
    const LoadingInformation* info = fresh.Record()->LoadState()->Info();
    EXPECT_GE(info->expiry, fresh.Record()->LoadState()->StoredTime() + 600);
    EXPECT_FALSE(fresh.Record()->LoadState()->HasFlags(UrlLoadState::kRevalidate));
    EXPECT_STREQ(fresh.Record()->LoadState()->Charset(), "koi8-r");
    for (const char* path : {"/stale", "/bad-date"}) {
        SCOPED_TRACE(path);
        UrlHandle url = LoadPath(path, window);
        EXPECT_TRUE(url.Record()->LoadState()->HasFlags(UrlLoadState::kRevalidate));
    }
    UrlHandle file = LoadPath("/file", window);
    info = file.Record()->LoadState()->Info();
    EXPECT_TRUE(info->HasFlags(LoadingInformation::kAttachment));
    EXPECT_EQ(std::u16string(info->disposition_file_name.Text()), u"report.txt");
    EXPECT_EQ(info->Links().Count(), 2);
    EXPECT_EQ(LoadPath("/binary", window).Record()->ContentTypeCode(), kContentNoViewer);
    // A 401 without a challenge is a refusal: the code of 403.
    UrlHandle refused = LoadPath("/refused", window);
    EXPECT_EQ(refused.Record()->LoadState()->Info()->response_code, 403);
    EXPECT_EQ(Content(refused), "no");
}

TEST_F(ScriptedPageTest, CodingsAreUndoneWhateverTheirForm) {
    const std::string page = "<p>" + std::string(3000, 'x') + " coded page</p>\n";
    const std::string gzip_twice = Compress(page.substr(0, 1000), Wrap::kGzip) + Compress(page.substr(1000), Wrap::kGzip);
    std::string bad_crc = Compress(page, Wrap::kGzip);
    bad_crc[bad_crc.size() - 8] ^= 0x55;
    struct Case {
        const char* name;
        std::string header;
        std::string body;
        bool fails;
    } cases[] = {
        {"zlib deflate", "Content-Encoding: deflate", Compress(page, Wrap::kZlib), false},
        {"raw deflate", "Content-Encoding: deflate", Compress(page, Wrap::kRaw), false},
        {"two gzip members", "Content-Encoding: gzip", gzip_twice, false},
        {"gzip as transfer coding", "Transfer-Encoding: gzip", Compress(page, Wrap::kGzip), false},
        {"raw deflate as transfer coding", "Transfer-Encoding: deflate", Compress(page, Wrap::kRaw), false},
        {"bad CRC as transfer coding", "Transfer-Encoding: gzip", bad_crc, true},
        // The stored copy keeps the coded bytes; a window reading it gets
        // what was decoded and no failure.
        {"bad CRC as content coding", "Content-Encoding: gzip", bad_crc, false},
    };
    std::vector<std::pair<std::string, std::string>> answers;
    for (const Case& c : cases)
        answers.emplace_back("/" + std::to_string(answers.size()),
                             "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + c.header + "\r\n\r\n" + c.body);
    Serve(answers);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        PageWindow window;
        UrlHandle url = LoadPath(answers[i].first, window);
        if (c.fails) {
            EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoadFailed);
            EXPECT_EQ(window.Last(MSG_URL_LOADING_FAILED), 33046);
        } else {
            EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
            EXPECT_EQ(Content(url, true, window.Dispatcher()), page);
            ASSERT_TRUE(Settle(window));
            EXPECT_EQ(window.Count(MSG_URL_LOADING_FAILED), 0);
        }
    }
}

TEST_F(ScriptedPageTest, AResumedLoadAsksForTheRestAndAppendsIt) {
    ASSERT_TRUE(server_.Start(
        "{\"/file\": [{\"parts\": [" +
        JsonLatin1(
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nETag: \"v1\"\r\nContent-Length: 4000\r\n\r\n" +
            std::string(4000, 'a')) +
        "]}, {\"parts\": [" +
        JsonLatin1("HTTP/1.1 206 Partial Content\r\nContent-Type: text/plain\r\nContent-Range: bytes "
                   "4000-5999/6000\r\n"
                   "Content-Length: 2000\r\n\r\n" +
                   std::string(2000, 'b')) +
        "]}]}"));
    PageWindow window;
    UrlHandle url = LoadPath("/file", window);
    ASSERT_EQ(Content(url), std::string(4000, 'a'));
    // As a download that goes on: the stored part is kept and the rest asked
    // for.
    url.Record()->LoadState()->SetFlags(UrlLoadState::kResume | UrlLoadState::kHandlerNeeded, true);
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(Content(url), std::string(4000, 'a') + std::string(2000, 'b'));
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].raw.find("\r\nRange: bytes=4000-\r\n"), std::string::npos) << requests[1].raw;
    EXPECT_NE(requests[1].raw.find("\r\nIf-Range: \"v1\"\r\n"), std::string::npos) << requests[1].raw;
}

}  // namespace
