// HTML element objects that need the whole program: focus and blur move the
// page's highlight and tell the elements, and frames, inline frames and
// their elements show the document and window they hold. Each page, shown
// headless, reports its findings through the script-error report.

#include <map>
#include <string>

#include "launcher_page_fixture.h"

namespace {

class HtmlElementPagesTest : public LauncherPageTest {
protected:
    // Writes the files beside the page and shows the page: the launcher's
    // output (its message boxes).
    std::string Run(const std::string& name, const std::string& markup,
                    const std::map<std::string, std::string>& files = {}) {
        for (const auto& [file, text] : files) Write(file, text);
        Write(name + ".html", markup);
        return Show(name + ".html");
    }
};

const char kInner[] = "<title>inner</title><p id=\"in\">inside the frame</p>";

TEST_F(HtmlElementPagesTest, FocusAndBlurMoveTheHighlightAndTellTheElements) {
    // The first link takes the focus (F), the second takes it from the
    // first (B, then f); blur of the second takes the highlight away (b);
    // focus of the element that holds it already and blur of one that does
    // not tell nobody.
    const std::string output = Run(
        "focus",
        "<title>focus</title><p><a id=\"l\" href=\"#x\">first</a> <a id=\"m\" href=\"#y\">second</a></p><script>"
        "var log = ''; var l = document.getElementById('l'); var m = document.getElementById('m');"
        "l.onfocus = function () { log += 'F'; }; l.onblur = function () { log += 'B'; };"
        "m.onfocus = function () { log += 'f'; }; m.onblur = function () { log += 'b'; };"
        "setTimeout(function () { l.focus(); setTimeout(function () { m.focus(); m.focus(); l.blur();"
        " setTimeout(function () { m.blur(); setTimeout(function () {"
        " throw new Error('FOCUS ' + log); }, 50); }, 50); }, 50); }, 100);"
        "</script>");
    EXPECT_NE(output.find("FOCUS FBfb"), std::string::npos) << output;
}

// Each page looks again every 20 ms until its frame's document has come: the
// screenshot waits for a timer due that soon, not for one due later.
TEST_F(HtmlElementPagesTest, FramesShowTheirDocumentAndWindow) {
    const std::string iframe = Run(
        "iframe",
        "<title>iframe</title><iframe id=\"f\" src=\"inner.html\" width=\"200\" height=\"80\"></iframe><script>"
        "function look() { var f = document.getElementById('f'); var d = f.contentDocument;"
        " if (!d || !d.getElementById('in')) { setTimeout(look, 20); return; }"
        " throw new Error('IFRAME ' + f + ' ' + d + ' ' + f.contentWindow + ' ' +"
        " d.getElementById('in').innerHTML); } setTimeout(look, 20);</script>",
        {{"inner.html", kInner}});
    EXPECT_NE(iframe.find("IFRAME [object HTMLIFrameElement] [object HTMLDocument] [object Window] inside the frame"),
              std::string::npos)
        << iframe;
    const std::string frameset = Run(
        "frameset",
        "<html><head><title>frameset</title><script>"
        "function look() { var f = document.getElementsByTagName('frame')[1]; var d = f && f.contentDocument;"
        " if (!d || !d.getElementById('in')) { setTimeout(look, 20); return; }"
        " throw new Error('FRAMESET ' + f + ' ' + d.getElementById('in').innerHTML + ' ' +"
        " (f.document === d) + ' ' + f.name); } setTimeout(look, 20);"
        "</script></head><frameset cols=\"50%,50%\"><frame src=\"inner.html\" name=\"a\">"
        "<frame src=\"inner.html\" name=\"b\"></frameset></html>",
        {{"inner.html", kInner}});
    EXPECT_NE(frameset.find("FRAMESET [object HTMLFrameElement] inside the frame true b"), std::string::npos)
        << frameset;
}

}  // namespace
