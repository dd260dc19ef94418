// Pages whose scripts change the tree through the DOM, shown by the program
// itself headless at both device profiles and compared with their golden
// pictures: what the scripts built, moved, removed, split and restyled is
// laid out and painted as if the markup had been written so.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "launcher_run.h"
#include "page_golden.h"
#include "platform_fixture.h"

namespace {

struct TreePage {
    const char* name;
    std::string markup;
    // Keys pressed once the page is shown (--key), in order.
    std::vector<std::string> keys = {};
};

const std::vector<TreePage>& TreePages() {
    static const std::vector<TreePage> pages = {
        // 200 elements, each with a text node, made and appended by script.
        {"two_hundred_nodes",
         "<h3>Made by a script</h3><p id=\"list\"></p><script>"
         "var p = document.getElementById('list');"
         "for (var i = 1; i <= 200; i++) {"
         "  var s = document.createElement(i % 10 == 0 ? 'b' : 'span');"
         "  s.appendChild(document.createTextNode(i + ' '));"
         "  p.appendChild(s);"
         "}</script><p>End of page.</p>"},
        // The items are moved, last first, into the places of the first.
        {"reversed_list",
         "<p>Reversed by moving its items:</p><ul "
         "id=\"u\"><li>one<li>two<li>three<li>four<li>five<li>six</ul>"
         "<script>var u = document.getElementById('u'); var items = u.getElementsByTagName('li');"
         "var n = items.length; for (var i = 0; i < n - 1; i++) u.insertBefore(items[n - 1], items[i]);"
         "</script><p>The list ends the page.</p>"},
        {"block_removed",
         "<div style=\"background: #9cf; padding: 6px\">First block</div>"
         "<div id=\"gone\" style=\"background: #f66; padding: 6px\">Middle block, removed</div>"
         "<div style=\"background: #9c9; padding: 6px\">Last block</div>"
         "<script>var g = document.getElementById('gone'); g.parentNode.removeChild(g);</script>"
         "<p>The first and the last block touch.</p>"},
        // The second half of the text moves into a new node that a B wraps.
        {"text_split",
         "<p id=\"t\">Hello world, split in two.</p><script>"
         "var p = document.getElementById('t'); var rest = p.firstChild.splitText(6);"
         "var b = document.createElement('b'); p.replaceChild(b, rest); b.appendChild(rest);"
         "p.appendChild(document.createTextNode(' (' + p.childNodes.length + ' children)'));</script>"},
        {"style_attribute_set",
         "<p>A box styled by a script:</p><div id=\"box\">Styled box</div><script>"
         "document.getElementById('box').setAttribute('style',"
         " 'background: #036; color: white; padding: 10px; border: 4px solid #fc0');</script>"
         "<p>Below the box.</p>"},
        // The link is highlighted and activated through the window's keys:
        // its onclick changes the paragraph and answers false, so the link
        // is not followed.
        {"click_changes_style",
         "<p id=\"p\">Waiting for a click.</p>"
         "<p><a href=\"elsewhere.html\" onclick=\"var p = document.getElementById('p');"
         " p.setAttribute('style', 'background: #036; color: white');"
         " p.firstChild.data = 'Clicked: the link was not followed.'; return false\">Click me</a></p>"
         "<p>Below the link.</p>",
         {"U", "ENTER"}},
        // An interval changes the page in three steps, then stops itself.
        {"timer_three_steps",
         "<p id=\"s\">Step 0 of 3</p><ul id=\"l\"></ul><script>"
         "var n = 0; var colours = ['#fcc', '#cfc', '#9cf'];"
         "var id = setInterval(function () { n++;"
         " var li = document.createElement('li'); li.appendChild(document.createTextNode('Step ' + n + ' "
         "ran'));"
         " document.getElementById('l').appendChild(li);"
         " var s = document.getElementById('s'); s.style.background = colours[n - 1];"
         " s.firstChild.data = 'Step ' + n + ' of 3'; if (n == 3) clearInterval(id); }, 40);"
         "</script><p>Below the list.</p>"},
        // element.style written by a click handler: the block is restyled
        // and repainted (the small-screen rendering keeps colours and
        // font weights).
        {"click_sets_element_style",
         "<div id=\"box\" onclick=\"this.style.background = '#9c3'; this.style.color = '#036';"
         " this.style.fontWeight = 'bold'; this.style.textDecoration = 'underline';"
         " this.firstChild.data = 'Restyled by its onclick.'\">A plain block.</div>"
         "<p><a href=\"#\" onclick=\"document.getElementById('box').onclick(); return false\">"
         "Restyle the block</a></p><p>Below the link.</p>",
         {"U", "ENTER"}},
        // The HTML element objects: a class name a style rule matches, a
        // block filled and an element replaced through markup, the title
        // the window shows, a table built row by row.
        {"class_name_rule",
         "<style>.on { background: #036; color: white; padding: 8px; border: 3px solid #fc0 }"
         " .off { color: #888 }</style>"
         "<p id=\"t\" class=\"off\">This paragraph took the class on from its script.</p>"
         "<p class=\"off\">This one kept the class off.</p>"
         "<script>document.getElementById('t').className = 'on';</script>"},
        {"inner_html_fill",
         "<p>The box below was filled through innerHTML:</p>"
         "<div id=\"box\" style=\"border: 2px solid #369; padding: 4px\">empty</div><script>"
         "document.getElementById('box').innerHTML = '<h3>Filled</h3><ul><li>first <b>bold</b><li>second"
         "<li>third</ul><p>A <i>paragraph</i> &amp; an entity.';</script><p>Below the box.</p>"},
        {"outer_html_replace",
         "<p>Before.</p><p id=\"old\">This paragraph is replaced.</p><p>After.</p><script>"
         "document.getElementById('old').outerHTML = '<div style=\"background: #fc6; padding: 6px\">A new "
         "<b>block</b> in its place</div><p>and a second paragraph.</p>';</script>"},
        {"title_changed",
         "<p>The window title was set by the page's script.</p>"
         "<script>document.getElementsByTagName('title')[0].text = 'Renamed by script';</script>"},
        {"table_built",
         "<p>A table built by its script:</p><table id=\"t\" border=\"1\" cellpadding=\"3\"></table><script>"
         "var t = document.getElementById('t'); t.createCaption().innerHTML = 'Fruit basket';"
         "var head = t.createTHead().insertRow(0); var names = ['Fruit', 'Colour', 'Count'];"
         "for (var i = 0; i < 3; i++) head.insertCell(i).innerHTML = '<b>' + names[i] + '</b>';"
         "var rows = [['Apple', 'red', 3], ['Plum', 'purple', 7], ['Gone', 'none', 0]];"
         "for (var r = 0; r < rows.length; r++) { var row = t.insertRow(-1);"
         " for (var c = 0; c < 3; c++) row.insertCell(-1).innerHTML = String(rows[r][c]); }"
         "t.deleteRow(-1); var first = t.insertRow(1); first.insertCell(0).innerHTML = 'Banana';"
         "first.insertCell(1).innerHTML = 'yellow'; first.insertCell(2).innerHTML = '12';"
         "</script><p>Below the table.</p>"},
        // A form filled by its script: a text typed in, a checkbox checked
        // (its value without VALUE reads "on"), a select grown with new
        // Options and one whose value matches no option (nothing selected).
        {"form_filled_by_script",
         "<form name=\"order\"><p>Name: <input name=\"who\" size=\"12\">"
         "<p><input type=\"checkbox\" name=\"gift\"> Gift wrap"
         "<p>Size: <select name=\"size\"><option>Small</select>"
         "<p>Colour: <select name=\"colour\"><option value=\"r\">Red<option value=\"g\">Green</select>"
         "<p id=\"report\"></p></form><script>"
         "var f = document.order; f.who.value = 'Ada'; f.gift.checked = true;"
         "f.size.options[1] = new Option('Medium', 'm'); f.size.add(new Option('Large', 'l'));"
         "f.colour.value = 'blue';"
         "document.getElementById('report').appendChild(document.createTextNode('Gift value ' + f.gift.value "
         "+"
         " ', colour index ' + f.colour.selectedIndex + ', ' + f.size.length + ' sizes, the last ' +"
         " f.size[2].text + '.'));</script>"},
        // The body's colours set through the document.
        {"colours_set_by_document",
         "<p>The page's colours come from its script.</p><p><a href=\"elsewhere.html\">A link</a></p>"
         "<script>document.bgColor = '#ffe8a0'; document.fgColor = '#603000'; document.linkColor = '#008000';"
         "</script>"},
        // Once loaded, the page scrolls its body, then its window to a
        // line and on by a step: the view shows the page from there.
        {"body_scrolled",
         "<body onload=\"document.body.scrollTop = 400\"><script>"
         "for (var i = 1; i <= 60; i++) document.write('<p>Line ' + i + ' of the page</p>')</script></body>"},
        {"window_scrolled",
         "<body onload=\"window.scrollTo(0, 300); window.scrollBy(0, "
         "document.getElementById('l20').offsetTop - 300)\">"
         "<script>for (var i = 1; i <= 60; i++) document.write('<p id=l' + i + '>Line ' + i + ' of the "
         "page</p>')"
         "</script></body>"},
        // After the page was read, a timer writes a new page in its place.
        {"written_after_load",
         "<p>This text is replaced.</p><script>"
         "setTimeout(function () { document.open();"
         " document.write('<title>written_after_load</title><h3>Written after load</h3>');"
         " document.write('<p>By document.open, ', 'write', ' and close.</p>');"
         " document.writeln('<ul><li>first line'); document.writeln('<li>second line</ul>');"
         " document.close(); }, 20);</script>"},
        // The same, but the writing is never closed: what the timer wrote
        // shows once it has run.
        {"written_after_load_left_open",
         "<p>This text is replaced.</p><script>"
         "setTimeout(function () { document.open();"
         " document.write('<title>written_after_load_left_open</title><h3>Written, never closed</h3>');"
         " document.write('<p>The script that wrote this page ended without document.close.</p>'); }, 20);"
         "</script>"},
    };
    return pages;
}

class DomPagesScreenshotTest : public PlatformTest {
protected:
    // Shows the page's file in a launcher of its own device root at the
    // profile: the path of the screenshot, empty when the run failed.
    std::string Shoot(const TreePage& page, const std::string& profile) {
        const std::string base = root_ + "/" + page.name + "_" + profile;
        std::ofstream(base + ".html") << "<title>" << page.name << "</title>" << page.markup;
        const std::string shot = base + ".png";
        std::string keys;
        for (const std::string& key : page.keys) keys += " --key '" + key + "'";
        int status = -1;
        const std::string output =
            RunCommand("VELKA_CLOCK=9:41 " + std::string(VELKA_LAUNCHER_PATH) +
                           " --headless --exit-after 60000 --profile " + profile + keys + " --screenshot '" + shot +
                           "' --root '" + base + "_device' '" + base + ".html' 2>&1",
                       status);
        if (status != 0 || !std::filesystem::exists(shot)) {
            ADD_FAILURE() << page.name << " at " << profile << ": status " << status << "\n" << output;
            return "";
        }
        return shot;
    }
};

TEST_F(DomPagesScreenshotTest, TreesChangedByScriptsLookAsTheyShould) {
    struct Shot {
        const TreePage* page;
        std::string profile;
    };
    std::vector<Shot> shots;
    for (const TreePage& page : TreePages())
        for (const char* profile : {"qvga", "vga"}) shots.push_back({&page, profile});
    // A few launchers at a time: each waits for its page to settle.
    constexpr std::size_t kAtOnce = 4;
    for (std::size_t start = 0; start < shots.size(); start += kAtOnce) {
        const std::size_t end = std::min(shots.size(), start + kAtOnce);
        std::vector<std::future<std::string>> made;
        for (std::size_t i = start; i < end; ++i)
            made.push_back(std::async(std::launch::async,
                                      [this, &shot = shots[i]] { return Shoot(*shot.page, shot.profile); }));
        for (std::size_t i = start; i < end; ++i) {
            const std::string path = made[i - start].get();
            if (path.empty()) continue;
            const std::string folder = std::string(VELKA_SOURCE_DIR) + "/tests/dom/golden";
            const std::string name = std::string("dom_") + shots[i].page->name + "_" + shots[i].profile;
            // On a busy machine the shot may come before the band the
            // progress bar left is painted again (a race of the headless
            // screenshot, not of the page): such a shot is taken once more.
            if (MatchesPageGolden(path, folder, name)) continue;
            const std::string again = Shoot(*shots[i].page, shots[i].profile);
            if (!again.empty()) {
                EXPECT_TRUE(MatchesPageGolden(again, folder, name));
            }
        }
    }
}

}  // namespace
