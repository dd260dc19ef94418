// Pages over https:// through the whole program: openssl s_server serves a
// folder over TLS 1.0 with a self-signed certificate made here, and the
// launcher opens the page headless as a user would. The certificate's
// warning is answered through the dialog's accept or reject command.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "http_servers.h"
#include "launcher_run.h"
#include "page_golden.h"
#include "platform_fixture.h"

namespace {

// openssl s_server -WWW over TLS 1.0 with the suites the browser offers, in
// a folder of its own with a certificate for localhost: self-signed, or
// issued by an authority made beside it (ca.crt).
class TlsPageServer {
public:
    bool Start(bool with_authority = false) {
        if (!MakeLocalhostCertificate(folder_.Path(), with_authority)) return false;
        port_ = FreePort();
        const std::string command = "cd '" + folder_.Path() + "' && exec openssl s_server -quiet -accept 127.0.0.1:" +
                                    std::to_string(port_) +
                                    " -WWW -tls1 -cipher 'AES128-SHA:AES256-SHA:@SECLEVEL=0'"
                                    " -cert cert.pem -key key.pem";
        return server_.Start({"/bin/sh", "-c", command}, false) && WaitForPort(port_);
    }
    void AddFile(const std::string& name, const std::string& content) const { folder_.Write(name, content); }
    std::string Url(const std::string& path) const {
        return "https://localhost:" + std::to_string(port_) + "/" + path;
    }
    const std::string& Folder() const { return folder_.Path(); }

private:
    TemporaryFolder folder_;
    ChildProcess server_;
    std::uint16_t port_ = 0;
};

class HttpsPageTest : public PlatformTest {
protected:
    // Shows the URL in a launcher of its own with the menu command chosen
    // once it waits: the path of the screenshot, empty when the run failed.
    std::string Shoot(const std::string& url, const std::string& name, const std::string& command) {
        const std::string base = root_ + "/" + name;
        const std::string shot = base + ".png";
        int status = -1;
        const std::string output = RunCommand(
            "VELKA_CLOCK=9:41 " + std::string(VELKA_LAUNCHER_PATH) +
                " --headless --exit-after 60000 --profile qvga --menu-command " + command + " --screenshot '" + shot +
                "' --root '" + base + "_device' '" + url + "' 2>&1",
            status);
        if (status != 0 || !std::filesystem::exists(shot)) {
            ADD_FAILURE() << url << ": status " << status << "\n" << output;
            return "";
        }
        return shot;
    }
};

TEST_F(HttpsPageTest, AnAcceptedCertificateShowsThePageAsOverHttp) {
    TlsPageServer server;
    ASSERT_TRUE(server.Start()) << "openssl s_server did not start";
    server.AddFile("plain.html", kPlainPage);
    const std::string shot = Shoot(server.Url("plain.html"), "https_accepted", "40032");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(MatchesPageGolden(shot, std::string(VELKA_SOURCE_DIR) + "/tests/network/golden", "http_plain"));
}

TEST_F(HttpsPageTest, ARefusedCertificateDoesNotShowThePage) {
    TlsPageServer server;
    ASSERT_TRUE(server.Start()) << "openssl s_server did not start";
    server.AddFile("plain.html", kPlainPage);
    const std::string shot = Shoot(server.Url("plain.html"), "https_refused", "40033");
    ASSERT_FALSE(shot.empty());
    EXPECT_FALSE(MatchesPageGolden(shot, std::string(VELKA_SOURCE_DIR) + "/tests/network/golden", "http_plain"));
}

// An authority installed from its certificate document (served over http
// and accepted in the installation dialog) vouches for its servers: their
// pages open with no warning, even when a warning would be refused.
TEST_F(HttpsPageTest, AnInstalledAuthorityLetsItsServersPagesOpen) {
    TlsPageServer server;
    ASSERT_TRUE(server.Start(true)) << "openssl s_server did not start";
    server.AddFile("plain.html", kPlainPage);
    const std::uint16_t port = FreePort();
    ChildProcess authority;
    ASSERT_TRUE(authority.Start({"python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1",
                                 "--directory", server.Folder()},
                                false));
    ASSERT_TRUE(WaitForPort(port));
    const std::string device = "https_authority";
    ASSERT_FALSE(Shoot("http://127.0.0.1:" + std::to_string(port) + "/ca.crt", device, "40032").empty());
    // The same device again, now with the authority in its store.
    const std::string shot = Shoot(server.Url("plain.html"), device, "40033");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(MatchesPageGolden(shot, std::string(VELKA_SOURCE_DIR) + "/tests/network/golden", "http_plain"));
}

}  // namespace
