// The objects around a window in pages shown by the program itself,
// headless: the history (length, go with 0, -100 and a text), the location
// (replace and open's replace adding no entry, also to a fragment, a "#"
// move without reload, reload on the same address, a navigation waiting
// for its script, the last of two winning, the unload event before it;
// the unload of a page the user leaves), the navigator, the screen and the
// Image and Option constructors. Each page reports through the
// script-error report, which the launcher prints.

#include <string>

#include "launcher_page_fixture.h"

namespace {

using WindowCompanionsTest = LauncherPageTest;

TEST_F(WindowCompanionsTest, HistoryCountsEntriesAndMovesByNumbers) {
    // The window's name carries the steps across the pages: the first page
    // goes on to the second, which moves back by -100 (to the oldest
    // entry, which is shown as it was: its script does not run again); go
    // with a text does nothing.
    Write("first.html",
          "<title>First page</title><script>"
          "if (name == 'back') throw new Error('BACK ' + history.length);"
          "name = 'one'; setTimeout(\"location.href = 'second.html'\", 10);"
          "throw new Error('FIRST ' + history.length);"
          "</script><p>The first page, shown again after history.go(-100).");
    Write("second.html",
          "<script>"
          "name = 'back'; history.go('x'); setTimeout('history.go(-100)', 10);"
          "throw new Error('SECOND ' + history.length + ' ' + (history.current.indexOf('second.html') > 0));"
          "</script>second");
    const std::string output = Show("first.html");
    EXPECT_NE(output.find("FIRST 0"), std::string::npos) << output;
    EXPECT_NE(output.find("SECOND 1 true"), std::string::npos) << output;
    EXPECT_EQ(output.find("BACK"), std::string::npos) << output;
    // The page shown again is not compared with a picture: the headless
    // screenshot is taken before a page restored from the history is
    // painted again.
}

TEST_F(WindowCompanionsTest, ReplacingThePageAddsNoHistoryEntry) {
    // location.replace and open with its replace argument put the new page
    // in the current entry's place; a plain assignment adds an entry.
    Write("first.html", "<script>setTimeout(\"location.replace('second.html')\", 10)</script>first");
    Write("second.html",
          "<script>setTimeout(\"open('third.html', '_self', '', true)\", 10);"
          "throw new Error('SECOND ' + history.length)</script>second");
    Write("third.html",
          "<script>setTimeout(\"location.href = 'fourth.html'\", 10);"
          "throw new Error('THIRD ' + history.length)</script>third");
    Write("fourth.html", "<script>throw new Error('FOURTH ' + history.length)</script>fourth");
    const std::string output = Show("first.html");
    EXPECT_NE(output.find("SECOND 0"), std::string::npos) << output;
    EXPECT_NE(output.find("THIRD 0"), std::string::npos) << output;
    EXPECT_NE(output.find("FOURTH 1"), std::string::npos) << output;
}

TEST_F(WindowCompanionsTest, ReplacingWithAFragmentKeepsThePageAndItsEntry) {
    // location.replace to a fragment of the page moves there in the current
    // entry's place (the page and its variables stay); a "#" assignment
    // after it adds an entry.
    Write("page.html",
          "<script>var kept = 'kept'; var lengths = [history.length];"
          "function when(f, then) { var n = 0; var id = setInterval(function () {"
          "  if (f() || ++n == 100) { clearInterval(id); then(); } }, 20); }"
          "setTimeout(function () { location.replace('#one');"
          "  when(function () { return location.hash == '#one'; }, function () {"
          "    lengths.push(history.length); location.href = '#two';"
          "    when(function () { return location.hash == '#two'; }, function () {"
          "      lengths.push(history.length);"
          "      throw new Error('FRAGMENTS ' + lengths.join() + ' ' + location.hash + ' ' + kept); }); }); }, 10);"
          "</script><p id=one>one<p id=two>two");
    const std::string output = Show("page.html");
    EXPECT_NE(output.find("FRAGMENTS 0,0,1 #two kept"), std::string::npos) << output;
}

TEST_F(WindowCompanionsTest, HashMovesWithoutReloadAndGoZeroReloads) {
    // A "#" assignment keeps the page (its variables live on); go(0) loads
    // it again (the name counts the loads).
    Write("page.html",
          "<script>"
          "name = name + 'L';"
          "var kept = 'kept';"
          "if (name == 'LL') throw new Error('RELOADED ' + location.hash);"
          "setTimeout(function () { location.href = '#part';"
          "  setTimeout(function () { var h = location.hash; var k = kept; history.go(0);"
          "    throw new Error('MOVED ' + h + ' ' + k); }, 50); }, 10);"
          "</script><p id=part>part");
    const std::string output = Show("page.html");
    EXPECT_NE(output.find("MOVED #part kept"), std::string::npos) << output;
    EXPECT_NE(output.find("RELOADED #part"), std::string::npos) << output;
}

TEST_F(WindowCompanionsTest, ANavigationStartsWhenItsScriptIsDoneAndTheLastOneWins) {
    // The first address is set, then the script runs on over several
    // slices of the scheduler before it sets the second: the page waits
    // for the script to end and loads only the second.
    Write("a.html", "<script>throw new Error('PAGE A')</script>a");
    Write("b.html", "<script>throw new Error('PAGE B ' + history.length)</script>b");
    Write("page.html",
          "<script>location.href = 'a.html';"
          "var t = new Date().getTime(); while (new Date().getTime() - t < 600) {}"
          "location.href = 'b.html';</script>");
    const std::string output = Show("page.html");
    EXPECT_NE(output.find("PAGE B 1"), std::string::npos) << output;
    EXPECT_EQ(output.find("PAGE A"), std::string::npos) << output;
}

TEST_F(WindowCompanionsTest, APageHearsItsUnloadBeforeItsScriptTakesItAway) {
    // The first page's body listens, the second's window does, the third
    // does not listen at all: the first two hear the unload their own
    // navigation brings, after the script that asked has ended.
    Write("first.html",
          "<body onunload=\"throw new Error('UNLOAD 1 ' + done)\"><script>var done = 'no';"
          "setTimeout(\"location.href = 'second.html'; done = 'yes'\", 10)</script>first</body>");
    Write("second.html",
          "<script>window.onunload = function () { throw new Error('UNLOAD 2 ' + document.body.firstChild.data) };"
          "setTimeout(\"location.href = 'third.html'\", 10)</script><body>second</body>");
    Write("third.html", "<script>throw new Error('PAGE 3')</script>third");
    const std::string output = Show("first.html");
    const std::size_t first = output.find("UNLOAD 1 yes");
    const std::size_t second = output.find("UNLOAD 2 second");
    const std::size_t third = output.find("PAGE 3");
    ASSERT_NE(first, std::string::npos) << output;
    ASSERT_NE(second, std::string::npos) << output;
    ASSERT_NE(third, std::string::npos) << output;
    EXPECT_LT(first, second) << output;
    EXPECT_LT(second, third) << output;
}

TEST_F(WindowCompanionsTest, APageTheUserLeavesHearsItsUnloadOnceTheNextPageComes) {
    // The user follows the link (the right arrow highlights it, the action
    // key follows it): the page hears its unload when the next page takes
    // its place, still with its own document; a navigation or a timer the
    // handler starts comes to nothing.
    Write("first.html",
          "<body onunload=\"location.href = 'third.html'; setTimeout('throw new Error(\\'LATE\\')', 0);"
          "throw new Error('UNLOAD 1 ' + document.getElementById('p').firstChild.data)\">"
          "<p id=p>first</p><p><a href='second.html'>Second</a></p></body>");
    Write("second.html", "<script>throw new Error('PAGE 2 ' + history.length)</script>second");
    Write("third.html", "<script>throw new Error('PAGE 3')</script>third");
    const std::string output = Show("first.html", {"RIGHT", "ENTER"});
    const std::size_t unload = output.find("UNLOAD 1 first");
    ASSERT_NE(unload, std::string::npos) << output;
    EXPECT_NE(output.find("PAGE 2 1"), std::string::npos) << output;
    EXPECT_EQ(output.find("PAGE 3"), std::string::npos) << output;
    EXPECT_EQ(output.find("LATE"), std::string::npos) << output;
    // A handler that never ends holds the next page for one run only.
    Write("endless.html", "<body onunload='for (;;) {}'><p><a href='second.html'>Second</a></p></body>");
    EXPECT_NE(Show("endless.html", {"RIGHT", "ENTER"}).find("PAGE 2 1"), std::string::npos);
}

TEST_F(WindowCompanionsTest, NavigatorScreenAndConstructors) {
    Write("page.html",
          "<script>"
          "var ro = []; try { screen.width = 5; } catch (e) { ro.push(e.code); }"
          "try { history.length = 3; } catch (e) { ro.push(e.code); }"
          "var i = new Image(10.7, 20); var j = Image();"
          "var o = new Option('text', 'v', false, true); var p = Option('t');"
          "throw new Error('COMPANIONS ' + [navigator.appCodeName, navigator.javaEnabled(), navigator.cookieEnabled,"
          " navigator.plugins.length, navigator.mimeTypes.length > 0, navigator.mimeTypes['text/html'].type,"
          " typeof navigator.mimeTypes['no/such'], navigator.userAgent.indexOf(navigator.appVersion) > 0,"
          " screen.width > 0, screen.height > 0, screen.colorDepth > 0, ro.join('/'),"
          " i.nodeName, i.getAttribute('width'), i.getAttribute('height'), j.nodeName, j.hasAttribute('width'),"
          " o.nodeName, o.firstChild.data, o.getAttribute('value'), o.hasAttribute('selected'),"
          " p.hasAttribute('selected'), typeof location.reload, location.protocol,"
          " location.pathname.substring(location.pathname.length - 9)].join());"
          "</script>");
    const std::string output = Show("page.html");
    EXPECT_NE(output.find("COMPANIONS Mozilla,false,true,0,true,text/html,undefined,true,true,true,true,7/13,"
                          "IMG,10,20,IMG,false,OPTION,text,v,true,false,function,file:,page.html"),
              std::string::npos)
        << output;
}

TEST_F(WindowCompanionsTest, FramesByIndexAndNameAndTheWindowsAroundThem) {
    // A frameset of three frames: the last one's script reaches the others
    // through its parent, by index and by name, and its own element.
    Write("top.html",
          "<frameset cols='*,*,*'><frame name=a src=a.html><frame name=b src=b.html>"
          "<frame name=c src=c.html></frameset>");
    Write("a.html", "<p>a");
    Write("b.html", "<p>b");
    Write("c.html",
          "<p>c<script>setTimeout(function () {"
          " var names = []; for (var i = 0; i < parent.length; i++) names.push(parent[i].name);"
          " throw new Error('FRAMES ' + [parent.length, names.join('/'), typeof parent[3], parent.a === parent[0],"
          "  parent.b.location.pathname.substring(parent.b.location.pathname.length - 6), top === parent,"
          "  parent.parent === parent, self === window, frameElement.nodeName, frameElement.getAttribute('name'),"
          "  String(parent.frameElement), name, parent.frames === parent, String(parent.opener)].join());"
          "}, 100)</script>");
    const std::string output = Show("top.html");
    EXPECT_NE(output.find("FRAMES 3,a/b/c,undefined,true,b.html,true,true,true,FRAME,c,null,c,true,null"),
              std::string::npos)
        << output;
}

TEST_F(WindowCompanionsTest, InlineFramesAreFoundBeforeLayoutReachesThem) {
    // The page's script runs while the page is read, before any layout:
    // both IFRAMEs above it with a source are already frames, counted, by
    // index and by name, in document order (the first, without a source,
    // is not admitted and makes none).
    Write("a.html", "<p>a");
    Write("b.html", "<p>b");
    Write("page.html",
          "<iframe></iframe><iframe name=x src=a.html></iframe><iframe name=y src=b.html></iframe><script>"
          "throw new Error('EARLY ' + [frames.length, typeof frames.x, frames[0] === frames.x,"
          " frames[1] === frames.y, typeof frames[2]].join())</script>");
    const std::string output = Show("page.html");
    EXPECT_NE(output.find("EARLY 2,object,true,true,undefined"), std::string::npos) << output;
}

}  // namespace
