// The HTML document and form objects where they need the whole program:
// a new body, documents made by createHTMLDocument, the active element and
// the element at a point, select() of a text input, a renamed control
// reached by its former name, and the submit button of a script's submit
// from its click; named elements found after every kind of change that
// names or unnames one. Each page, shown headless, reports through the
// script-error report.

#include <string>

#include "launcher_page_fixture.h"

namespace {

using HtmlDocumentPagesTest = LauncherPageTest;

TEST_F(HtmlDocumentPagesTest, BodyDocumentsFocusPointsAndControls) {
    Write("page.html",
          "<body id=old><form name=f><input name=first value=one onselect=\"selected = this.name\">"
          "<input type=checkbox name=c></form><p id=p style=\"margin: 0\">paragraph</p><script>"
          "var selected = '';"
          "function code(f) { try { f(); return 'ok'; } catch (e) { return 'E' + e.code; } }"
          "var d = document.implementation.createHTMLDocument('Made');"
          "var r = [d.title, d.body.nodeName, d.documentElement.firstChild.nodeName,"
          " d.getElementsByTagName('*').length, d.forms.length,"
          " code(function () { document.body = document.createElement('div'); }),"
          " code(function () { document.body = 'x'; })];"
          "var input = document.f.first; input.select();"
          "input.name = 'second';"
          "r.push(document.f.second === input, document.f.first === input, document.f.elements.length);"
          "input.focus(); r.push(document.activeElement === input);"
          "var nb = document.createElement('body'); nb.id = 'new';"
          "nb.appendChild(document.createTextNode('the new body'));"
          "window.onload = function () {"
          "  var p = document.getElementById('p');"
          "  var at = document.elementFromPoint(p.offsetLeft + 2, p.offsetTop + 2);"
          "  var none = document.elementFromPoint(-5000, -5000);"
          "  r.push(selected, at && at.nodeName, none === null || none.nodeName);"
          "  document.body = nb;"
          "  r.push(document.body.id, document.getElementById('old') === null);"
          "  throw new Error('DOCUMENT ' + r.join());"
          "};"
          "</script>");
    const std::string output = Show("page.html");
    EXPECT_NE(output.find("DOCUMENT Made,BODY,HEAD,4,0,E3,E3,true,true,2,true,second,P,true,new,true"), std::string::npos)
        << output;
}

TEST_F(HtmlDocumentPagesTest, AScriptsSubmitKeepsTheClickedButton) {
    // The button's click handler submits the form itself and cancels the
    // click: the submit handler does not run, the button is sent.
    Write("sent.html", "<script>throw new Error('SENT ' + location.search);</script>");
    Write("form.html",
          "<form action=sent.html onsubmit=\"throw new Error('HANDLER')\"><input type=hidden name=h value=1>"
          "<input type=submit name=go value=Go onclick=\"this.form.submit(); return false\"></form>");
    const std::string output = Show("form.html", {"TAB", "ENTER"});
    EXPECT_NE(output.find("SENT ?h=1&go=Go"), std::string::npos) << output;
    EXPECT_EQ(output.find("HANDLER"), std::string::npos) << output;
}

TEST_F(HtmlDocumentPagesTest, NamedElementsFollowEveryChange) {
    // Each line asks for a name that nothing carried before (so that the
    // lookup answered "none"), then makes an element carry it in one way
    // and asks again; then unnames or removes it.
    Write("page.html",
          "<body><div id=box></div><script>"
          "var r = [];"
          "function named(name) { var found = document[name]; return found ? found.nodeName : 'none'; }"
          "function all(name) { var found = document.all[name]; return found ? found.nodeName : 'none'; }"
          "var box = document.getElementById('box');"
          "r.push(named('a'));"
          "var img = document.createElement('img'); img.name = 'a'; box.appendChild(img);"
          "r.push(named('a'));"
          "r.push(named('b')); img.setAttribute('name', 'b'); r.push(named('b'), named('a'));"
          "r.push(named('c')); var form = document.createElement('form');"
          "form.appendChild(document.createElement('p')); box.appendChild(form);"
          "form.name = 'c'; r.push(named('c'));"
          "r.push(named('d')); box.innerHTML += '<iframe name=d></iframe>'; r.push(named('d'));"
          "r.push(all('e')); var span = document.createElement('span'); span.id = 'e';"
          "var holder = document.createElement('div'); holder.appendChild(span); box.appendChild(holder);"
          "r.push(all('e'));"
          "r.push(all('f')); span.setAttribute('id', 'f'); r.push(all('f'), all('e'));"
          "var things = document.getElementsByTagName('thing');"
          "r.push(things.namedItem('g')); var other = document.createElementNS('urn:other', 'thing');"
          "box.appendChild(other); other.setAttribute('id', 'g'); r.push(things.namedItem('g') === other);"
          "box.removeChild(holder); r.push(all('f'));"
          "box.innerHTML = ''; r.push(named('b'), named('c'), named('d'));"
          "throw new Error('NAMED ' + r.join());"
          "</script>");
    const std::string output = Show("page.html");
    EXPECT_NE(output.find("NAMED none,IMG,none,IMG,none,none,FORM,none,IFRAME,none,SPAN,none,SPAN,none,,true,"
                          "none,none,none,none"),
              std::string::npos)
        << output;
}

}  // namespace
