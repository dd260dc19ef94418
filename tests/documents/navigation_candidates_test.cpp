// The navigation candidates of shown pages: links in reading order with
// their rectangles, a link broken over two lines as two rectangles of one
// element, hidden links marked, image-map areas (circle and polygon) by
// their bounding boxes, disabled buttons left out, the row rule for links
// that start lower, the frames of a frameset and an IFRAME, and candidates
// kept across moves until the page is laid out again.

#include <string>

#include "core/prefs/interface_prefs.h"
#include "doctree/element/markup_element.h"
#include "documents/document/top_level_document.h"
#include "documents/navigation/navigation_candidate_store.h"
#include "navigation_fixture.h"

namespace velka::testing {
namespace {

class NavigationCandidatesTest : public NavigationPageTest {
protected:
    // One line per candidate: "frame id index left,top widthxheight",
    // with " hidden" for an invisible one.
    static std::string Dump(const NavigationCandidateStore& store) {
        std::string out;
        int frame = 0;
        for (const FrameEntry& entry : store.Frames()) {
            ++frame;
            for (const LinkCandidate& c : entry.candidates)
                out += std::to_string(frame) + " " + Id(c.element) + " " + std::to_string(c.index) + " " +
                       std::to_string(c.left) + "," + std::to_string(c.top) + " " + std::to_string(c.Width()) + "x" +
                       std::to_string(c.Height()) + (c.visible ? "" : " hidden") + "\n";
        }
        return out;
    }
    std::string Collect(const std::string& file, int width) {
        viewing_.width = width;
        TopLevelDocument* document = ShowFile(file, 0);
        if (!document) return "(no page)";
        NavigationCandidateStore store;
        EXPECT_EQ(store.Rebuild(document, true, false), 0);
        return Dump(store);
    }
};

constexpr char kCandidatesPage[] =
    "<p><a id=one href=x.html>One</a> <a id=two href=y.html>Two</a></p>"
    "<p><a id=long href=z.html>a link of many words that must break over two lines</a></p>"
    "<p><a id=hidden href=h.html style='visibility:hidden'>Hidden</a> <a id=shown href=t.html>Shown</a></p>"
    "<p><img id=img usemap=#m width=100 height=60 alt=''>"
    "<map name=m><area id=circle shape=circle coords='20,30,15' href=c.html>"
    "<area id=poly shape=poly coords='50,10,90,20,70,50' href=p.html></map></p>";

TEST_F(NavigationCandidatesTest, LinksAndAreasInReadingOrderAt240) {
    Write("page.html", kCandidatesPage);
    // The long link breaks: two rectangles of one index. The circle is its
    // bounding square, the polygon the box around its points.
    EXPECT_EQ(Collect("page.html", 240),
              "1 one 2 8,8 33x19\n"
              "1 two 3 46,8 33x19\n"
              "1 long 4 8,45 203x19\n"
              "1 long 4 8,64 207x19\n"
              "1 hidden 5 8,101 56x19 hidden\n"
              "1 shown 6 69,101 53x19\n"
              "1 circle 7 13,153 30x30\n"
              "1 poly 8 58,148 40x40\n");
}

TEST_F(NavigationCandidatesTest, LinksAndAreasInReadingOrderAt480) {
    Write("page.html", kCandidatesPage);
    EXPECT_EQ(Collect("page.html", 480),
              "1 one 2 8,8 33x19\n"
              "1 two 3 46,8 33x19\n"
              "1 long 4 8,45 415x19\n"
              "1 hidden 5 8,82 56x19 hidden\n"
              "1 shown 6 69,82 53x19\n"
              "1 circle 7 13,134 30x30\n"
              "1 poly 8 58,129 40x40\n");
}

TEST_F(NavigationCandidatesTest, ALinkStartingLowerStaysInTheRowUntil30Pixels) {
    // The left link starts lower than the right one: by 20 pixels the two
    // share a row (left first), by 30 the right one comes first.
    for (int drop : {20, 30}) {
        Write("rows.html", "<table cellspacing=0 cellpadding=0><tr><td valign=top style='padding-top:" +
                               std::to_string(drop) +
                               "px'><a id=low href=l.html>Low</a></td>"
                               "<td valign=top><a id=high href=h.html>High</a></td></tr></table>");
        std::string dump = Collect("rows.html", 240);
        EXPECT_EQ(dump.find(drop == 20 ? " low " : " high ") < dump.find(drop == 20 ? " high " : " low "), true)
            << drop << "\n" << dump;
    }
}

TEST_F(NavigationCandidatesTest, AnImageMapWithoutImagesShownGivesNoAreas) {
    Write("map.html", kCandidatesPage);
    viewing_.width = 240;
    TopLevelDocument* document = ShowFile("map.html", 0);
    ASSERT_NE(document, nullptr);
    window_->SetImageMode(kImageModeNone);
    NavigationCandidateStore store;
    ASSERT_EQ(store.Rebuild(document, true, false), 0);
    EXPECT_EQ(Dump(store).find("circle"), std::string::npos) << Dump(store);
}

TEST_F(NavigationCandidatesTest, FramesOfAFramesetAndAnIframeHaveEntriesOfTheirOwn) {
    Write("a.html", "<a id=a href=x.html>A</a>");
    Write("b.html", "<p>Text</p><a id=b href=y.html>B</a>");
    Write("set.html", "<frameset cols='*,*'><frame src=a.html><frame src=b.html></frameset>");
    Write("outer.html", "<p><a id=top href=x.html>Top</a></p><iframe src=b.html width=200 height=100></iframe>");
    viewing_.width = 240;
    TopLevelDocument* document = ShowFile("set.html", 0);
    ASSERT_NE(document, nullptr);
    NavigationCandidateStore store;
    ASSERT_EQ(store.Rebuild(document, true, false), 0);
    // Each frame's candidates in its own page's coordinates; the right
    // frame's view starts where the left one's border ends.
    EXPECT_EQ(Dump(store), "1 a 2 8,8 11x19\n2 b 2 8,45 11x19\n");
    ASSERT_EQ(store.Frames().size(), 2u);
    EXPECT_EQ(store.Frame(1)->left, 0);
    EXPECT_EQ(store.Frame(2)->left, 121);
    EXPECT_EQ(store.Frame(2)->top, 0);
    document = ShowFile("outer.html", 0);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(store.Rebuild(document, true, false), 0);
    EXPECT_EQ(Dump(store), "1 top 2 8,8 30x19\n2 b 2 8,45 11x19\n");
    ASSERT_EQ(store.Frames().size(), 2u);
    EXPECT_EQ(store.Frame(2)->parent, document);
    // Inside the IFRAME's 2-pixel border.
    EXPECT_EQ(store.Frame(2)->left, 10);
    EXPECT_EQ(store.Frame(2)->top, 47);
}

TEST_F(NavigationCandidatesTest, CandidatesAreKeptUntilThePageIsLaidOutAgain) {
    Write("page.html", kCandidatesPage);
    viewing_.width = 240;
    TopLevelDocument* document = ShowFile("page.html", 0);
    ASSERT_NE(document, nullptr);
    NavigationCandidateStore store;
    ASSERT_EQ(store.Rebuild(document, false, false), 0);
    const LinkCandidate* first = &store.Frame(1)->candidates[0];
    ASSERT_EQ(store.Rebuild(document, false, false), 0);
    EXPECT_EQ(&store.Frame(1)->candidates[0], first) << "kept, not walked again";
    const int pass = store.Frame(1)->layout_pass;
    EXPECT_EQ(pass, document->LayoutPassCount());
    ASSERT_EQ(window_->Relayout(), 0);
    ASSERT_TRUE(RunUntilPagesDone());
    ASSERT_NE(document->LayoutPassCount(), pass);
    ASSERT_EQ(store.Rebuild(document, false, false), 0);
    EXPECT_EQ(store.Frame(1)->layout_pass, document->LayoutPassCount()) << "walked again after the new layout";
}

}  // namespace
}  // namespace velka::testing
