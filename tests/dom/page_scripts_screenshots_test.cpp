// Pages whose scripts write into them, shown by the program itself
// headless and compared with their golden pictures: written text lands in
// place, a script written by a script runs before its writer goes on, the
// page text behind a written tag cut off is read to its end even when a
// script in it holds the parser, a long write lands whole, a script that does not compile is skipped,
// NOSCRIPT content shows only where scripts cannot run, scripts queued
// with delayed execution run in document order afterwards, and the string
// a javascript: URL returns becomes the page. Hostile scripts
// (without end, in loops, recursion, allocation or writing) leave the page
// shown as far as it came, with its screenshot within the longest wait.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "launcher_run.h"
#include "page_golden.h"
#include "platform_fixture.h"

namespace {

struct ScriptPage {
    const char* name;
    std::string markup;
    // Shown with the "Scripting" preference off.
    bool scripting_off = false;
    // Compared with a golden picture (a page whose script error dialog
    // comes up at a moment the shot does not wait for is not).
    bool golden = true;
    // What the launcher must report instead (the error dialog's text).
    const char* reported = nullptr;
    // Files beside the page (script sources): name and content.
    std::vector<std::pair<std::string, std::string>> files = {};
    // More launcher options (keys the user presses once the page is done).
    const char* options = "";
    // Lines of the "Extensions" settings.
    const char* extensions = "";
};

const std::vector<ScriptPage>& ScriptPages() {
    static const std::vector<ScriptPage> pages = {
        {"write_in_place", "<p>1</p><script>document.write('<p>2</p>')</script><p>3</p>"},
        {"written_script_first",
         "<p>before</p><script>document.write('<p>A, written</p><scr' + 'ipt>document.write(\"<p>B, by the "
         "written script</p>\")</scr' + 'ipt>'); document.write('<p>C, the writer goes on</p>')</script>"
         "<p>D, the page goes on</p>"},
        // Three chunks, their boundaries inside one comment.
        {"long_write",
         "<p>Before the write.</p><script>var s = '<p>Head of the written text.</p><!--';"
         "var x = 'xxxxxxxxxx'; while (x.length < 20000) x += x; s += x.substring(0, 19965 - s.length);"
         "s += '--><p>Tail of the written text.</p>'; document.write(s);"
         "document.write('<p>' + s.length + ' characters written.</p>')</script><p>After the write.</p>"},
        {"script_not_compiling",
         "<p>One</p><script>this is not a script(</script><p>Two</p>"
         "<script>document.write('<p>Three, written</p>')</script><p>Four</p>",
         false, false, "Syntax error while loading: line 1 of inline script"},
        {"noscript_after_unknown_vbscript",
         "<p>Page</p><noscript><p>Hidden: scripts run.</p></noscript>"
         "<script language=\"VBScript\">MsgBox \"not a plug-in test\"</script>"
         "<noscript><p>Shown: the VBScript could not run.</p></noscript><p>End</p>"},
        {"noscript_scripting_off",
         "<p>Page</p><noscript><p>Shown: scripting is off.</p></noscript>"
         "<script>document.write('<p>Not written</p>')</script><p>End</p>",
         true},
        // A script file run twice, and a missing one skipped.
        {"external_scripts",
         "<p>1, from the page</p><script src=\"twice.js\"></script><p>3, from the page</p>"
         "<script src=\"missing.js\"></script><p>4, after a missing script</p>"
         "<script src=\"twice.js\"></script><p>6, the end</p>",
         false,
         true,
         nullptr,
         {{"twice.js",
           "var runs = (typeof runs == 'number' ? runs : 0) + 1;\n"
           "document.write('<p>' + (runs * 3 - 1) + ', written by the script file, run ' + runs + "
           "'</p>');\n"}}},
        // The first script ends its text with a tag cut off: the page text
        // behind it, the second script included, is read as written text,
        // and the page goes on and ends after that script.
        {"cut_tag_before_a_script",
         "<p>1</p><script>document.write('<p>2, a cut tag follows:</p><')</script>"
         "<script>document.write('<p>3, written by the second script</p>')</script>"
         "<p>4, from the file after both scripts</p>"},
        {"half_written",
         "<h1>A page</h1><script>document.write('<p>This half is written by a script:</p><ul><li>one<li>two"
         "</ul>')</script><p>This half comes from the file.</p>"},
        // The user opens a javascript: link: the string it returns becomes
        // the page.
        {"javascript_link",
         "<p>This page is replaced by the link's text.</p>"
         "<p><a href=\"javascript:'<title>Replaced</title><h1>Replaced</h1>"
         "<p>by the text of a javascript: link, '+(6*7)+'.</p>'\">Replace the page</a></p>",
         false,
         true,
         nullptr,
         {},
         "--key DOWN --key ENTER"},
        // The page's click handler hears the activation first and cancels
        // the link.
        {"click_handler_before_the_link",
         "<p>The link's click handler cancels it.</p><p><a href=\"javascript:'<title>Replaced</title>"
         "<p>Replaced</p>'\" onclick=\"document.title = 'Cancelled by the handler'; return false\">"
         "Link</a></p>",
         false,
         true,
         nullptr,
         {},
         "--key DOWN --key ENTER"},
        // One whose result is no string runs and leaves the page as it is.
        {"javascript_link_without_text",
         "<p>This page stays; the link only changes its title.</p>"
         "<p><a href=\"javascript:void(document.title = 'Title set by the link')\">Change the title</a></p>",
         false,
         true,
         nullptr,
         {},
         "--key DOWN --key ENTER"},
        // Scripts queued while the page is read whole run in document
        // order afterwards; what they write lands where they stand.
        {"delayed_execution",
         "<p>1, from the page</p><script>document.write('<p>2, written by the first script</p>')</script>"
         "<p>3, from the page</p><script src=\"third.js\"></script><script>document.write('<p>5, written by "
         "the third script</p>')</script><p>6, the end</p>",
         false,
         true,
         nullptr,
         {{"third.js", "document.write('<p>4, written by a script file</p>');\n"}},
         "",
         "Delayed Script Execution=1\n"},
        // A queued script's output left open: the page's text behind it is
        // read again, inside what the script wrote.
        {"delayed_output_left_open",
         "<p>Before the script, on the left.</p><script>document.write('<center>')</script>"
         "<p>After it, centred by what the script wrote.</p><p>The end.</p>",
         false,
         true,
         nullptr,
         {},
         "",
         "Delayed Script Execution=1\n"},
        // A queued script writes the page's FRAMESET: once the queue has
        // run, the page shows its frames.
        {"delayed_frameset",
         "<script>document.write('<frameset cols=\"50%,50%\"><frame src=\"left.html\">"
         "<frame src=\"right.html\"></frameset>')</script>",
         false,
         true,
         nullptr,
         {{"left.html", "<p>Left frame</p>"}, {"right.html", "<p>Right frame</p>"}},
         "",
         "Delayed Script Execution=1\n"},
        // The page's script opens one in each of its frames, once they
        // are there: the frame of its own origin runs it, the data: one
        // refuses.
        {"javascript_url_in_frames",
         "<script>function go() {"
         " if (!frames[1] || !frames[1].document || !frames[1].document.body) { setTimeout(go, 20); return; }"
         " var refused = 'no';"
         " try { frames[0].location.href = \"javascript:'<p>data: frame replaced</p>'\"; }"
         " catch (e) { refused = 'yes'; }"
         " frames[1].location.href = \"javascript:'<p>file: frame replaced; the data: frame refused: \" +"
         " refused + \"</p>'\"; } setTimeout(go, 20)</script>"
         "<frameset rows=\"50%,50%\"><frame "
         "src=\"data:text/html,%3Cp%3Edata:%20frame,%20not%20replaced%3C/p%3E\">"
         "<frame src=\"frame.html\"></frameset>",
         false,
         true,
         nullptr,
         {{"frame.html", "<p>file: frame, not replaced</p>"}}},
        // A frame whose source is a javascript: URL shows what its code
        // returns. Not compared with a golden picture: the shot does not
        // yet wait for the file: frame beside it to be painted whole.
        {"javascript_url_as_frame_source",
         "<frameset rows=\"50%,50%\"><frame src=\"javascript:'<p>Written by the frame' + "
         "String.fromCharCode(39) +"
         " 's javascript: source, ' + (1 + 2) + ' lines down.</p>'\">"
         "<frame src=\"frame.html\"></frameset>",
         false,
         false,
         nullptr,
         {{"frame.html", "<p>file: frame beside it.</p>"}}},
        // A script of the page opens one: of the same origin, it runs.
        {"javascript_url_from_script",
         "<p>Replaced by the javascript: URL a script opened.</p>"
         "<script>location.href = \"javascript:'<title>Written</title>"
         "<p>Written by a javascript: URL '+'that a script opened.</p>'\""
         "</script>"},
    };
    return pages;
}

const std::vector<ScriptPage>& HostilePages() {
    static const std::vector<ScriptPage> pages = {
        {"endless_loop", "<p>Before the endless loop.</p><script>for (;;) {}</script><p>Never shown.</p>"},
        // The user stops the page at the longest wait: the script ends and
        // the rest of the page shows.
        {"endless_loop_stopped",
         "<p>Before the endless loop.</p><script>for (;;) {}</script>"
         "<p>After it, once the user stopped the page.</p>",
         false,
         true,
         nullptr,
         {},
         "--menu-command 40026"},
        {"endless_recursion",
         "<p>Before the endless recursion.</p><script>function f() { return f() } f()</script>"
         "<p>After it: the recursion ended at the frame limit.</p>",
         false, false},
        {"endless_allocation",
         "<p>Before the endless allocation.</p><script>var a = []; for (;;) a.push([1, 2, 3, 4, 5, 6, 7, 8])"
         "</script><p>After it: the script ran out of memory.</p>",
         false, false},
        // What it wrote so far shows from the first layout pass after it
        // wrote: the picture depends on when that pass came.
        {"endless_write", "<p>Before the endless write.</p><script>for (;;) document.write('x')</script>",
         false, false},
        // A second window loads its page and runs its scripts while the
        // first one's script never ends (the shot shows the window that
        // came last).
        {"endless_loop_beside_a_window",
         "<p>Before the endless loop.</p><script>open('second.html', 'second')</script>"
         "<script>for (;;) {}</script><p>Never shown.</p>",
         false,
         false,
         "SECOND WINDOW LOADED",
         {{"second.html",
           "<title>Second</title><p>The second window's page.</p>"
           "<script>window.onload = function () { throw new Error('SECOND WINDOW ' + "
           "'LOADED') }</script>"}}},
    };
    return pages;
}

class PageScriptsScreenshotTest : public PlatformTest {
protected:
    // Shows the page's file in a launcher of its own device root: the path
    // of the screenshot, empty when the run failed.
    std::string Shoot(const ScriptPage& page) {
        std::string output;
        return Shoot(page, output);
    }
    std::string Shoot(const ScriptPage& page, std::string& output) {
        const std::string base = root_ + "/" + page.name;
        std::ofstream(base + ".html") << "<title>" << page.name << "</title>" << page.markup;
        for (const auto& [name, content] : page.files) std::ofstream(root_ + "/" + name) << content;
        if (page.scripting_off || *page.extensions) {
            const std::string folder = base + "_device/Storage Card/Application Data/Velka";
            std::filesystem::create_directories(folder);
            std::ofstream settings(folder + "/velka.ini");
            settings << "Velka Preferences version 2.0\n\n[Extensions]\n";
            settings << (page.scripting_off ? "Scripting=0\n" : "") << page.extensions;
        }
        const std::string shot = base + ".png";
        int status = -1;
        output = RunCommand("VELKA_CLOCK=9:41 " + std::string(VELKA_LAUNCHER_PATH) +
                                " --headless --exit-after 60000 --profile qvga " + page.options +
                                " --screenshot '" + shot +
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
    // A few launchers at a time: each waits for its page to settle.
    constexpr std::size_t kAtOnce = 4;
    const std::vector<ScriptPage>& pages = ScriptPages();
    for (std::size_t start = 0; start < pages.size(); start += kAtOnce) {
        std::vector<std::future<std::string>> shots;
        const std::size_t end = std::min(pages.size(), start + kAtOnce);
        std::vector<std::string> outputs(end - start);
        for (std::size_t i = start; i < end; ++i)
            shots.push_back(std::async(
                std::launch::async,
                [this, &page = pages[i], &output = outputs[i - start]] { return Shoot(page, output); }));
        for (std::size_t i = start; i < end; ++i) {
            const std::string shot = shots[i - start].get();
            if (pages[i].reported) {
                EXPECT_NE(outputs[i - start].find(pages[i].reported), std::string::npos)
                    << outputs[i - start];
            }
            if (shot.empty() || !pages[i].golden) continue;
            EXPECT_TRUE(MatchesPageGolden(shot, std::string(VELKA_SOURCE_DIR) + "/tests/dom/golden",
                                          std::string("page_") + pages[i].name));
        }
    }
}

}  // namespace

namespace {

TEST_F(PageScriptsScreenshotTest, HostilePagesGiveTheirScreenshotWithinTheLongestWait) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::future<std::string>> shots;
    std::vector<std::string> outputs(HostilePages().size());
    for (std::size_t i = 0; i < HostilePages().size(); ++i)
        shots.push_back(std::async(std::launch::async, [this, &page = HostilePages()[i], &output = outputs[i]] {
            return Shoot(page, output);
        }));
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const std::string shot = shots[i].get();
        if (const char* reported = HostilePages()[i].reported) {
            EXPECT_NE(outputs[i].find(reported), std::string::npos) << outputs[i];
        }
        if (shot.empty() || !HostilePages()[i].golden) continue;
        EXPECT_TRUE(MatchesPageGolden(shot, std::string(VELKA_SOURCE_DIR) + "/tests/dom/golden",
                                      std::string("page_") + HostilePages()[i].name));
    }
    // The longest wait is 15 s; the launchers start and stop around it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(45));
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 512L * 1024) << "peak resident kilobytes of a launcher";
}

}  // namespace
