// Forms submitted to a real HTTP server (tests/network/scripted_http_server.py
// on a free port of 127.0.0.1, recording each request): the bytes of GET
// queries, URL-encoded POST bodies and multipart bodies with real files.

#include <fstream>
#include <memory>
#include <string>

#include "doctree/document/parser_driver.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/form_field_object.h"
#include "form_page_fixture.h"
#include "http_servers.h"
#include "network/http/http_loading.h"
#include "network/chain/server_manager.h"
#include "network/chain/pending_socket_list.h"
#include "netbase/chain/deferred_delete_list.h"

namespace velka::testing {
namespace {

constexpr char kAnswer[] =
    R"({"parts": ["HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 13\r\n\r\n<p>thanks</p>"]})";

class FormHttpSubmissionTest : public FormPageTest {
protected:
    void SetUp() override {
        FormPageTest::SetUp();
        CreateServerManager();
        StartHttpLoading();
        const std::string table = std::string("{\"/get\": [") + kAnswer + "], \"/post\": [" + kAnswer + "]}";
        ASSERT_TRUE(server_.Start(table)) << "the scripted server did not start";
    }
    void TearDown() override {
        // The windows and their loads go first, then the servers and their
        // connections, before the URL manager's host records.
        delete GlobalWindowManager;
        GlobalWindowManager = nullptr;
        StopHttpLoading();
        DeleteServerManager();
        RunUntil([] { return GlobalPendingSocketList->IsEmpty(); }, 2000);
        GlobalDeferredDeleteList->ProcessPass();
        FormPageTest::TearDown();
    }

    // Shows the page with the server's address for "SERVER", clicks the
    // submit button "go" and answers the request the server received.
    std::string ClickAndReceive() {
        static constexpr int kNoNumbers[4] = {};
        EXPECT_EQ(document_->HandleEvent(kEventClick, ById(u"go"), nullptr, kNoNumbers, 0), 0);
        EXPECT_TRUE(RunUntil([this] { return !server_.Requests().empty(); }, 15000)) << "no request came";
        const auto requests = server_.Requests();
        return requests.empty() ? std::string() : requests.back().raw;
    }
    TopLevelDocument* ShowForm(std::string page) {
        const std::string base = "http://127.0.0.1:" + std::to_string(server_.Port());
        for (std::size_t at; (at = page.find("SERVER")) != std::string::npos;) page.replace(at, 6, base);
        document_ = Show(EscapeForDataUrl(page), 0);
        return document_;
    }
    std::string PutFile(const std::string& name, const std::string& content) {
        std::ofstream(root_ + "/" + name, std::ios::binary) << content;
        return "file://localhost/" + name;
    }

    ScriptedServer server_;
};

std::string Head(const std::string& raw) { return raw.substr(0, raw.find("\r\n\r\n")); }
std::string Body(const std::string& raw) {
    const std::size_t end = raw.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : raw.substr(end + 4);
}

TEST_F(FormHttpSubmissionTest, GetSendsTheTypedValuesAsTheQuery) {
    ASSERT_NE(ShowForm("<form action='SERVER/get?old=1'><input id=q name=q value=x>"
                       "<input type=checkbox name=c checked><input type=submit id=go name=go value=Send></form>"),
              nullptr);
    Set(u"q", u"hello world & more");
    const std::string raw = ClickAndReceive();
    EXPECT_EQ(raw.substr(0, raw.find("\r\n")), "GET /get?q=hello+world+%26+more&c=on&go=Send HTTP/1.1");
}

TEST_F(FormHttpSubmissionTest, PostSendsAUrlEncodedBody) {
    ASSERT_NE(ShowForm("<form method=post action='SERVER/post'><input id=q name=q>"
                       "<textarea id=t name=t></textarea><input type=submit id=go></form>"),
              nullptr);
    Set(u"q", u"caf\u00e9");
    Set(u"t", u"two\r\nlines");
    const std::string raw = ClickAndReceive();
    EXPECT_EQ(raw.substr(0, raw.find("\r\n")), "POST /post HTTP/1.1");
    EXPECT_NE(Head(raw).find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << Head(raw);
    EXPECT_EQ(Body(raw), "q=caf%E9&t=two%0D%0Alines");
}

TEST_F(FormHttpSubmissionTest, MultipartSendsFieldsAndRealFiles) {
    const std::string one = PutFile("one.txt", "first file\r\nwith two lines");
    const std::string two = PutFile("two.bin", std::string("\x00\xff\x01", 3));
    ASSERT_NE(ShowForm("<form method=post enctype=multipart/form-data action='SERVER/post'>"
                       "<input id=q name=q value='a b'><input type=file id=f name=f>"
                       "<input type=file id=g name=g><input type=file id=none name=none>"
                       "<input type=submit id=go></form>"),
              nullptr);
    Set(u"f", Wide(one).c_str());
    Set(u"g", Wide(one + "," + two).c_str());
    const std::string raw = ClickAndReceive();
    const std::string head = Head(raw);
    const std::string body = Body(raw);
    const std::size_t type = head.find("Content-Type: multipart/form-data; boundary=");
    ASSERT_NE(type, std::string::npos) << head;
    const std::string boundary = head.substr(type + 44, head.find("\r\n", type) - type - 44);
    EXPECT_EQ(body.find("--" + boundary + "\r\n"), 0u);
    EXPECT_NE(body.find("Content-Disposition: form-data; name=\"q\"\r\n\r\na b\r\n"), std::string::npos) << body;
    EXPECT_NE(body.find("filename=\"one.txt\""), std::string::npos) << body;
    EXPECT_NE(body.find("first file\r\nwith two lines\r\n--"), std::string::npos);
    EXPECT_NE(body.find("Content-Type: multipart/mixed"), std::string::npos);
    EXPECT_NE(body.find(std::string("\x00\xff\x01", 3)), std::string::npos);
    EXPECT_NE(body.find("name=\"none\"; filename=\"\""), std::string::npos) << body;
    EXPECT_NE(body.find("--" + boundary + "--"), std::string::npos);
}

}  // namespace
}  // namespace velka::testing
