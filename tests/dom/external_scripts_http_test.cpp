// Pages whose SCRIPT elements take their source from a real HTTP server
// (tests/network/scripted_http_server.py on a free port of 127.0.0.1),
// shown by the program itself headless and compared with their golden
// pictures: scripts run in document order while the parser waits, what
// they write lands in place, a script written by a script runs before its
// writer goes on, answers without a source (404, empty, cut off) are
// skipped, the source is read in its charset, a script of another host is
// not loaded on the small screen, and a script that never comes leaves the
// page shown as far as it came, until the user stops the page: the rest of
// it shows then.

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "http_servers.h"
#include "launcher_run.h"
#include "page_golden.h"
#include "platform_fixture.h"

namespace {

// An answer of the scripted server: 200 with the type and the body's bytes
// (sent one byte a character), and more fields of the answer.
std::string Answer(const std::string& type, const std::string& body, const std::string& more = "") {
    std::string escaped;
    for (unsigned char c : body) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += static_cast<char>(c);
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c >= 0x80) {
            escaped += "\\u00";
            escaped += "0123456789abcdef"[c >> 4];
            escaped += "0123456789abcdef"[c & 15];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return "[{\"parts\": [\"HTTP/1.1 200 OK\\r\\nContent-Type: " + type + "\\r\\nContent-Length: " +
           std::to_string(body.size()) + "\\r\\n\\r\\n\", \"" + escaped + "\"]" + more + "}]";
}

std::string Table(const std::string& foreign_site) {
    const std::string page =
        "<title>External scripts</title>"
        "<p>1, from the page</p><script src=\"slow.js\"></script><p>3, from the page</p>"
        "<script src=\"gone.js\"></script><script src=\"empty.js\"></script><script src=\"cut.js\"></script>"
        "<p>4, after a missing, an empty and a cut script</p>"
        "<script src=\"writer.js\"></script><p>8, from the page</p>"
        "<script src=\"utf8.js\"></script><script src=\"latin1.js\"></script><script src=\"plain.js\"></script>"
        "<script src=\"" + foreign_site + "/foreign.js\"></script><p>End, without the script of another host</p>";
    const std::string hanging =
        "<title>Script never comes</title><p>Shown before a script that never comes.</p>"
        "<script src=\"never.js\"></script><p>Not shown while the script is awaited.</p>";
    std::string table = "{";
    auto add = [&](const std::string& path, const std::string& answers) {
        if (table.size() > 1) table += ", ";
        table += "\"" + path + "\": " + answers;
    };
    add("/page.html", Answer("text/html; charset=utf-8", page));
    add("/hanging.html", Answer("text/html", hanging));
    // Comes after the page has been laid out as far as the script.
    add("/slow.js", Answer("application/javascript", "document.write('<p>2, from a slow script</p>');",
                           ", \"delay_ms\": 1500"));
    add("/gone.js", "[{\"parts\": [\"HTTP/1.1 404 Not Found\\r\\nContent-Length: 0\\r\\n\\r\\n\"]}]");
    add("/empty.js", Answer("text/javascript", ""));
    // Closed inside the body, also when asked for again.
    add("/cut.js",
        "[{\"parts\": [\"HTTP/1.1 200 OK\\r\\nContent-Type: application/javascript\\r\\nContent-Length: 1000"
        "\\r\\n\\r\\ndocument.write('<p>cut off</p>');\\n\"], \"close\": true}]");
    add("/writer.js", Answer("application/x-javascript",
                             "document.write('<p>5, written before a written script</p>"
                             "<script src=\"inner.js\"></script>');\n"
                             "document.write('<p>7, written after it</p>');"));
    add("/inner.js", Answer("application/javascript", "document.write('<p>6, from the written script</p>');",
                            ", \"delay_ms\": 500"));
    // The source's own charset, named by its answer, else the page's.
    add("/utf8.js", Answer("application/javascript; charset=utf-8",
                           "document.write('<p>UTF-8 named: Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac</p>');"));
    add("/latin1.js", Answer("text/javascript; charset=iso-8859-1",
                             "document.write('<p>Latin-1 named: Gr\xfc\xdf" "e</p>');"));
    add("/plain.js", Answer("text/javascript",
                            "document.write('<p>As the page: Gr\xc3\xbc\xc3\x9f" "e</p>');"));
    add("/never.js", "[{\"parts\": [], \"hang\": true}]");
    return table + "}";
}

class ExternalScriptsHttpTest : public PlatformTest {
protected:
    // Shows the URL in a launcher of its own device root (with more
    // options): the path of the screenshot, empty when the run failed.
    std::string Shoot(const std::string& url, const std::string& name, const std::string& options = "") {
        const std::string base = root_ + "/" + name;
        const std::string shot = base + ".png";
        int status = -1;
        const std::string output =
            RunCommand("VELKA_CLOCK=9:41 " + std::string(VELKA_LAUNCHER_PATH) +
                           " --headless --exit-after 60000 --profile qvga " + options + " --screenshot '" +
                           shot + "' --root '" + base + "_device' '" + url + "' 2>&1",
                       status);
        if (status != 0 || !std::filesystem::exists(shot)) {
            ADD_FAILURE() << url << ": status " << status << "\n" << output;
            return "";
        }
        if (output.find("message box") != std::string::npos) ADD_FAILURE() << name << " reported:\n" << output;
        return shot;
    }
};

TEST_F(ExternalScriptsHttpTest, ScriptSourcesFromTheServerRunInPlace) {
    // The small screen keeps scripts of another host away: the same kind of
    // server under another name is never asked.
    ScriptedServer foreign;
    ASSERT_TRUE(foreign.Start(
        "{\"/foreign.js\": " + Answer("application/javascript", "document.write('<p>Foreign</p>');") + "}"))
        << "the scripted server did not start";
    ScriptedServer server;
    ASSERT_TRUE(server.Start(Table("http://localhost:" + std::to_string(foreign.Port()))))
        << "the scripted server did not start";
    const std::string site = "http://127.0.0.1:" + std::to_string(server.Port());
    const std::vector<std::string> names = {"http_external_scripts", "http_script_never_comes",
                                            "http_script_stopped"};
    std::future<std::string> page =
        std::async(std::launch::async, [&] { return Shoot(site + "/page.html", names[0]); });
    // Its screenshot comes at the longest wait, with the window's progress
    // bar still running.
    std::future<std::string> hanging =
        std::async(std::launch::async, [&] { return Shoot(site + "/hanging.html", names[1]); });
    // The user stops the page at the longest wait (the left soft key reads
    // "Stop" while the window loads): the script is dropped, the rest of
    // the page shows and loading ends.
    std::future<std::string> stopped = std::async(std::launch::async, [&] {
        return Shoot(site + "/hanging.html?stopped", names[2], "--menu-command 40026");
    });
    const std::string shots[] = {page.get(), hanging.get(), stopped.get()};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (shots[i].empty()) continue;
        EXPECT_TRUE(
            MatchesPageGolden(shots[i], std::string(VELKA_SOURCE_DIR) + "/tests/dom/golden", "page_" + names[i]));
    }
    // Each script was asked for once, in document order; the one written by
    // a script before the page's next one.
    std::vector<std::string> paths;
    for (const ScriptedServer::Request& request : server.Requests()) {
        const std::size_t start = request.raw.find(' ') + 1;
        paths.push_back(request.raw.substr(start, request.raw.find(' ', start) - start));
    }
    std::vector<std::string> page_paths;
    for (const std::string& path : paths)
        if (path.rfind("/hanging.html", 0) != 0 && path != "/never.js") page_paths.push_back(path);
    const std::vector<std::string> expected = {"/page.html", "/slow.js",  "/gone.js",   "/empty.js", "/cut.js",
                                               "/cut.js",    "/writer.js", "/inner.js", "/utf8.js",  "/latin1.js",
                                               "/plain.js"};
    EXPECT_EQ(page_paths, expected);
    EXPECT_TRUE(foreign.Requests().empty());
}

}  // namespace
