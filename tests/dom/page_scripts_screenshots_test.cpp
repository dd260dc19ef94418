// Pages whose scripts write into them, shown by the program itself
// headless and compared with their golden pictures: written text lands in
// place, a script written by a script runs before its writer goes on, a
// long write lands whole, a script that does not compile is skipped, and
// NOSCRIPT content shows only where scripts cannot run.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "launcher_run.h"
#include "page_golden.h"
#include "platform_fixture.h"

namespace {

struct Page {
    const char* name;
    std::string markup;
    // Shown with the "Scripting" preference off.
    bool scripting_off = false;
};

const std::vector<Page>& ScriptPages() {
    static const std::vector<Page> pages = {
        {"write_in_place", "<p>1</p><script>document.write('<p>2</p>')</script><p>3</p>"},
        {"written_script_first",
         "<p>before</p><script>document.write('<p>A, written</p><scr' + 'ipt>document.write(\"<p>B, by the "
         "written script</p>\")</scr' + 'ipt>'); document.write('<p>C, the writer goes on</p>')</script>"
         "<p>D, the page goes on</p>"},
        // Three chunks, their boundaries inside one comment.
        {"long_write",
         "<p>Before the write.</p><script>var s = '<p>Head of the written text.</p><!--';"
         "while (s.length < 19965) s += 'x'; s += '--><p>Tail of the written text.</p>'; document.write(s);"
         "document.write('<p>' + s.length + ' characters written.</p>')</script><p>After the write.</p>"},
        {"script_not_compiling",
         "<p>One</p><script>this is not a script(</script><p>Two</p>"
         "<script>document.write('<p>Three, written</p>')</script><p>Four</p>"},
        {"noscript_after_unknown_vbscript",
         "<p>Page</p><noscript><p>Hidden: scripts run.</p></noscript>"
         "<script language=\"VBScript\">MsgBox \"not a plug-in test\"</script>"
         "<noscript><p>Shown: the VBScript could not run.</p></noscript><p>End</p>"},
        {"noscript_scripting_off",
         "<p>Page</p><noscript><p>Shown: scripting is off.</p></noscript>"
         "<script>document.write('<p>Not written</p>')</script><p>End</p>",
         true},
        {"half_written",
         "<h1>A page</h1><script>document.write('<p>This half is written by a script:</p><ul><li>one<li>two"
         "</ul>')</script><p>This half comes from the file.</p>"},
    };
    return pages;
}

class PageScriptsScreenshotTest : public PlatformTest {
protected:
    // Shows the page's file in a launcher of its own device root: the path
    // of the screenshot, empty when the run failed.
    std::string Shoot(const Page& page) {
        const std::string base = root_ + "/" + page.name;
        std::ofstream(base + ".html") << "<title>" << page.name << "</title>" << page.markup;
        if (page.scripting_off) {
            const std::string folder = base + "_device/Storage Card/Application Data/Velka";
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "/velka.ini")
                << "Velka Preferences version 2.0\n\n[Extensions]\nScripting=0\n";
        }
        const std::string shot = base + ".png";
        int status = -1;
        const std::string output =
            RunCommand("VELKA_CLOCK=9:41 " + std::string(VELKA_LAUNCHER_PATH) +
                           " --headless --exit-after 60000 --profile qvga --screenshot '" + shot +
                           "' --root '" + base + "_device' '" + base + ".html' 2>&1",
                       status);
        if (status != 0 || !std::filesystem::exists(shot)) {
            ADD_FAILURE() << page.name << ": status " << status << "\n" << output;
            return "";
        }
        return shot;
    }
};

TEST_F(PageScriptsScreenshotTest, WrittenPagesLookAsTheyShould) {
    std::vector<std::future<std::string>> shots;
    for (const Page& page : ScriptPages())
        shots.push_back(std::async(std::launch::async, [this, &page] { return Shoot(page); }));
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const std::string shot = shots[i].get();
        if (shot.empty()) continue;
        EXPECT_TRUE(MatchesPageGolden(shot, std::string(VELKA_SOURCE_DIR) + "/tests/dom/golden",
                                      std::string("page_") + ScriptPages()[i].name));
    }
}

}  // namespace
