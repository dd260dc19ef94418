// Basic authentication against nginx's auth_basic: credentials kept on the
// server's host record go with the request from the start.
#include <gtest/gtest.h>

#include <string>

#include "page_load_fixture.h"
#include "url/auth/basic_auth_credential.h"
#include "url/hosts/host_record.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_type.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace {

using namespace velka;

// Runs loads against a real nginx that checks the password itself. The tests put credentials
// straight into the host record with Keep before the load, so no window has to answer a question:
// the status shows whether the right credential went along.
class BasicAuthNginxTest : public PageLoadTest {
protected:
    void SetUp() override {
        PageLoadTest::SetUp();
        // Set before Start, since nginx reads its locations from the configuration when it starts.
        nginx_.locations =
            "    location /private/ { auth_basic \"Velka private\"; auth_basic_user_file " + nginx_.Folder() +
            "/users; }\n";
        nginx_.AddFile("private/page.html", "<p>secret page</p>\n");
        ASSERT_TRUE(nginx_.Start()) << "nginx did not start";
        // nginx reads passwords stored in the clear with this scheme.
        std::FILE* users = std::fopen((nginx_.Folder() + "/users").c_str(), "w");
        // The file may be written after the start because nginx opens the user file for each
        // request.
        ASSERT_NE(users, nullptr);
        std::fputs("alice:{PLAIN}wonderland\n", users);
        std::fclose(users);
        base_ = "http://127.0.0.1:" + std::to_string(nginx_.Port());
        // The record is found by the host name alone; the port is part of each credential.
        host_ = manager_->FindOrCreateHostRecord("127.0.0.1", true);
        ASSERT_NE(host_, nullptr);
    }
    // Keeps a Basic credential for the realm under the path.
    void Keep(const char* realm, const char* user, const char* password, const char* path) {
        // The pointer is handed to the host record and not deleted here.
        auto* credential = new BasicAuthCredential(nginx_.Port(), kAuthBasic, kUrlTypeHttp);
        ASSERT_EQ(credential->Set(realm, user, password), 0);
        ASSERT_EQ(host_->AddAuthElement(credential, path), 0);
    }
    int Status(const UrlHandle& url) { return url.Record()->LoadState()->Info()->response_code; }

    NginxServer nginx_;
    std::string base_;
    // Not owned; it comes from manager_.
    HostRecord* host_ = nullptr;
};

TEST_F(BasicAuthNginxTest, AKeptCredentialOpensEveryPageOfItsDirectory) {
    // Kept under the path of another page, so the credential must count for the directory and not
    // for that page only.
    Keep("Velka private", "alice", "wonderland", "/private/index.html");
    PageWindow window;
    UrlHandle url = Url(base_ + "/private/page.html");
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(Status(url), 200);
    EXPECT_EQ(Content(url), "<p>secret page</p>\n");
}

TEST_F(BasicAuthNginxTest, AWrongPasswordOrAnotherDirectoryGetsTheChallenge) {
    struct Case {
        const char* realm;
        const char* password;
        const char* path;
    } cases[] = {
        // Kept for another directory: not sent here.
        {"Velka public", "wonderland", "/public/"},
        {"Velka private", "looking-glass", "/private/"},
    };
    int n = 0;
    // Both cases add to the same host record, so the credential of the first is still there in the
    // second.
    for (const Case& c : cases) {
        Keep(c.realm, "alice", c.password, c.path);
        PageWindow window;
        // The counter gives each case a URL of its own, so the second is not served from the
        // result of the first.
        UrlHandle url = Url(base_ + "/private/page.html?" + std::to_string(n++));
        ASSERT_TRUE(LoadAndWait(url, window));
        EXPECT_EQ(Status(url), 401) << c.realm;
    }
}

}  // namespace
