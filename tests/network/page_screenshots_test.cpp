// Pages over http:// through the whole program: the launcher opens each URL
// headless, as a user would from the command line, and writes the screen,
// which must match its golden picture. The plain page looks the same over
// http:// as from its file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "http_servers.h"
#include "launcher_run.h"
#include "page_golden.h"
#include "platform_fixture.h"

namespace {

std::string SampleImage(const std::string& name) {
    std::ifstream file(std::string(VELKA_SOURCE_DIR "/tests/render/images/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class HttpPageScreenshotTest : public PlatformTest {
protected:
    // Shows the URL in a launcher of its own (its own device root) at the
    // small-screen profile: the path of the screenshot, empty when the run
    // failed.
    std::string Shoot(const std::string& url, const std::string& name) {
        const std::string base = root_ + "/" + name;
        const std::string shot = base + ".png";
        int status = -1;
        // The task bar shows a fixed time, so that shots do not change by
        // the minute.
        const std::string output =
            RunCommand("VELKA_CLOCK=9:41 " + std::string(VELKA_LAUNCHER_PATH) +
                           " --headless --exit-after 60000 --profile qvga --screenshot '" + shot + "' --root '" + base +
                           "_device' '" + url + "' 2>&1",
                       status);
        if (status != 0 || !std::filesystem::exists(shot)) {
            ADD_FAILURE() << url << ": status " << status << "\n" << output;
            return "";
        }
        return shot;
    }
};

TEST_F(HttpPageScreenshotTest, PagesOverHttpLookAsTheyShould) {
    NginxServer nginx;
    // Without the version, the 404 page does not change with nginx's.
    nginx.locations = "    server_tokens off;\n    location = /old.html { return 302 /plain.html; }\n";
    ASSERT_TRUE(nginx.Start()) << "nginx did not start";
    nginx.AddFile("plain.html", kPlainPage);
    nginx.AddFile("gz/styled.html",
                  "<html><head><title>Styled page</title><link rel=\"stylesheet\" href=\"style.css\"></head>"
                  "<body><h1>Compressed</h1><p class=\"note\">This page and its style sheet came gzip-coded.</p>"
                  "<p>An ordinary paragraph.</p></body></html>\n");
    nginx.AddFile("gz/style.css",
                  "body { background-color: #ffffee }\n"
                  "h1 { color: #ffffff; background-color: #336699; padding: 4px }\n"
                  "p.note { color: #990000; background-color: #ffdddd }\n");
    // Images arrive after the page: one given its size by the page, one
    // taking its own, both drawn once they are there.
    nginx.AddFile("images.html",
                  "<html><head><title>Images</title></head><body><h1>Images</h1>"
                  "<p><img src=\"badge.gif\" width=48 height=36 alt=\"sized badge\"> "
                  "<img src=\"paeth.png\" alt=\"paeth\"></p></body></html>\n");
    nginx.AddFile("badge.gif", SampleImage("gif/badge.gif"));
    nginx.AddFile("paeth.png", SampleImage("png/filter_paeth.png"));
    ScriptedServer scripted;
    // A redirect the browser does not follow (to a local file) shows the
    // page written for it.
    ASSERT_TRUE(scripted.Start(
        "{\"/away\": [{\"parts\": [\"HTTP/1.1 302 Found\\r\\nLocation: file://localhost/etc/passwd\\r\\n"
        "Content-Length: 0\\r\\n\\r\\n\"]}]}"));
    const std::string site = "http://127.0.0.1:" + std::to_string(nginx.Port());
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"http_plain", site + "/plain.html"},
        {"http_redirected", site + "/old.html"},
        {"http_gzip_styled", site + "/gz/styled.html"},
        {"http_images", site + "/images.html"},
        {"http_not_found", site + "/missing.html"},
        {"http_redirect_page", "http://127.0.0.1:" + std::to_string(scripted.Port()) + "/away"},
        {"file_plain", "file://localhost" + nginx.Folder() + "/html/plain.html"},
    };
    std::vector<std::future<std::string>> shots;
    for (const auto& [name, url] : pages)
        shots.push_back(std::async(std::launch::async, [this, name = name, url = url] { return Shoot(url, name); }));
    const std::string golden = std::string(VELKA_SOURCE_DIR) + "/tests/network/golden";
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        taken.push_back(shots[i].get());
        if (!taken.back().empty() && pages[i].first != "file_plain") {
            EXPECT_TRUE(MatchesPageGolden(taken.back(), golden, pages[i].first));
        }
    }
    // The plain page from its file looks as it does over http://.
    if (!taken.front().empty() && !taken.back().empty()) {
        EXPECT_TRUE(MatchesPageGolden(taken.back(), root_, "http_plain"));
    }
}

TEST_F(HttpPageScreenshotTest, AServerPushPageEndsOnItsLastPart) {
    EchoServer echo;
    ASSERT_TRUE(echo.Start()) << "the echo server did not start";
    // Three HTML parts of multipart/x-mixed-replace, each replacing the one
    // before: the screen shows the third. The rows below the task bar
    // (whose title holds the port) are compared.
    const std::string shot =
        Shoot("http://127.0.0.1:" + std::to_string(echo.Port()) + "/push?parts=3&delay=200", "server_push");
    ASSERT_FALSE(shot.empty());
    const std::string part = root_ + "/server_push_part.png";
    constexpr int kTaskBarRows = 26;
    ASSERT_TRUE(CropPicture(shot, part, kTaskBarRows, 120));
    EXPECT_TRUE(MatchesPageGolden(part, std::string(VELKA_SOURCE_DIR) + "/tests/network/golden", "http_server_push"));
}

}  // namespace
