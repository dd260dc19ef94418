// document.cookie over a real HTTP server (nginx on a free port of
// 127.0.0.1, whose page sets a cookie of its own): with "Enable Cookies"
// on, a script reads the server's cookie and its own, and the cookie it set
// goes with the page's next request; with it off, the script reads nothing
// and its assignment sends nothing.

#include <string>

#include "http_servers.h"
#include "launcher_page_fixture.h"

namespace {

using DocumentCookieHttpTest = LauncherPageTest;

TEST_F(DocumentCookieHttpTest, ScriptsReadAndSetCookiesOnlyWhileCookiesAreEnabled) {
    struct Case {
        const char* settings;
        const char* seen;
        bool sent;
    };
    const Case cases[] = {
        {"", "COOKIE true,true", true},
        {"[User Prefs]\nEnable Cookies=0\n", "COOKIE false,false", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        NginxServer server;
        server.locations = "    location = /page.html { add_header Set-Cookie \"flavour=oat; Path=/\"; }\n";
        ASSERT_TRUE(server.Start()) << "nginx did not start";
        // The image is asked for after the script set its cookie.
        server.AddFile("page.html",
                       "<script>document.cookie = 'made=byscript; path=/'; var c = document.cookie;"
                       "document.write('<img src=after.gif alt=after>');"
                       "window.onload = function () { throw new Error('COOKIE ' +"
                       " [c.indexOf('flavour=oat') >= 0, c.indexOf('made=byscript') >= 0].join()); };</script>");
        server.AddFile("after.gif", "GIF89a");
        WriteSettings(c.settings);
        const std::string output =
            ShowAddress(c.sent ? "on" : "off", "http://127.0.0.1:" + std::to_string(server.Port()) + "/page.html");
        EXPECT_NE(output.find(c.seen), std::string::npos) << output;
        std::string image_request;
        for (const std::string& line : server.AccessLog())
            if (line.find("\"GET /after.gif HTTP/1.1\"") != std::string::npos) image_request = line;
        ASSERT_FALSE(image_request.empty()) << output;
        EXPECT_EQ(image_request.find("made=byscript") != std::string::npos, c.sent) << image_request;
    }
}

}  // namespace
