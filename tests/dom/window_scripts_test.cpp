// The window object in pages shown by the program itself, headless:
// timers (order, numbers, clearing, the 10 ms floor, -5 as a second),
// status texts, the interface constants, getComputedStyle and the dialogs
// (answered as the headless message boxes answer: alert and confirm with
// OK, a prompt cancelled), a document made by a script put in the page's
// place, javascript: addresses named as resources refused, the scripts of
// an XHTML page. Each page reports its findings through the script-error
// report, or through its dialogs' texts.

#include <string>

#include "launcher_page_fixture.h"

namespace {

class WindowScriptsTest : public LauncherPageTest {
protected:
    // Shows the page under its name: the launcher's output (its message
    // boxes).
    std::string Run(const std::string& name, const std::string& markup) {
        Write(name + ".html", "<title>" + name + "</title>" + markup);
        return Show(name + ".html");
    }
};

TEST_F(WindowScriptsTest, TimersRunInOrderKeepTheirNumbersAndCanBeCleared) {
    // Equal delays run in the order they were set; the interval keeps its
    // number (clearInterval with it stops it); a timeout cleared by another
    // timeout never runs; -5 waits a second.
    const std::string output = Run("timers",
                                   "<script>"
                                   "var log = [];"
                                   // A short interval keeps the page busy (a timer
                                   // about to fire) until the last timer reports.
                                   "var busy = setInterval('0', 40);"
                                   "var first = setTimeout(function () { log.push('a'); }, 30);"
                                   "setTimeout(function () { log.push('b'); }, 30);"
                                   "setTimeout('log.push(\"c\"); phase2()', 30);"
                                   "var none = setTimeout('log.push(1)');"
                                   "function phase2() {"
                                   "  var runs = 0;"
                                   "  var id = setInterval(function (x) { runs++; log.push('i' + id + x);"
                                   "    if (runs == 3) { clearInterval(id); phase3(); } }, 5, 'x');"
                                   "}"
                                   "function phase3() {"
                                   "  var dropped = setTimeout(function () { log.push('never'); }, 50);"
                                   "  setTimeout(function () { clearTimeout(dropped); log.push('cleared');"
                                   "    var t = new Date().getTime();"
                                   "    setTimeout(function () { log.push('late' + (new Date().getTime() - t >= 900));"
                                   "      clearInterval(busy);"
                                   "      throw new Error('TIMERS ' + first + ' ' + typeof none + ' ' + log.join(' '));"
                                   "    }, -5); }, 0);"
                                   "}"
                                   "</script>");
    EXPECT_NE(output.find("TIMERS 2 undefined a b c i5x i5x i5x cleared latetrue"), std::string::npos) << output;
}

TEST_F(WindowScriptsTest, WindowPropertiesAndConstants) {
    const std::string output = Run(
        "properties",
        "<p id=p style=\"color: red\">text</p><script>"
        "status = 'Working'; defaultStatus = 'Ready';"
        "var s = getComputedStyle(document.getElementById('p'), '');"
        "var ro; try { s.color = 'blue'; ro = 'none'; } catch (e) { ro = e.code; }"
        "throw new Error('WINDOW ' + [status, defaultStatus, closed, window.event, self === window, top === window,"
        " Event.CAPTURING_PHASE, Event.AT_TARGET, Event.BUBBLING_PHASE, Node.ELEMENT_NODE, Node.NOTATION_NODE,"
        " DOMException.NOT_FOUND_ERR, DOMException.TYPE_MISMATCH_ERR, s.color, ro, typeof window.onload].join());"
        "</script>");
    EXPECT_NE(output.find("WINDOW Working,Ready,false,,true,true,1,2,3,1,12,8,17,#ff0000,7,undefined"),
              std::string::npos)
        << output;
}

TEST_F(WindowScriptsTest, DialogsWaitForTheirAnswers) {
    const std::string output = Run("dialogs",
                                   "<script>"
                                   "alert();"
                                   "var c = confirm('Sure?');"
                                   "var p = prompt('Name?', 'nobody');"
                                   "alert('answers ' + c + ' ' + typeof p);"
                                   "</script>");
    EXPECT_NE(output.find("\"\" answered 1"), std::string::npos) << output;
    EXPECT_NE(output.find("\"Sure?\" answered 1"), std::string::npos) << output;
    EXPECT_NE(output.find("\"answers true undefined\" answered 1"), std::string::npos) << output;
}

TEST_F(WindowScriptsTest, ADocumentMadeByScriptTakesThePagesPlace) {
    // Once the page is loaded: setDocument with anything but another
    // document of the page's scripts does nothing; with one, that document
    // answers for the page and its nodes are laid out, while the page's old
    // nodes left the tree.
    const std::string output =
        Run("replaced",
            "<body><p id=old>the old page</p><script>"
            "var r = [];"
            "window.onload = function () {"
            "  var before = document;"
            "  setDocument('x'); setDocument(document); setDocument(null);"
            "  r.push(document === before);"
            "  var d = document.implementation.createHTMLDocument('Made');"
            "  var p = d.createElement('p'); p.id = 'made'; p.appendChild(d.createTextNode('made by a script'));"
            "  d.body.appendChild(p);"
            "  var old = document.getElementById('old');"
            "  setDocument(d);"
            "  r.push(document === d, window.document === d, document.getElementById('made') === p,"
            "   document.getElementById('old'), old.ownerDocument === before, p.ownerDocument === d,"
            "   d.body.firstChild === p, d.documentElement.parentNode === d, before.documentElement);"
            "  setTimeout(function () {"
            "    r.push(p.offsetHeight > 0);"
            "    throw new Error('REPLACED ' + r.join());"
            "  }, 0);"
            "};"
            "</script>");
    EXPECT_NE(output.find("REPLACED true,true,true,true,,true,true,true,true,,true"), std::string::npos)
        << output;
}

TEST_F(WindowScriptsTest, JavascriptUrlsNamedAsResourcesRunNothing) {
    // A javascript: address as a script's source, a style sheet or an
    // image is refused like a load that failed: none of the code runs, the
    // script runs without source and the page goes on to its load event.
    const std::string output =
        Run("resources",
            "<script>var ran = [];</script>"
            "<script src=\"javascript:ran.push('script');''\"></script>"
            "<link rel=stylesheet href=\"javascript:ran.push('sheet');'p { color: red }'\">"
            "<img src=\"javascript:ran.push('image');''\" alt=image>"
            "<p id=p>after them</p><script>"
            "window.onload = function () { throw new Error('RESOURCES [' + ran.join() + '] ' +"
            " document.getElementById('p').firstChild.data); };</script>");
    EXPECT_NE(output.find("RESOURCES [] after them"), std::string::npos) << output;
}

TEST_F(WindowScriptsTest, TheScriptsOfAnXhtmlPageRunAsTheyAreRead) {
    // The SCRIPTs run in page order (the XML parser does not wait for
    // them): the second finds what the first declared, the load handler
    // comes after all of them, and a SCRIPT inside an APPLET stays text.
    Write("page.xht",
          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>x</title>"
          "<script type=\"text/javascript\"><![CDATA[ var r = []; function report() {"
          " r.push(document.getElementById('p').nodeName, typeof inert);"
          " throw new Error('XHTML ' + r.join()); } ]]></script>"
          "<script>r.push(typeof report);</script></head>"
          "<body onload=\"report()\"><p id=\"p\">text</p><applet><script>var inert = 1;</script></applet>"
          "<script>r.push(document.getElementById('p').nodeName);</script></body></html>");
    const std::string output = Show("page.xht");
    EXPECT_NE(output.find("XHTML function,P,P,undefined"), std::string::npos) << output;
}

}  // namespace
