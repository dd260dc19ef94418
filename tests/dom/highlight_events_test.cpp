// The keyboard highlight's focus and blur reach the page's handlers, in
// the order the user moves: a page shown by the program itself, headless,
// with real keys (the right arrow steps through the candidates in reading
// order on the small screen, the action key gives a text field the
// keyboard, the down key leaves it for the last candidate). That last link
// reports the log through the script-error report when the highlight
// reaches it. Keys reach the page before the program acts on them, also
// keys typed into a field.

#include <string>

#include "launcher_page_fixture.h"

namespace {

using HighlightEventsTest = LauncherPageTest;

TEST_F(HighlightEventsTest, FocusAndBlurFollowTheUsersMoves) {
    // Each link hears focus as the highlight reaches it and blur before
    // the next one hears focus; a text field only framed hears nothing
    // yet, given the keyboard it hears focus, and blur when the user moves
    // on.
    Write("page.html",
          "<script>var log = []; function L(t) { log.push(t); }</script>"
          "<p><a id=a href='#1' onfocus=\"L('focus a')\" onblur=\"L('blur a')\">First</a></p>"
          "<p><a id=b href='#2' onfocus=\"L('focus b')\" onblur=\"L('blur b')\">Second</a></p>"
          "<p><input id=f onfocus=\"L('focus f')\" onblur=\"L('blur f')\"></p>"
          "<p><a href='#3' onfocus=\"throw new Error('LOG ' + log.join() + ' END')\">Report</a></p>");
    const std::string output = Show("page.html", {"RIGHT", "RIGHT", "RIGHT", "ENTER", "DOWN"});
    EXPECT_NE(output.find("LOG focus a,blur a,focus b,blur b,focus f,blur f END"), std::string::npos)
        << output;
}

TEST_F(HighlightEventsTest, KeysReachThePageBeforeTheProgramMovesOnThem) {
    // The document hears each key's keydown, keypress and keyup, from the
    // body while nothing is highlighted, then from the highlighted link.
    // The first U's keypress is prevented, so only the second U moves the
    // highlight to the first link and the third to the second, whose focus
    // handler reports what was heard (the keyups only counted: the last
    // one may come after the report).
    Write("page.html",
          "<script>var log = []; var ups = 0; var first = true;"
          "function L(e) { if (e.type == 'keyup') { ups++; return; }"
          " log.push(e.type + ' ' + e.keyCode + ' ' + e.target.nodeName);"
          " if (e.type == 'keypress' && first) { first = false; e.preventDefault(); } }"
          "document.addEventListener('keydown', L, false); document.addEventListener('keypress', L, false);"
          "document.addEventListener('keyup', L, false);</script>"
          "<p>Keys</p><p><a href='#1' onfocus=\"log.push('focus 1')\">First</a></p>"
          "<p><a href='#2' onfocus=\"throw new Error('LOG ' + log.join() + ' ups ' + (ups >= 2) + ' END')\">"
          "Report</a></p>");
    const std::string output = Show("page.html", {"U", "U", "U"});
    EXPECT_NE(output.find("LOG keydown 85 BODY,keypress 117 BODY,keydown 85 BODY,keypress 117 BODY,focus 1,"
                          "keydown 85 A,keypress 117 A ups true END"),
              std::string::npos)
        << output;
}

TEST_F(HighlightEventsTest, KeysTypedIntoAFieldReachItsListenersFirst) {
    // The right arrow highlights the field and the action key gives it the
    // keyboard (the field hears that key going down); then A and B are
    // typed. The field hears each key before it takes it; the prevented
    // keypress of A types nothing.
    Write("page.html",
          "<script>var log = [];</script>"
          "<p><input id=f onkeydown=\"log.push('down ' + event.keyCode)\""
          " onkeypress=\"log.push('press ' + event.keyCode + ' ' + event.target.id);"
          " if (event.keyCode == 97) event.preventDefault()\""
          " onkeyup=\"if (event.keyCode == 66) throw new Error('LOG ' + log.join() + ' VALUE ' + this.value "
          "+ ' END')\">"
          "</p>");
    const std::string output = Show("page.html", {"RIGHT", "ENTER", "A", "B"});
    EXPECT_NE(output.find("LOG down 13,down 65,press 97 f,down 66,press 98 f VALUE b END"), std::string::npos)
        << output;
}

}  // namespace
