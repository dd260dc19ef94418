#pragma once

#include <cctype>
#include <string>

#include "doctree/element/markup_element.h"
#include "documents/navigation/navigation_rects.h"
#include "gtest/gtest.h"
#include "widget_page_fixture.h"

namespace velka::testing {

// The pages the navigation tests move through, by file name.
inline constexpr char kNavLinks[] =
    "<p><a id=one href=1.html>One</a> <a id=two href=2.html>Two</a></p>"
    "<p><a id=three href=3.html>Three</a></p>";
inline constexpr char kNavMap[] =
    "<p><a id=top href=1.html>top</a></p>"
    "<p><img usemap=#m width=100 height=60 alt=''>"
    "<map name=m><area id=circle shape=circle coords='20,30,15' href=c.html>"
    "<area id=poly shape=poly coords='50,10,90,20,70,50' href=p.html></map></p>";
inline constexpr char kNavFrameset[] = "<frameset cols='*,*'><frame src=fa.html><frame src=fb.html></frameset>";
inline constexpr char kNavFrameA[] = "<a id=fa href=x.html>A</a><p><a id=fa2 href=y.html>A2</a></p>";
inline constexpr char kNavFrameB[] = "<p>Text</p><a id=fb href=y.html>B</a>";
inline constexpr char kNavIframe[] =
    "<p><a id=top href=x.html>Top</a></p><iframe src=fb.html width=200 height=100></iframe>"
    "<p><a id=after href=z.html>After</a></p>";
// Form controls: a check box and a text field on one line, a disabled
// field that no move reaches, a list and a button below.
inline constexpr char kNavForm[] =
    "<form action=sent.html><p><a id=link href=1.html>Link</a></p>"
    "<p><input id=box type=checkbox name=c> <input id=text name=q size=8></p>"
    "<p><input id=off name=o disabled size=8></p>"
    "<p><select id=list name=s><option>alpha<option>beta</select></p>"
    "<p><button id=go type=submit>Go</button></p></form>";

// A scrollable box between two links: two links at its top, text, and a
// third link far below them that only scrolling the box shows.
inline constexpr char kNavScrollBox[] =
    "<p><a id=above href=1.html>Above</a></p>"
    "<div id=box style='overflow:auto;width:150px;height:80px'>"
    "<a id=in1 href=a.html>In one</a><br><a id=in2 href=b.html>In two</a>"
    "<p>Line</p><p>Line</p><p>Line</p>"
    "<a id=in3 href=c.html>In three</a></div>"
    "<p><a id=below href=2.html>Below</a></p>";

// Pages shown with form controls and page widgets, whose highlight moves
// are read as the IDs of the elements reached.
class NavigationPageTest : public WidgetPageTest {
protected:
    // Writes the pages above: links.html, map.html, set.html (frames
    // fa.html and fb.html), iframe.html, form.html and box.html.
    void WriteNavigationPages() {
        Write("links.html", kNavLinks);
        Write("map.html", kNavMap);
        Write("set.html", kNavFrameset);
        Write("fa.html", kNavFrameA);
        Write("fb.html", kNavFrameB);
        Write("iframe.html", kNavIframe);
        Write("form.html", kNavForm);
        Write("box.html", kNavScrollBox);
    }
    // The element's ID: "-" for no element, "?" for one without an ID.
    static std::string Id(const MarkupElement* element) {
        if (!element) return "-";
        int length = 0;
        const char16_t* id = element->GetId(length);
        return id ? std::string(id, id + length) : "?";
    }
    // The direction of a move letter: R, U, L, or D.
    static int DirectionOf(char key) {
        switch (key) {
            case 'R': return kNavigateRight;
            case 'U': return kNavigateUp;
            case 'L': return kNavigateLeft;
            default: return kNavigateDown;
        }
    }
};

// The name of a table case in test output: its name with every character
// that is not a letter or digit made "_".
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

}  // namespace velka::testing
