// A real site end to end: the Python documentation Debian ships (python3-doc),
// with its style sheets and pictures, served by nginx over http:// and by
// openssl s_server over https:// (TLS 1.0, a certificate issued by a test
// authority the user installs first), opened headless with the launcher's
// keys, clicks and menu commands as a user would: the index, a link followed
// by keyboard and by pointer, back, reload and the search form, each screen
// compared with its golden picture. The server's cookie comes back with the
// next request, the history is still there when the program starts again,
// and the index the server wants checked again is answered "not modified"
// and shown from the cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "http_servers.h"
#include "page_golden.h"
#include "processes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSiteRunLimitMs = 90000;

// The quoted fields of an access-log line of NginxServer: the request line,
// then "Connection", "TE", "Accept-Encoding", "Host", "Cookie",
// "If-None-Match", "If-Modified-Since", "Range" and the status.
std::vector<std::string> QuotedFields(const std::string& line) {
    std::vector<std::string> fields;
    for (std::size_t open = line.find('"'); open != std::string::npos;) {
        const std::size_t close = line.find('"', open + 1);
        if (close == std::string::npos) break;
        fields.push_back(line.substr(open + 1, close - open - 1));
        open = line.find('"', close + 1);
    }
    return fields;
}

// How many requests for the path (and query) the server's log has.
std::size_t Requests(const NginxServer& server, const std::string& path) {
    const std::vector<std::string> log = server.AccessLog();
    return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.find("\"GET " + path + " HTTP/1.1\"") != std::string::npos;
    }));
}

// The text without its linked script elements (<script ... src=...>
// </script>).
std::string WithoutScriptFiles(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = text.find("<script", at);
        const std::size_t tag_end = text.find('>', open);
        const std::size_t close = text.find("</script>", open);
        if (open == std::string::npos || tag_end == std::string::npos || close == std::string::npos) break;
        const bool linked = text.find(" src=", open) < tag_end;
        out.append(text, at, (linked ? open : close + 9) - at);
        at = close + 9;
    }
    return out.append(text, at, std::string::npos);
}

// The text with every quoted http:// or https:// address sent to port 9 of
// 127.0.0.1.
std::string Localised(std::string text) {
    for (const char* scheme : {"\"https://", "\"http://"}) {
        const std::string from = scheme;
        const std::string to = "\"http://127.0.0.1:9/";
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

class RealSiteTest : public ::testing::Test {
protected:
    // A copy of the documentation whose pages leave out their script files
    // (a page waits for its script files, which are not loaded yet, and
    // would show nothing) and whose addresses of other sites lead to a
    // port of 127.0.0.1 where nothing listens: no name is looked up and
    // nothing leaves the machine, whatever link a key reaches.
    static void SetUpTestSuite() {
        if (!fs::exists(std::string(kPythonDocumentation) + "/index.html")) return;
        site_ = new TemporaryFolder();
        fs::copy(kPythonDocumentation, site_->Path() + "/py", fs::copy_options::recursive);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(site_->Path() + "/py")) {
            if (entry.path().extension() != ".html") continue;
            const std::string text = ReadFile(entry.path().string());
            std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << Localised(WithoutScriptFiles(text));
        }
    }
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }

    void SetUp() override {
        if (!site_) {
            if (std::getenv("CI")) FAIL() << kPythonDocumentation << " is missing: scripts/setup.sh installs python3-doc";
            GTEST_SKIP() << kPythonDocumentation << " is missing: scripts/setup.sh installs python3-doc";
        }
        ASSERT_FALSE(folder_.Path().empty());
    }
    static std::string Site() { return site_->Path() + "/py"; }

    // nginx serving the copy below /py/; the index sets a cookie and asks to
    // be checked again before each use.
    static bool StartSite(NginxServer& nginx) {
        nginx.locations = "    location /py/ { alias " + Site() +
                          "/; types { text/html html; text/css css; image/png png; image/svg+xml svg;"
                          " application/javascript js; } }\n"
                          "    location = /py/index.html { alias " +
                          Site() +
                          "/index.html; add_header Set-Cookie \"reader=velka; Path=/py/\";"
                          " add_header Cache-Control no-cache; }\n";
        return nginx.Start();
    }

    struct Step {
        std::string name;
        std::vector<std::string> keys;
        std::vector<std::string> menu_commands;
        // The golden picture the screen must match (none when empty).
        std::string golden;
        // The device root, shared by steps that follow each other.
        std::string root;
        // The address opened, when not the run's own.
        std::string url = {};
    };

    // Runs the steps, each a launcher of its own, all at once.
    void Run(const std::string& url, const std::vector<Step>& steps) {
        std::vector<std::future<LauncherResult>> runs;
        for (const Step& step : steps) {
            LauncherOptions options;
            options.root = folder_.Path() + "/" + (step.root.empty() ? step.name : step.root);
            options.url = step.url.empty() ? url : step.url;
            options.keys = step.keys;
            options.menu_commands = step.menu_commands;
            options.screenshot = folder_.Path() + "/" + step.name + ".png";
            runs.push_back(std::async(std::launch::async, [options] { return RunLauncher(options, kSiteRunLimitMs); }));
        }
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(steps[i].name);
            const LauncherResult result = runs[i].get();
            EXPECT_EQ(result.status, 0) << result.output;
            if (!steps[i].golden.empty()) {
                EXPECT_TRUE(MatchesPageGolden(folder_.Path() + "/" + steps[i].name + ".png", GoldenFolder(), steps[i].golden));
            }
        }
    }

    TemporaryFolder folder_;
    static inline TemporaryFolder* site_ = nullptr;
};

TEST_F(RealSiteTest, TheDocumentationOverHttpByKeyboardAndMenu) {
    NginxServer nginx;
    ASSERT_TRUE(StartSite(nginx)) << "nginx did not start";
    const std::string url = "http://127.0.0.1:" + std::to_string(nginx.Port()) + "/py/index.html";
    const std::string followed_url = "http://127.0.0.1:" + std::to_string(nginx.Port()) + "/py/download.html";
    // U highlights the next link (the second is "Download these
    // documents"), ENTER follows it; Alt LEFT goes back. The search field
    // is the second widget (after the menu's check box): TAB TAB gives it
    // the keyboard, ENTER sends its form. The pointer follows the same link
    // where the index shows it.
    const std::vector<std::string> follow = {"U", "U", "ENTER"};
    Run(url, {
                 {"index", {}, {}, "site_index", ""},
                 {"followed", follow, {}, "site_followed", ""},
                 {"clicked", {"click 50,93"}, {}, "site_followed", ""},
                 {"back", {"U", "U", "ENTER", "Alt LEFT"}, {}, "site_back", ""},
                 {"search", {"TAB", "TAB", "L", "I", "S", "T", "ENTER"}, {}, "site_search", ""},
             });
    EXPECT_EQ(Requests(nginx, "/py/search.html?q=list"), 1u);
    // In one device, one start after the other: the followed page (the
    // server's cookie comes back with it); the same page again, which the
    // cache shows and the menu's Reload fetches anew; then a new start that
    // shows the index again and has the pages in its history. (This site's
    // style sheet gives the visited link of the index its own colour only in
    // the page body, so the index looks as before.)
    const std::size_t before = nginx.AccessLog().size();
    Run(url, {{"before_reload", follow, {}, "site_followed", "device"}});
    const std::size_t fetched = Requests(nginx, "/py/download.html");
    Run(url, {{"reload", {}, {kReload}, "site_followed", "device", followed_url}});
    EXPECT_EQ(Requests(nginx, "/py/download.html"), fetched + 1) << "the reload did not reach the server";
    // The Reload key does the same.
    Run(url, {{"reload_key", {"F5"}, {}, "site_followed", "device", followed_url}});
    EXPECT_EQ(Requests(nginx, "/py/download.html"), fetched + 2) << "F5 did not reach the server";
    // The restarted index is in the cache, but the server asked for it to
    // be checked before use: the check reaches the server, which answers
    // that it did not change, and the stored page is shown, laid out again
    // beside its vertical bar as the first one is.
    const std::size_t before_restart = nginx.AccessLog().size();
    Run(url, {{"restarted", {}, {}, "site_index", "device"}});

    const std::vector<std::string> log = nginx.AccessLog();
    int with_cookie = 0;
    for (std::size_t i = before; i < log.size(); ++i) {
        const std::vector<std::string> fields = QuotedFields(log[i]);
        if (fields.size() < 10) continue;
        if (fields[5].find("reader=velka") != std::string::npos) ++with_cookie;
    }
    EXPECT_GT(with_cookie, 0) << "the server's cookie never came back";
    std::vector<std::string> checks;
    for (std::size_t i = before_restart; i < log.size(); ++i) {
        const std::vector<std::string> fields = QuotedFields(log[i]);
        if (fields.size() >= 10 && fields[0].rfind("GET /py/index.html ", 0) == 0) checks.push_back(log[i]);
    }
    ASSERT_EQ(checks.size(), 1u) << "the stored index was not checked once";
    const std::vector<std::string> check = QuotedFields(checks[0]);
    EXPECT_TRUE(check[6] != "-" || check[7] != "-") << "the check asked for the whole page: " << checks[0];
    EXPECT_EQ(check[9], "304") << checks[0];

    const std::string history = ReadFile(DataFolder(folder_.Path() + "/device") + "/global.dat");
    EXPECT_NE(history.find("3.11.2 Documentation"), std::string::npos) << history.substr(0, 300);
}

// Alt RIGHT goes forward again to the page Alt LEFT left.
TEST_F(RealSiteTest, ForwardByKeyboardShowsTheFollowedPageAgain) {
    NginxServer nginx;
    ASSERT_TRUE(StartSite(nginx)) << "nginx did not start";
    Run("http://127.0.0.1:" + std::to_string(nginx.Port()) + "/py/index.html",
        {{"forward", {"U", "U", "ENTER", "Alt LEFT", "Alt RIGHT"}, {}, "site_followed", ""}});
}

TEST_F(RealSiteTest, TheDocumentationOverHttpsLooksAsOverHttp) {
    // A test authority and the server's certificate it issued. The user
    // installs the authority from its certificate served over http
    // (accepting the installation dialog); from then on the server's pages
    // open with no warning, even where a warning would be refused.
    TemporaryFolder certificate;
    ASSERT_TRUE(MakeLocalhostCertificate(certificate.Path(), true));
    NginxServer authority;
    authority.locations = "    location = /ca.crt { types { } default_type application/x-x509-ca-cert; alias " +
                          certificate.Path() + "/ca.crt; }\n";
    ASSERT_TRUE(authority.Start()) << "nginx did not start";
    Run("http://127.0.0.1:" + std::to_string(authority.Port()) + "/ca.crt",
        {{"install", {}, {kAcceptCertificate}, "", "https_device"}});
    const std::string device = folder_.Path() + "/https_device";
    fs::copy(device, folder_.Path() + "/https_device_2", fs::copy_options::recursive);

    const std::uint16_t port = FreePort();
    LineProcess server;
    ASSERT_TRUE(server.Start({"/bin/sh", "-c",
                              "cd " + Quoted(Site()) + " && exec openssl s_server -quiet -accept 127.0.0.1:" +
                                  std::to_string(port) +
                                  " -WWW -tls1 -cipher 'AES128-SHA:AES256-SHA:@SECLEVEL=0' -cert " +
                                  Quoted(certificate.Path() + "/cert.pem") + " -key " +
                                  Quoted(certificate.Path() + "/key.pem")}));
    ASSERT_TRUE(WaitForPort(port)) << server.Output();
    // (s_server sends its style sheets as text/plain, which pages do not
    // take: the pages show without their styles.)
    Run("https://localhost:" + std::to_string(port) + "/index.html",
        {{"https_index", {}, {kRefuseCertificate}, "site_https_index", "https_device"},
         {"https_followed", {"U", "U", "ENTER"}, {kRefuseCertificate}, "site_https_followed", "https_device_2"}});
}

}  // namespace
