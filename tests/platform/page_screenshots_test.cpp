// Real pages through the whole program: the launcher opens each fixture
// page headless at both device profiles and writes the screen, which must
// match its golden picture. The window fits pages to the screen width (its
// small-screen rendering); pages whose author styles matter are shown a
// second time in the desktop rendering, which the user picks by turning
// "fit to screen" off in the menu. Only pixels at an edge of the golden picture
// (where anti-aliased glyph edges may differ between FreeType builds) may
// differ, and only by the tolerance.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "launcher_run.h"
#include "page_golden.h"
#include "tests/render/images/jpeg_writer.h"
#include "platform/windows/menu_commands_list.h"
#include "platform_fixture.h"

namespace {

struct Page {
    const char* name;
    std::string markup;
    // Shown in the desktop rendering as well.
    bool desktop = false;
    // Files the page loads (style sheets, images), by name beside it.
    std::vector<std::pair<std::string, std::string>> files = {};
    // Keys pressed once the page is done, before the screenshot.
    std::vector<std::string> keys = {};
    // The settings file the launcher starts with, empty for none.
    std::string settings = {};
};

// A sample image of the render tests, as the bytes of a file.
std::string SampleImage(const std::string& name) {
    std::ifstream file(std::string(VELKA_SOURCE_DIR) + "/tests/render/images/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A JPEG photograph of the size, as the bytes of a file.
std::string Photo(int width, int height) {
    const velka::test::JpegShape shape{"photo", width, height, 3, 2, false, 0};
    const std::vector<std::uint8_t> bytes = velka::test::EncodeJpeg(shape);
    return std::string(bytes.begin(), bytes.end());
}

// The image formats in lines of text, one image ten times, a missing, a
// cut and a hostile file.
std::string ImagesPage() {
    std::string page =
        "<p>PNG <img src=\"paeth.png\"> GIF <img src=\"badge.gif\"> interlaced <img src=\"interlaced.gif\"> "
        "animated <img src=\"animation.gif\"> BMP <img src=\"plain.bmp\"> JPEG <img src=\"photo.jpg\"></p>"
        "<p>Ten times:";
    for (int i = 0; i < 10; ++i) page += " <img src=\"badge.gif\">";
    return page +
           "</p><p>Missing: <img src=\"none.png\" alt=\"missing\"> truncated: <img src=\"cut.png\" "
           "alt=\"truncated\"> hostile: <img src=\"huge.bmp\" alt=\"huge\"></p><p>After the images.</p>";
}

// Images that style sheets place: list-style images as markers (a missing
// one leaves the bullet) and a background image. The small-screen
// renderings drop both; the desktop one shows them.
std::string StyleImagesPage() {
    return "<ul style=\"list-style-image: url(paeth.png)\"><li>A list image</li><li>Again</li></ul>"
           "<ul style=\"list-style-image: url(none.png)\"><li>A missing list image</li></ul>"
           "<p style=\"background: #ffffcc url(badge.gif) no-repeat right center; padding: 4px\">A background "
           "image.</p><p>After the images.</p>";
}

std::vector<std::pair<std::string, std::string>> ImageFiles() {
    return {{"paeth.png", SampleImage("png/filter_paeth.png")},  {"badge.gif", SampleImage("gif/badge.gif")},
            {"interlaced.gif", SampleImage("gif/interlaced.gif")}, {"animation.gif", SampleImage("gif/animation.gif")},
            {"plain.bmp", SampleImage("bmp/plain_1.bmp")},        {"cut.png", SampleImage("png/data_ends_early.png")},
            {"huge.bmp", SampleImage("bmp/huge_size.bmp")},       {"photo.jpg", Photo(64, 48)}};
}

// Images in a page as a person sees them: the four formats in a line of
// text, a floated photo with text around it, images scaled by WIDTH and
// HEIGHT, a photo wider than the small screen, the ALT texts of a missing
// file, of a file that is no image and of an image without ALT, and a cut
// file that shows the rows decoded before its end.
std::string ReplacedImagesPage() {
    return "<p>PNG <img src=\"paeth.png\" alt=\"png\"> JPEG <img src=\"photo.jpg\" alt=\"jpeg\"> GIF "
           "<img src=\"badge.gif\" alt=\"gif\"> BMP <img src=\"plain8.bmp\" alt=\"bmp\" width=\"20\"> inline with text.</p>"
           "<p><img src=\"photo.jpg\" align=\"left\" alt=\"floated\">A floated photo with the words of its "
           "paragraph running beside it and on below it.</p>"
           "<p>Scaled: <img src=\"badge.gif\" width=\"48\"> and <img src=\"paeth.png\" height=\"18\"></p>"
           "<p>Wide: <img src=\"wide.jpg\" alt=\"wide\"></p>"
           "<p>Missing: <img src=\"none.png\" alt=\"missing picture\"> not an image: "
           "<img src=\"text.png\" alt=\"broken picture\"> no ALT: <img src=\"none.gif\"></p>"
           "<p>Half there: <img src=\"cut.png\" alt=\"cut\" width=\"64\"></p>";
}

std::vector<std::pair<std::string, std::string>> ReplacedImageFiles() {
    return {{"paeth.png", SampleImage("png/filter_paeth.png")},
            {"photo.jpg", Photo(64, 48)},
            {"badge.gif", SampleImage("gif/badge.gif")},
            {"plain8.bmp", SampleImage("bmp/plain_8.bmp")},
            {"wide.jpg", Photo(400, 40)},
            {"text.png", "This file holds text, not a picture."},
            {"cut.png", SampleImage("png/data_ends_early.png")}};
}

std::string LongPage() {
    std::string page = "<title>Long</title>";
    for (int i = 1; i <= 2000; ++i) page += "<p>Paragraph " + std::to_string(i) + " of a long page.</p>\n";
    return page;
}

std::string WidgetBoxesPage() {
    std::string page =
        "<p><button><img src=\"badge.gif\" alt=\"badge\"> <b>Bold</b> and plain</button> "
        "<button disabled>Off</button></p>"
        "<div style=\"overflow: auto; height: 90px; border: 1px solid #336699\">";
    for (int i = 1; i <= 15; ++i) page += "Line " + std::to_string(i) + " in the box<br>";
    return page + "</div><p>After the box.</p>";
}

// A long page of links with a box that scrolls by its own bar.
std::string LinksPage() {
    std::string page = "<title>Links</title>";
    for (int i = 1; i <= 30; ++i) {
        page += "<p><a href=\"next.html\">Link " + std::to_string(i) + "</a> of a long page of links.</p>\n";
        if (i != 3) continue;
        page += "<div style=\"overflow: auto; height: 60px; border: 1px solid #336699\">";
        for (int line = 1; line <= 10; ++line) page += "Line " + std::to_string(line) + " in the box<br>";
        page += "</div>\n";
    }
    return page;
}

const std::vector<Page>& FixturePages() {
    static const std::vector<Page> pages = {
        {"headings",
         "<h1>Heading one</h1><h2>Heading two</h2><h3>Heading three</h3><p>A paragraph under the headings.</p>"},
        {"paragraphs",
         "<p>The first paragraph has enough words to wrap onto a second line on the small screen.</p>"
         "<p>A second paragraph follows it, with its own margins above and below.</p><p>Third.</p>"},
        {"lists", "<ul><li>First item</li><li>Second item</li></ul><ol><li>One</li><li>Two</li><li>Three</li></ol>"},
        {"beyond_bmp",
         "<p>Smile &#x1F600;, a card &#x1F0A1; and a letter &#x1D538; from beyond the first plane.</p>"
         "<p style=\"font-family: serif\">In a serif face: &#x1F600;</p>"
         "<p>Han &#x4E2D;&#x6587; with &#x20000;&#x2000B; from the second plane.</p>"},
        {"long_word", "<p>Before averyveryveryverylongwordthatdoesnotfitonthelineatall after.</p>"},
        {"long_page", LongPage()},
        {"inline_styles",
         "<p>Plain, <b>bold</b>, <i>italic</i>, <u>underlined</u>, <s>struck</s>, "
         "<span style=\"color: #008000\">green</span>, <span style=\"background-color: #ffff00\">marked</span>, "
         "<font color=\"#c00000\">red</font> and <a href=\"next.html\">a link</a>.</p>"
         "<p style=\"color: #ffffff; background-color: #336699\">White on blue.</p>"
         "<p style=\"font-size: 24px\">Big</p>",
         true},
        {"style_sheet",
         "<html><head><style>\n"
         "body { background-color: #ffffee }\n"
         "h1 { color: #ffffff; background-color: #336699; padding: 4px }\n"
         "p.note { color: #990000; background-color: #ffdddd }\n"
         "#last { text-decoration: underline; font-weight: bold }\n"
         "</style></head><body><h1>Styled</h1><p class=\"note\">A note in red on pink.</p>"
         "<p>An ordinary paragraph.</p><p id=\"last\">Bold and underlined.</p></body></html>",
         true},
        {"borders",
         "<style>div { margin: 3px; padding: 2px; border: 4px solid #c00000 }</style>"
         "<div>solid</div><div style=\"border-style: dashed\">dashed</div>"
         "<div style=\"border-style: dotted\">dotted</div><div style=\"border: 6px double #000080\">double</div>"
         "<div style=\"border-style: groove; border-color: #808080\">groove</div>"
         "<div style=\"border-style: ridge; border-color: #808080\">ridge</div>"
         "<div style=\"border-style: inset; border-color: #808080\">inset</div>"
         "<div style=\"border-style: outset; border-color: #808080\">outset</div>",
         true},
        {"pre",
         "<p>Before the preformatted text.</p><pre>int main() {\n    return 0;\n}\niiii  WWWW</pre><p>After it.</p>",
         true},
        {"first_letter_run_in",
         "<style>\n"
         "p.intro::first-letter { font-size: 200%; color: #c00000; font-weight: bold }\n"
         "h4 { display: run-in; margin: 0 6px 0 0; color: #000080 }\n"
         "</style><p class=\"intro\">Once upon a time a small browser showed a big first letter.</p>"
         "<h4>Run-in.</h4><p>The heading runs into the first line of this paragraph.</p>"
         "<h4>Alone.</h4>Text after a run-in that stays a block.",
         true},
        {"sub_sup_compact_lists",
         "<style>\n"
         "dt { display: compact; color: #000080 }\n"
         "dd { margin-left: 90px }\n"
         "</style><p>Water is H<sub>2</sub>O and E = mc<sup>2</sup>.</p>"
         "<dl><dt>Term</dt><dd>Stands in the margin of its definition.</dd>"
         "<dt>A longer term</dt><dd>Below its term.</dd></dl>"
         "<ul><li>Outer<ul><li>Nested one</li><li>Nested two</li></ul></li><li>Outer again</li></ul>",
         true},
        {"media_rules",
         "<style>\n"
         "@media screen { p.screen { color: #008000; font-weight: bold } }\n"
         "@media handheld { p.handheld { color: #008000; font-weight: bold } }\n"
         "</style><p class=\"screen\">Screen rule: green in the desktop rendering.</p>"
         "<p class=\"handheld\">Handheld rule: green in the small-screen rendering.</p>",
         true},
        {"imported_sheets",
         "<style>\n"
         "@import \"imported_a.css\";\n"
         "@import url(imported_b.css) screen;\n"
         "p.a { color: #008000 }\n"
         "</style><style>p.e { color: #008000 } @import \"imported_late.css\";</style>"
         "<p class=\"a\">The importing sheet wins: green.</p><p class=\"b\">Imported: bold green.</p>"
         "<p class=\"c\">Imported for screens: green on the desktop.</p>"
         "<p class=\"d\">Imported back in a loop: green on the desktop.</p>"
         "<p class=\"e\">An import after a rule is left out: green.</p>",
         true,
         {{"imported_a.css", "p.a { color: #c00000 } p.b { color: #008000; font-weight: bold }"},
          {"imported_late.css", "p.e { color: #c00000 !important }"},
          {"imported_b.css", "@import \"imported_c.css\"; p.c { color: #008000 }"},
          {"imported_c.css", "@import \"imported_b.css\"; p.d { color: #008000 }"}}},
        {"floats",
         "<style>\n"
         ".left { float: left; width: 60px; height: 50px; margin: 0 8px 4px 0; background-color: #336699 }\n"
         ".right { float: right; width: 50px; height: 70px; margin: 0 0 4px 8px; background-color: #c00000 }\n"
         "p { margin: 0 0 8px 0 }\n"
         "</style><p><span class=\"left\"></span>Text flows around a blue box floated to the left. "
         "The lines beside it are shorter; below it they have the whole width again.</p>"
         "<p><span class=\"right\"></span>A red box floats to the right of this paragraph, "
         "which wraps before it and goes on under it when the box ends.</p>"
         "<p style=\"clear: both\">A cleared paragraph starts below both floats.</p>",
         true},
        {"floated_sidebar",
         "<style>\n"
         "#side { float: left; width: 40%; background-color: #ddeeff; padding: 4px; margin-right: 6px }\n"
         "#main { overflow: hidden; background-color: #ffffee; padding: 4px }\n"
         "h1 { font-size: 18px; margin: 0 0 4px 0 }\n"
         "</style><div id=\"side\"><b>Sidebar</b><br>Home<br>News<br>About</div>"
         "<div id=\"main\"><h1>Main column</h1>The main column stands beside the floated sidebar "
         "and keeps its own edge while its text wraps.</div>"
         "<p style=\"clear: left\">The footer clears the sidebar.</p>",
         true},
        {"positioned",
         "<style>\n"
         "#card { position: relative; height: 120px; background-color: #eeeeee; border: 1px solid #808080 }\n"
         ".box { position: absolute; width: 70px; height: 40px; color: #ffffff; padding: 2px }\n"
         "#a { left: 10px; top: 10px; background-color: #336699; z-index: 2 }\n"
         "#b { left: 40px; top: 30px; background-color: #c00000; z-index: 1 }\n"
         "#c { right: 8px; bottom: 8px; background-color: #008000 }\n"
         "#fixed { position: fixed; right: 0; top: 0; background-color: #ffcc00; padding: 2px }\n"
         "</style><p>A card with three boxes placed inside it:</p>"
         "<div id=\"card\"><div class=\"box\" id=\"a\">first</div><div class=\"box\" id=\"b\">under</div>"
         "<div class=\"box\" id=\"c\">corner</div></div>"
         "<p>Text after the card. <span style=\"position: relative; top: 4px; color: #c00000\">Shifted</span> "
         "words stay in the line.</p><div id=\"fixed\">fixed</div>",
         true},
        {"data_table",
         "<p>Opening hours</p><table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
         "<thead><tr style=\"background-color: #ddeeff\"><th>Day</th><th colspan=\"2\">Hours</th></tr></thead>"
         "<tfoot><tr><td colspan=\"3\">Closed on holidays</td></tr></tfoot>"
         "<tbody><tr><td>Mon</td><td>9</td><td>17</td></tr>"
         "<tr><td rowspan=\"2\">Tue<br>Wed</td><td>10</td><td>18</td></tr>"
         "<tr><td style=\"background-color: #ffffcc\">8</td><td>12</td></tr></tbody></table>"
         "<p>Text after the table.</p>",
         true},
        {"nested_tables",
         "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\"><tr>"
         "<td colspan=\"2\" style=\"background-color: #336699; color: #ffffff\"><b>Site title</b></td></tr>"
         "<tr><td width=\"30%\" valign=\"top\" style=\"background-color: #eeeeee\">Home<br>News<br>About</td>"
         "<td valign=\"top\">The main column of a page laid out with tables."
         "<table border=\"1\" cellspacing=\"2\"><tr><td>inner</td><td>table</td></tr>"
         "<tr><td colspan=\"2\" align=\"center\">spanning</td></tr></table>"
         "Text below the inner table.</td></tr></table>",
         true},
        {"wide_table",
         "<p>A table wider than the screen:</p><table border=\"1\"><tr>"
         "<td>First&nbsp;column&nbsp;that&nbsp;does&nbsp;not&nbsp;break</td>"
         "<td>Second&nbsp;column&nbsp;that&nbsp;does&nbsp;not&nbsp;break&nbsp;either</td>"
         "<td>Third&nbsp;column</td></tr><tr><td>a</td><td>b</td><td>c</td></tr></table>"
         "<p>Text after the wide table.</p>",
         true},
        {"table_captions",
         "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
         "<caption>Trains to the coast</caption>"
         "<caption style=\"caption-side: bottom; font-size: smaller\">Times may change on holidays.</caption>"
         "<tr><th>Train</th><th>Leaves</th></tr><tr><td>IC 21</td><td>8:05</td></tr>"
         "<tr><td>R 140</td><td>9:12</td></tr></table><p>Text after the table.</p>",
         true},
        // Edges of every width and style meet: the wider wins, then the
        // style; hidden ones take both sides away.
        {"collapsed_grid",
         "<style>table { border-collapse: collapse; border: 3px solid #204080 } td { border: 1px solid #808080; "
         "padding: 3px } .thick { border: 5px double #c00000 } .dashed { border: 2px dashed #008000 } "
         ".hidden { border-right: hidden; border-bottom: hidden }</style>"
         "<table><tr><td>one</td><td class=\"thick\">two</td><td>three</td></tr>"
         "<tr><td class=\"dashed\">four</td><td class=\"hidden\">five</td><td>six</td></tr>"
         "<tr><td colspan=\"2\" style=\"border-top: 4px groove #806000\">seven</td>"
         "<td class=\"dashed\">eight</td></tr></table><p>Text after the grid.</p>",
         true},
        // A collapsed table on a small screen set to keep the author's
        // borders and to make every table linear: the cells of a row stack,
        // each edge where they meet drawn once.
        {"collapsed_linear",
         "<style>table { border-collapse: collapse; border: 3px solid #204080 } td { border: 1px solid #808080; "
         "padding: 2px } .thick { border-bottom: 4px solid #c00000 } .dashed { border: 2px dashed #008000 }"
         "</style><p>Opening hours</p><table><tr><td>Monday to Friday</td><td class=\"thick\">nine to five"
         "</td><td>closed at noon</td></tr><tr><td class=\"dashed\">Saturday</td><td>ten to two</td>"
         "<td>open at noon</td></tr></table><p>Text after the table.</p>",
         false, {}, {}, "Velka Preferences version 2.0\n\n\n[RM2]\nmds=2\nttt=0\n"},
        // Row backgrounds over column ones under collapsed edges.
        {"collapsed_backgrounds",
         "<style>table { border-collapse: collapse } th { border: 2px solid #000000; background-color: #dddddd } "
         "td { border: 1px solid #808080 } .fruit { background-color: #ffeecc } .size { background-color: #ddeeff } "
         ".tree { background-color: #eeffee }</style>"
         "<p>Fruit and trees</p><table border=\"1\" cellpadding=\"4\"><col class=\"fruit\"><col><col class=\"size\">"
         "<tr><th>Name</th><th>Kind</th><th>Size</th></tr><tr><td>apple</td><td>fruit</td><td>small</td></tr>"
         "<tr class=\"tree\"><td>oak</td><td>tree</td><td>large</td></tr></table><p>Text after the table.</p>",
         true},
        // A slide that covers its whole way in its first step stands still
        // at its start edge when the screen is taken.
        {"marquee",
         "<p>Above the marquee.</p>"
         "<marquee behavior=\"slide\" scrollamount=\"2000\" bgcolor=\"#ffffcc\">Sliding news: the marquee "
         "has come to rest at its start edge.</marquee><p>Below the marquee.</p>",
         true},
        // Its animated GIF may stand at any frame once the desktop
        // rendering has laid the page out again: small screen only.
        {"images", ImagesPage(), false, ImageFiles()},
        {"style_images", StyleImagesPage(), true, ImageFiles()},
        {"replaced_images", ReplacedImagesPage(), true, ReplacedImageFiles()},
        // The first link highlighted by its key: its words are selected.
        {"highlighted_link",
         "<p>Words before <a href=\"next.html\">the first link</a> and <a href=\"other.html\">another</a>.</p>",
         false, {{"next.html", "<title>Next</title><p>The page the link leads to.</p>"}}, {"U"}},
        // Frames side by side in the desktop rendering, with their 3D
        // borders; stacked at full width on the small screen.
        {"frames",
         "<title>Frames</title><frameset cols=\"35%,*\"><frame name=\"menu\" src=\"frame_menu.html\">"
         "<frameset rows=\"*,80\"><frame name=\"main\" src=\"frame_main.html\">"
         "<frame name=\"foot\" src=\"frame_foot.html\"></frameset></frameset>",
         true,
         {{"frame_menu.html",
           "<title>Menu</title><body bgcolor=\"#ffffee\"><h3>Menu</h3><p><a href=\"frame_foot.html\" "
           "target=\"main\">Foot</a></p><p><a href=\"frame_main.html\" target=\"main\">Main</a></p>"},
          {"frame_main.html",
           "<title>Main</title><body bgcolor=\"#eeeeff\"><h2>Main</h2><p>The main frame shows a paragraph "
           "long enough to wrap.</p>"},
          {"frame_foot.html", "<title>Foot</title><h2>Foot</h2><p>The lower frame.</p>"}}},
        // A frameset document inside a frame, without borders.
        {"frames_borderless",
         "<title>Borderless</title><frameset rows=\"60,*\" frameborder=\"0\" border=\"0\">"
         "<frame src=\"frame_foot.html\"><frame src=\"frame_inner.html\"></frameset>",
         true,
         {{"frame_inner.html",
           "<frameset cols=\"*,2*\" border=\"0\"><frame src=\"frame_menu.html\">"
           "<frame src=\"frame_main.html\"></frameset>"}}},
        // An inline frame in a paragraph shows its page inside its
        // borders (the small screen without them: its page is of the
        // same host, so the frame is shown there too).
        {"inline_frame",
         "<title>Inline frame</title><p>A paragraph with an inline frame <iframe src=\"frame_main.html\" "
         "width=\"140\" height=\"90\"></iframe> in the middle of its words, which go on after it.</p>"
         "<p>The next paragraph.</p>",
         true},
        // A push button around an image and bold text, a disabled one, and
        // a box whose lines overflow its height behind a vertical
        // scrollbar (the small screen shows all of them).
        {"widget_boxes", WidgetBoxesPage(), true, {{"badge.gif", SampleImage("gif/badge.gif")}}},
        // A list box of options in two groups and one outside them, Pear
        // selected, and a drop-down whose only option stands in a group.
        {"select_groups",
         "<form><p>Pick one:</p><select size=\"8\"><optgroup label=\"Fruit\"><option>Apple"
         "<option selected>Pear</optgroup><option>Plain<optgroup label=\"Trees\"><option>Oak<option>Birch"
         "</optgroup></select> <select><optgroup label=\"Nuts\"><option>Hazel</optgroup></select></form>",
         true},
        // A user's keys on a long page of links: zoomed in, a page down
        // (the bar's thumb moves), and the highlight moved link by link
        // to the eighth.
        {"zoomed_scrolled", LinksPage(), false, {}, {"Ctrl PLUS", "PAGEDOWN", "U", "U", "U", "U", "U", "U", "U", "U"}},
        // The link followed by the keys.
        {"followed_link", "<p>Words before <a href=\"next.html\">the first link</a>.</p>", false, {}, {"U", "ENTER"}},
        // The arrow keys move the highlight: two presses to the right step
        // through the links in reading order on the small screen (the
        // second link of the line), and go rightward from the view's left
        // edge in the desktop rendering.
        {"arrow_keys_link",
         "<p>Words before <a href=\"next.html\">the first link</a> and <a href=\"other.html\">another</a>.</p>"
         "<p><a href=\"next.html\">A third link</a></p>",
         true, {}, {"RIGHT", "RIGHT"}},
        // An area of an image map reached by the arrow keys: the last one
        // shown on the small screen (its down key scrolls, and at the end
        // of the page the highlight goes to the last candidate), the circle
        // below the link in the desktop rendering.
        {"arrow_keys_area",
         "<p><a href=\"next.html\">Above the map</a></p><p><img src=\"map.jpg\" usemap=\"#m\" width=\"120\" "
         "height=\"80\" alt=\"map\"><map name=\"m\"><area shape=\"circle\" coords=\"30,40,25\" "
         "href=\"next.html\"><area shape=\"poly\" coords=\"70,10,110,30,90,70\" href=\"other.html\"></map></p>",
         true, {{"map.jpg", Photo(120, 80)}}, {"DOWN", "DOWN"}},
        // A push button reached by the arrow keys shows its dotted focus
        // rectangle: a BUTTON, and a submit button (framed as a control).
        {"arrow_keys_button",
         "<p>The arrow key reaches the button <button type=\"button\">Button</button> after these words.</p>"
         "<p>Text below it.</p>",
         true, {}, {"RIGHT"}},
        {"arrow_keys_submit",
         "<form action=\"next.html\"><p>The arrow key reaches the button <input type=\"submit\" value=\"Send\"> "
         "after these words.</p></form><p>Text below it.</p>",
         false, {}, {"RIGHT"}},
        // A text field reached by the arrow keys: framed, one pixel
        // outside its box, and waiting for the action key.
        {"arrow_keys_field",
         "<form action=\"next.html\"><p>Name: <input name=\"q\" size=\"10\" value=\"Velka\"> and some "
         "words after it.</p></form><p>Text below it.</p>",
         false, {}, {"RIGHT"}},
    };
    return pages;
}

class PageScreenshotTest : public PlatformTest {
protected:
    // Shows the page's file at the profile in a launcher of its own (its
    // own device root, so that runs side by side do not meet): the path of
    // the screenshot, empty when the run failed.
    std::string Shoot(const Page& page, const std::string& shot_name, const std::string& profile, bool desktop) {
        std::string base = root_ + "/" + shot_name;
        // A page without a title of its own gets its name as title: the task
        // bar shows the title, where the file's temporary path would differ
        // from run to run.
        std::string title = page.markup.find("<title>") == std::string::npos ? "<title>" + std::string(page.name) + "</title>" : "";
        std::ofstream(base + ".html") << title << page.markup;
        if (!page.settings.empty()) {
            std::string data = base + "_device/Storage Card/Application Data/Velka";
            std::filesystem::create_directories(data);
            std::ofstream(data + "/velka.ini") << page.settings;
        }
        std::string shot = base + ".png";
        std::string options = " --headless --page-wait 50000 --exit-after 60000 --profile " + profile;
        if (desktop) options += " --menu-command " + std::to_string(velka::kCommandToggleFitToScreen);
        for (const std::string& key : page.keys) options += " --key '" + key + "'";
        int status = -1;
        // The task bar shows a fixed time, so that shots do not change by
        // the minute.
        std::string output = RunCommand("VELKA_CLOCK=9:41 " + std::string(VELKA_LAUNCHER_PATH) + options + " --screenshot '" + shot +
                                            "' --root '" + base + "_device' '" + base + ".html' 2>&1",
                                        status);
        if (status != 0 || !std::filesystem::exists(shot)) {
            ADD_FAILURE() << page.name << " at " << profile << ": status " << status << "\n" << output;
            return "";
        }
        return shot;
    }
};

TEST_F(PageScreenshotTest, FixturePagesLookAsTheyShouldAtBothProfiles) {
    struct Run {
        const Page* page;
        std::string profile;
        bool desktop;
        std::future<std::string> shot;

        std::string Name() const {
            return std::string("page_") + page->name + (desktop ? "_desktop_" : "_") + profile;
        }
    };
    std::vector<Run> runs;
    for (const Page& page : FixturePages())
        for (const auto& [name, text] : page.files) std::ofstream(root_ + "/" + name) << text;
    for (const char* profile : {"qvga", "vga"}) {
        for (const Page& page : FixturePages()) {
            runs.push_back({&page, profile, false, {}});
            if (page.desktop) runs.push_back({&page, profile, true, {}});
        }
    }
    // A few launchers at a time: each waits for its page to settle.
    constexpr std::size_t kAtOnce = 4;
    for (std::size_t start = 0; start < runs.size(); start += kAtOnce) {
        std::size_t end = std::min(runs.size(), start + kAtOnce);
        for (std::size_t i = start; i < end; ++i)
            runs[i].shot = std::async(std::launch::async, [this, &run = runs[i]] {
                return Shoot(*run.page, run.Name(), run.profile, run.desktop);
            });
        for (std::size_t i = start; i < end; ++i) {
            std::string shot = runs[i].shot.get();
            if (shot.empty()) continue;
            EXPECT_TRUE(
                MatchesPageGolden(shot, std::string(VELKA_SOURCE_DIR) + "/tests/platform/golden", runs[i].Name()));
        }
    }
}

}  // namespace
