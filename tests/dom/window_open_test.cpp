// window.open in pages shown by the program itself, headless: frames and
// windows found by name, windows made with a name and an opener, the
// popup rule ("Ignore Unrequested Popups": null from a load handler and a
// script being parsed, a window from a click), and who may reach whom
// across origins (a file: page and a data: page it opens; three windows of
// two origins, both ways). Each page reports through the script-error
// report.

#include <cctype>
#include <cstdio>
#include <string>

#include "launcher_page_fixture.h"

namespace {

using WindowOpenTest = LauncherPageTest;

TEST_F(WindowOpenTest, FramesAndWindowsByNameAndTheWindowsItMakes) {
    // From a frame of a frameset: the name of the other frame navigates
    // that frame and answers its window; a new named window loads its
    // page, knows its opener and name, and is found again by its name (an
    // empty address leaves its page alone); an open without address gives
    // an empty page of the opener's address, which the opener writes into.
    Write("top.html", "<frameset cols='*,*'><frame name=f src=a.html><frame name=s src=s.html></frameset>");
    Write("a.html", "<p>a");
    Write("b.html", "<title>second</title><p id=x>the second page");
    Write("c.html", "<p id=c>in the frame");
    Write("s.html",
          std::string("<script>") + kPoll +
              "var log = []; window.onload = function () {"
              "var fw = open('c.html', 'f'); log.push(fw === parent.f);"
              "var w = open('b.html', 'second', 'width=200,height=100,left=10');"
              "log.push(w !== null && typeof w);"
              "var e = open('', 'empty'); e.document.open(); e.document.write('<p id=w>written');"
              "e.document.close(); log.push(e.location.href == location.href);"
              "poll(function () {"
              "  var s = open('', 'second'); var p = s.document.getElementById('x');"
              "  var q = parent.f.document.getElementById('c');"
              "  if (!p || !q) return false;"
              "  log.push(p.firstChild.data, s.name, s.opener === window, s.document.title, q.firstChild.data);"
              "  throw new Error('OPENED ' + log.join());"
              "}); };"
              "</script>");
    const std::string output = Show("top.html");
    EXPECT_NE(output.find("OPENED true,object,true,the second page,second,true,second,in the frame"),
              std::string::npos)
        << output;
}

TEST_F(WindowOpenTest, AnotherOriginsWindowIsReachedOnlyThroughItsDoors) {
    // A data: page opened from a file: page: its document cannot be read,
    // its location not read but assigned, a javascript: URL not sent into
    // it; its close stays reachable.
    Write("top.html",
          std::string("<script>") + kPoll +
              "var d = open('data:text/html,%3Cp%20id=x%3Edata', 'dataw');"
              "function code(f) { try { f(); return 'ok'; }"
              " catch (e) { return /Security/.test(e.message) ? 'refused' : 'E' + e.code; } }"
              "poll(function () {"
              "  var w = open('', 'dataw');"
              "  if (code(function () { return w.document; }) == 'ok') return false;"
              "  var r = [code(function () { return w.document.body; }),"
              "           code(function () { return w.location.href; }),"
              "           code(function () { open('javascript:void 0', 'dataw'); }),"
              "           code(function () { w.close(); })];"
              "  throw new Error('ORIGINS ' + r.join());"
              "});"
              "</script>");
    const std::string output = Show("top.html");
    EXPECT_NE(output.find("ORIGINS refused,refused,refused,ok"), std::string::npos) << output;
}

TEST_F(WindowOpenTest, ThreeWindowsOfTwoOriginsReachOnlyTheirOwn) {
    // Two file: pages and a data: page, each in a window of its own. The
    // first reads the second's document and is refused the data: one's;
    // the second reads its opener's; the data: page is refused the first's.
    const std::string refused =
        "function code(f) { try { f(); return 'ok'; }"
        " catch (e) { return /Security/.test(e.message) ? 'refused' : 'E' + e.code; } }";
    Write("second.html", "<title>second</title><p id=x>the second page<script>" + refused +
                             "var o = code(function () { return opener.document.getElementById('t').id; });"
                             "throw new Error('SECOND ' + o);</script>");
    const std::string data_page =
        "<script>" + refused +
        "var r = [code(function () { return opener.document.body; }),"
        "         code(function () { return opener.document.getElementById('t'); })];"
        "throw new Error('DATA ' + r.join());</script>";
    std::string escaped;
    for (char c : data_page) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            escaped += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            escaped += hex;
        }
    }
    Write("first.html",
          std::string("<p id=t>first<script>") + kPoll + refused +
              "var s = open('second.html', 'second'); var d = open('data:text/html," + escaped +
              "', 'third');"
              // Until their pages have come, the windows show empty ones.
              "poll(function () {"
              "  var w = open('', 'second'), p = null;"
              "  code(function () { p = w.document.getElementById('x'); });"
              "  if (!p || code(function () { return d.document; }) == 'ok') return false;"
              "  var r = [p.firstChild.data, w.document.title, code(function () { return d.document.body; }),"
              "           code(function () { return d.document.title; })];"
              "  throw new Error('FIRST ' + r.join());"
              "});"
              "</script>");
    const std::string output = Show("first.html");
    EXPECT_NE(output.find("FIRST the second page,second,refused,refused"), std::string::npos) << output;
    EXPECT_NE(output.find("SECOND ok"), std::string::npos) << output;
    EXPECT_NE(output.find("DATA refused,refused"), std::string::npos) << output;
}

TEST_F(WindowOpenTest, TheOpenedWindowIsHeldAcrossItsNavigation) {
    // The object open answers at once stands for the empty page first; once
    // the page asked for has loaded, it reaches that page's window: the
    // opener reads its title, finds it equal to what the name answers, and
    // the page's own window equals what the opener holds of it.
    Write("second.html",
          "<title>second</title><body onload=\"opener.secondLoaded(window)\"><p id=x>the second page");
    Write("first.html",
          "<script>var s = open('second.html', 'second');"
          "function secondLoaded(own) { setTimeout(function () {"
          "  var title; try { title = s.document.title; } catch (e) { title = e.message; }"
          "  throw new Error('HELD ' + [title, s.document.getElementById('x').id, s === open('', 'second'),"
          "                             own === s, s.closed, s.opener === window].join());"
          "}, 10); }</script>");
    const std::string output = Show("first.html");
    EXPECT_NE(output.find("HELD second,x,true,true,false,true"), std::string::npos) << output;
}

TEST_F(WindowOpenTest, TextWrittenIntoAnotherWindowShowsWithoutClose) {
    // The opener writes a page into a new empty window and never closes
    // the writing: once the opener's script has ended, the window shows
    // what was written (its element is found there).
    Write("first.html",
          std::string("<script>") + kPoll +
              "var e = open('', 'written'); e.document.open();"
              "e.document.write('<title>written</title><p id=w>written by the opener');"
              "poll(function () { var p = e.document.getElementById('w');"
              "  if (!p) return false;"
              "  throw new Error('SHOWN ' + [p.firstChild.data, e.document.title].join());"
              "});</script>");
    const std::string output = Show("first.html");
    EXPECT_NE(output.find("SHOWN written by the opener,written"), std::string::npos) << output;
}

TEST_F(WindowOpenTest, InlineFrameNamesAreTargets) {
    // An IFRAME's name takes what open and a link's target send to it, also
    // before layout has reached the element: its frame loads the page (no
    // window is made), and open answers the frame's window.
    Write("a.html", "<p>a");
    Write("c.html", "<p id=c>c");
    Write("b.html",
          "<p>b<script>throw new Error('LINKED ' + (parent !== window ? 'in the frame' : 'in a window'))"
          "</script>");
    Write("top.html",
          std::string("<p><a href='b.html' target=x>To the frame</a></p>"
                      "<iframe name=x src='a.html' width=200 height=80></iframe><script>") +
              kPoll +
              "var w = open('c.html', 'x');"
              "poll(function () {"
              "  if (!frames.x || !frames.x.document.getElementById('c')) return false;"
              "  throw new Error('OPENED ' + [w === frames.x, w === frames[0], frames.length].join());"
              "});</script>");
    const std::string output = Show("top.html", {"U", "ENTER"});
    EXPECT_NE(output.find("OPENED true,true,1"), std::string::npos) << output;
    EXPECT_NE(output.find("LINKED in the frame"), std::string::npos) << output;
}

TEST_F(WindowOpenTest, UnrequestedPopupsAreRefusedAndClicksOpen) {
    WriteSettings("[User Prefs]\nIgnore Unrequested Popups=1\n");
    Write("b.html", "<p>popup");
    Write("page.html",
          "<p><a href=\"#\" onclick=\"var w = open('b.html', 'clicked');"
          " throw new Error('CLICK ' + (w === null ? 'null' : typeof w))\">Open</a></p>"
          "<script>var inline = open('b.html');"
          "window.onload = function () { var w = open('b.html');"
          " throw new Error('LOAD ' + String(w) + ' ' + String(inline)); };</script>");
    const std::string output = Show("page.html", {"U", "ENTER"});
    EXPECT_NE(output.find("LOAD null null"), std::string::npos) << output;
    EXPECT_NE(output.find("CLICK object"), std::string::npos) << output;
}

}  // namespace
