// Who may read whom among windows of different origins, over a real HTTP
// server (nginx on a free port of 127.0.0.1, reached as host A by its
// address and as host B by the name "localhost"): pages of host A, host B
// and data: open each other and read their documents. Each window reports
// through the script-error report.

#include <cctype>
#include <cstdio>
#include <string>

#include "http_servers.h"
#include "launcher_page_fixture.h"

namespace {

using WindowOriginsHttpTest = LauncherPageTest;

// The helper every page uses: what an access gives ("ok", "refused" for a
// security error, "E" and the code of another error).
const char kCode[] =
    "function code(f) { try { f(); return 'ok'; }"
    " catch (e) { return /Security/.test(e.message) ? 'refused' : 'E' + e.code; } }";

std::string DataUrl(const std::string& page) {
    std::string url = "data:text/html,";
    for (const char c : page) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            url += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            url += hex;
        }
    }
    return url;
}

TEST_F(WindowOriginsHttpTest, EachOriginReadsOnlyItsOwnWindows) {
    NginxServer server;
    ASSERT_TRUE(server.Start()) << "nginx did not start";
    const std::string host_a = "http://127.0.0.1:" + std::to_string(server.Port());
    const std::string host_b = "http://localhost:" + std::to_string(server.Port());
    // Each opened page renames its window once it has loaded.
    server.AddFile("same.html", "<p id=x>same<script>name = 'ready-same'</script>");
    server.AddFile("other.html", std::string("<p id=x>other<script>") + kCode +
                                     "name = 'ready-other';"
                                     "throw new Error('FROM B opener ' + code(function () {"
                                     " return opener.document.body; }));</script>");
    const std::string data_page = "<p id=y>data<script>name = 'ready-data'</script>";
    // A data: page reaches neither its opener's document nor another data:
    // page's (asking for that page's window by name gives a new empty
    // window instead); the empty window it opens is its own to write.
    const std::string prober =
        std::string("<script>") + kCode + kPoll +
        "var found = 'none', blank = null, b = open('', 'blank');"
        "var r = ['opener ' + code(function () { return opener.document.body; }),"
        "         'data ' + code(function () { found = open('', 'ready-data').document.getElementById('y'); "
        "}),"
        "         'blank ' + code(function () { b.document.write('<p id=b>blank'); b.document.close(); })];"
        "poll(function () {"
        "  var c = code(function () { blank = b.document.getElementById('b'); });"
        "  if (!blank && c == 'ok') return false;"
        "  throw new Error('FROM DATA ' + r.join() + ',written ' + c + ' found ' + found);"
        "});</script>";
    server.AddFile("a.html", std::string("<p id=t>host A<script>") + kCode + kPoll +
                                 "var w = { same: open('" + host_a + "/same.html', 'same'), other: open('" +
                                 host_b + "/other.html', 'other'), data: open('" + DataUrl(data_page) +
                                 "', 'data') };"
                                 "poll(function () {"
                                 "  if (w.same.name != 'ready-same' || w.other.name != 'ready-other' ||"
                                 "      w.data.name != 'ready-data') return false;"
                                 "  var r = [];"
                                 "  for (var k in w) r.push(k + ' ' + code(function () {"
                                 "    return w[k].document.getElementById('x').id; }));"
                                 "  open('" +
                                 DataUrl(prober) +
                                 "', 'prober');"
                                 "  throw new Error('FROM A ' + r.join());"
                                 "});</script>");
    const std::string output = ShowAddress("origins", host_a + "/a.html");
    EXPECT_NE(output.find("FROM A same ok,other refused,data refused"), std::string::npos) << output;
    EXPECT_NE(output.find("FROM B opener refused"), std::string::npos) << output;
    EXPECT_NE(output.find("FROM DATA opener refused,data ok,blank ok,written ok found null"),
              std::string::npos)
        << output;
}

}  // namespace
