// The navigation engines over shown pages at 240 and 480 pixels: which
// element each sequence of moves reaches, as a table, for the geometric
// engine (the best candidate in the direction, the remembered column, the
// enclosing candidate as the last resort) and the list engine (reading
// order, visible candidates only).

#include <memory>
#include <string>

#include "doctree/element/markup_element.h"
#include "documents/document/top_level_document.h"
#include "documents/navigation/element_filter.h"
#include "documents/navigation/navigation_engine.h"
#include "navigation_fixture.h"

namespace velka::testing {
namespace {

struct EngineCase {
    const char* name;
    const char* file;
    int width;
    bool list;
    // D, U, L, R: one move each.
    const char* keys;
    // The ids reached, one per move ("-" when the move found nothing).
    const char* reached;
};

constexpr char kBroken[] =
    "<p><a id=before href=1.html>before</a></p>"
    "<p>Text <a id=long href=2.html>a link of many words that must break over two lines</a></p>"
    "<p><a id=after href=3.html>after</a></p>";
constexpr char kHidden[] =
    "<p><a id=a href=1.html>A</a> <a id=hidden href=2.html style='visibility:hidden'>Hidden</a> "
    "<a id=b href=3.html>B</a></p>";
constexpr char kEnclosing[] =
    "<a id=outer href=o.html style='display:block;padding:10px'><img usemap=#m width=100 height=60 alt=''></a>"
    "<map name=m><area id=circle shape=circle coords='20,30,15' href=c.html></map>";
constexpr char kColumn[] =
    "<table width=220 cellspacing=0 cellpadding=0>"
    "<tr><td width=150><a id=r1a href=1.html>aa</a></td><td><a id=r1b href=2.html>bb</a></td></tr>"
    "<tr><td colspan=2><a id=wide href=3.html>a wide link over both cells</a></td></tr>"
    "<tr><td><a id=r3a href=4.html>aaaaaa</a></td><td><a id=r3b href=5.html>bb</a></td></tr></table>";
constexpr char kRows20[] =
    "<table cellspacing=4 cellpadding=0><tr><td valign=top style='padding-top:20px'>"
    "<a id=low href=l.html>Low</a></td><td valign=top><a id=high href=h.html>High</a></td></tr></table>";

const EngineCase kEngineCases[] = {
    {"two links right and back", "links.html", 240, false, "DRLD", "one two one three"},
    {"two links at 480", "links.html", 480, false, "DRDU", "one two three two"},
    {"two links in a list", "links.html", 240, true, "DDDU", "one two three two"},
    {"broken link is one element", "broken.html", 240, false, "DDDU", "before long after long"},
    {"broken link at 480", "broken.html", 480, false, "DDD", "before long after"},
    {"broken link in a list", "broken.html", 240, true, "DDDUU", "before long after long before"},
    {"hidden link is passed over", "hidden.html", 240, false, "DRL", "a b a"},
    {"hidden link in a list", "hidden.html", 480, true, "DD", "a b"},
    {"circle and polygon areas", "map.html", 240, false, "DDRL", "top circle poly circle"},
    {"areas in a list", "map.html", 480, true, "DDD", "top circle poly"},
    {"enclosing candidate last", "enclosing.html", 240, false, "DDD", "outer circle outer"},
    // Without the column the left link below the wide one would win: it
    // overlaps more of it.
    {"column kept down a table", "column.html", 240, false, "DRDD", "r1a r1b wide r3b"},
    {"column reset by a move across", "column.html", 240, false, "DRDLRD", "r1a r1b wide - - r3a"},
    {"column mirrored going up", "column.html", 240, false, "DRDDUU", "r1a r1b wide r3b wide r1b"},
    {"a row 20 pixels lower", "rows20.html", 240, false, "DRL", "high - low"},
    {"a row 20 pixels lower in a list", "rows20.html", 240, true, "DD", "low high"},
    {"frameset frames side by side", "set.html", 240, false, "DRLU", "fa fb fa2 fa"},
    {"frameset in a list", "set.html", 480, true, "DDD", "fa fa2 fb"},
    {"iframe entered and left", "iframe.html", 240, false, "DDDU", "top fb after fb"},
    {"iframe at 480", "iframe.html", 480, false, "DDD", "top fb after"},
    {"iframe in a list", "iframe.html", 240, true, "DDD", "top after fb"},
    // The disabled field between the text field and the list is no
    // candidate.
    {"form controls", "form.html", 240, false, "DDLDDU", "link text box list go list"},
    {"form controls in a list", "form.html", 480, true, "DDDDD", "link box text list go"},
};

class NavigationEnginesTest : public NavigationPageTest, public ::testing::WithParamInterface<EngineCase> {
protected:
    // The moves of the keys as the engine answers them over a store that
    // follows each result: a search from the current frame first, then
    // over all frames; a frame found as a whole is entered from its edge.
    std::string Walk(TopLevelDocument* document, NavigationEngine& engine, const std::string& keys) {
        NavigationCandidateStore store;
        EXPECT_EQ(store.Rebuild(document, true, false), 0);
        const ElementFilter& filter = ElementFilter::Of(ElementFilter::Kind::kDefault);
        std::string out;
        for (char key : keys) {
            const int direction = DirectionOf(key);
            NavigationResult result;
            EXPECT_EQ(engine.Find(store, direction, result, filter, store.CurrentFrame() != 0, nullptr, true), 0);
            if (!result.Found() && store.CurrentFrame()) {
                EXPECT_EQ(engine.Find(store, direction, result, filter, false, nullptr, true), 0);
            }
            if (result.Found() && !result.element) {
                store.SetCurrent(result.frame, 0);
                EXPECT_EQ(engine.Find(store, direction, result, filter, true, nullptr, true), 0);
            }
            if (result.element) store.SetCurrent(result.frame, result.index);
            out += (out.empty() ? "" : " ") + Id(result.element);
        }
        return out;
    }
};

TEST_P(NavigationEnginesTest, MovesReachTheExpectedElements) {
    const EngineCase& c = GetParam();
    WriteNavigationPages();
    Write("broken.html", kBroken);
    Write("hidden.html", kHidden);
    Write("enclosing.html", kEnclosing);
    Write("column.html", kColumn);
    Write("rows20.html", kRows20);
    viewing_.width = c.width;
    TopLevelDocument* document = ShowFile(c.file, 0);
    ASSERT_NE(document, nullptr);
    std::unique_ptr<NavigationEngine> engine;
    if (c.list)
        engine = std::make_unique<ListEngine>();
    else
        engine = std::make_unique<GeometricEngine>();
    EXPECT_EQ(Walk(document, *engine, c.keys), c.reached) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pages, NavigationEnginesTest, ::testing::ValuesIn(kEngineCases),
                         CaseName<EngineCase>);

TEST(ListEngineTest, RefusesLeftAndRight) {
    ListEngine engine;
    NavigationCandidateStore store;
    NavigationResult result;
    const ElementFilter& filter = ElementFilter::Of(ElementFilter::Kind::kDefault);
    EXPECT_EQ(engine.Find(store, kNavigateRight, result, filter, false, nullptr, true), -1);
    EXPECT_EQ(engine.Find(store, kNavigateLeft, result, filter, false, nullptr, true), -1);
    EXPECT_EQ(engine.Find(store, kNavigateDown, result, filter, false, nullptr, true), 0);
    EXPECT_FALSE(result.Found());
}

TEST(NavigationRectsTest, RotationTurnsEachDirectionDownward) {
    const Rect r{10, 20, 30, 40};
    EXPECT_EQ(RotateRect(kNavigateDown, r), r);
    EXPECT_EQ(RotateRect(kNavigateRight, r), (Rect{-60, 10, 40, 30}));
    EXPECT_EQ(RotateRect(kNavigateUp, r), (Rect{-40, -60, 30, 40}));
    EXPECT_EQ(RotateRect(kNavigateLeft, r), (Rect{20, -40, 40, 30}));
    EXPECT_TRUE(RectsOverlap({0, 0, 10, 10}, {10, 10, 5, 5})) << "touching rectangles overlap";
    EXPECT_FALSE(RectInside(r, r));
    EXPECT_TRUE(RectInside({11, 21, 2, 2}, r));
}

}  // namespace
}  // namespace velka::testing
