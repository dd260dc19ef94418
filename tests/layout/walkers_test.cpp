/*
 * Drives the walkers by hand over small trees of boxes and lines and checks what they enter,
 * collect, mark and measure. The clip tests call a recording walker directly or let a line or
 * container traverse itself with it. The collection, selection and rectangle tests share two
 * paragraphs and mostly one scripted walk, which enters boxes and lines and plays their words at
 * 10 units a character. That walk never translates the walker, so both paragraphs lie at the
 * origin; tests that need a position translate the walker themselves and move it back. Levels
 * pushed on the cascade chain are released before the next walk starts from the root level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doctree/names/element_types.h"
#include "layout/boxes/block_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line.h"
#include "layout/walkers/box_rectangle_walker.h"
#include "layout/walkers/element_area_walker.h"
#include "layout/walkers/point_test_walker.h"
#include "layout/walkers/selection_walker.h"
#include "layout/walkers/text_collect_walker.h"
#include "layout/walkers/text_selection.h"
#include "style/vocabulary/css_vocabulary.h"
#include "walker_fixture.h"

namespace velka {
namespace {

// A clipping walker with its own origin that records what it is offered.
class RecordingWalker : public ElementAreaWalker {
public:
    explicit RecordingWalker(const ClipEdges& clip) : ElementAreaWalker(nullptr, nullptr, clip) {}
    int GetOriginX() override { return x_; }
    int GetOriginY() override { return y_; }
    void Translate(int dx, int dy) override { x_ += dx, y_ += dy; }
    void GetScrollOrigin(int& x, int& y) override { x = x_, y = y_; }
    int EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) override {
        // The origin is noted before the base class decides, so lines that it refuses are recorded
        // too.
        line_origins.push_back(x_);
        int entered = ElementAreaWalker::EnterLine(level, line, element);
        // Setting a found value on the first entered line is what lets a test see a container stop
        // early.
        if (entered && stop_at_line) SetFoundValue(1);
        return entered;
    }
    void LeaveLine(CascadeEntry* level, Line* line, MarkupElement* element) override {
        // Noted before the base call, while the walker still stands where the line's boxes were
        // walked, with the alignment shift included.
        aligned_origins.push_back(x_);
        ElementAreaWalker::LeaveLine(level, line, element);
    }

    std::vector<int> line_origins;
    // Where the boxes of each line were walked.
    std::vector<int> aligned_origins;
    bool stop_at_line = false;

private:
    int x_ = 0;
    int y_ = 0;
};

// A line of the given widths at a place.
Line* MakeLine(int x, int top, int available, int used, int height = 20) {
    // The caller owns the line and either deletes it or appends it to a container's entries.
    // Positions across, widths and heights are narrowed to 16 bits, so they must fit; the top is
    // kept whole.
    auto* line = new (std::nothrow) Line;
    line->start_x = static_cast<std::int16_t>(x);
    line->top = top;
    line->available_width = static_cast<std::int16_t>(available);
    line->used_width = static_cast<std::int16_t>(used);
    line->height = static_cast<std::int16_t>(height);
    line->overflow = 0;
    return line;
}

using ClipTest = WalkerFixture;

TEST_F(ClipTest, BoxesAreEnteredWhereTheyMeetTheClip) {
    // The edges are left, top, right and bottom, and the right and bottom ones still belong to the
    // clip. A box at 0 that is 100 wide covers 0 to 99 and misses the left edge at 100; one more
    // unit touches it.
    RecordingWalker walker({100, 50, 199, 149});
    EXPECT_EQ(walker.MeetsClip(199, 60, 10, 10), 1) << "touching the clip's right edge";
    EXPECT_EQ(walker.MeetsClip(200, 60, 10, 10), 0) << "one unit further right";
    EXPECT_EQ(walker.MeetsClip(0, 60, 100, 10), 0) << "ending at the clip's left edge";
    EXPECT_EQ(walker.MeetsClip(0, 60, 101, 10), 1);
    EXPECT_EQ(walker.MeetsClip(-5000, 60, ElementAreaWalker::kUnboundedWidth, 10), 1) << "unbounded width";
    EXPECT_EQ(walker.MeetsClip(120, -9000, 10, ElementAreaWalker::kUnboundedHeight), 1) << "unbounded height";
    EXPECT_EQ(walker.MeetsClip(120, 150, 10, 10), 0) << "below the clip";
}

TEST_F(ClipTest, LinesOutsideTheClipAreNotWalked) {
    RecordingWalker walker({0, 100, 199, 199});
    MarkupElement* div = Block(kTagDiv, nullptr);
    CascadeEntry* level = RootLevel();
    level->element = div;
    struct LineCase {
        int top;
        std::uint32_t overflow;
        int walked;
    };
    // The overflow word holds the reach above the line from bit 14 and the reach below it from bit
    // 23, where nine set bits mean no limit. The line at 205 reaches up to 195 and so meets the
    // clip, whose last row is 199. A line at 50 that is 20 high and reaches 30 below covers rows
    // 50 to 99, just short of the clip's first row, 100; at 51 it touches that row.
    const LineCase cases[] = {
        {50, 0, 0},                          // ends above the clip
        {81, 0, 1},                          // its bottom row is the clip's top
        {90, 0, 1},
        {200, 0, 0},                         // below the clip
        {205, 10u << 14, 1},                 // its ink reaches 10 above
        {60, 0x1ffu << 23, 1},               // unbounded below
        {50, 30u << 23, 0},                  // 20 high and 30 below end at 100
        {51, 30u << 23, 1},
    };
    for (const LineCase& c : cases) {
        Line* line = MakeLine(0, c.top, 100, 50);
        line->overflow = c.overflow;
        // EnterLine judges the line from the walker's origin. Called directly, without the line's
        // own traversal, it needs the walker moved to the line's top first and back again before
        // the next case.
        walker.Translate(0, c.top);
        EXPECT_EQ(walker.EnterLine(level, line, div), c.walked) << "top " << c.top;
        walker.Translate(0, -c.top);
        delete line;
    }
    level->element = nullptr;
}

TEST_F(ClipTest, AlignedLinesMoveByTheirFreeWidth) {
    MarkupElement* div = Block(kTagDiv, nullptr);
    CascadeEntry* level = RootLevel();
    level->element = div;
    // The white space that ends a line counts as free, as the line
    // building counts it: the last word ends at the line's right edge.
    struct AlignCase {
        int align;
        int used;
        int trailing;
        int origin;
    };
    // The expected origin is the line's start, 10, plus the free width for right alignment or half
    // of it for centering. Free width is 100 less the used width plus the trailing space: 60 used
    // and 10 trailing leave 50, so right gives 60 and center 35. With 105 used, 10 trailing units
    // turn -5 into 5, and the line moves to 15.
    const AlignCase cases[] = {
        {kCssKeywordLeft, 60, 0, 10},    {kCssKeywordRight, 60, 0, 50},  {kCssKeywordCenter, 60, 0, 30},
        {kCssKeywordRight, 105, 0, 10},  // free width -5: not shifted
        {kCssKeywordRight, 60, 10, 60},  {kCssKeywordCenter, 60, 10, 35}, {kCssKeywordLeft, 60, 10, 10},
        {kCssKeywordRight, 105, 10, 15},  // 95 wide without its space
    };
    for (const AlignCase& c : cases) {
        // Each case gets a new walker, because the recorded origins pile up and exactly one of
        // each is expected.
        RecordingWalker walker({0, 0, 999, 999});
        level->properties.text_align = static_cast<std::int16_t>(c.align);
        Line* line = MakeLine(10, 0, 100, c.used);
        // The width of the trailing white space is stored in the line's flags, unshifted.
        line->flags = static_cast<std::uint16_t>(c.trailing);
        EXPECT_EQ(line->Traverse(&walker, level), 1);
        ASSERT_EQ(walker.line_origins.size(), 1u);
        // The walker stands at the line's place when it is asked; the
        // alignment moves it for the boxes on the line.
        EXPECT_EQ(walker.line_origins[0], 10);
        ASSERT_EQ(walker.aligned_origins.size(), 1u);
        EXPECT_EQ(walker.aligned_origins[0], c.origin)
            << "align " << c.align << " used " << c.used << " trailing " << c.trailing;
        EXPECT_EQ(walker.GetOriginX(), 0) << "moved back after the line";
        delete line;
    }
    level->element = nullptr;
}

TEST_F(ClipTest, AContainerStopsWalkingOnceTheTargetIsFound) {
    MarkupElement* div = Block(kTagDiv, nullptr);
    ContainerContent* container = div->GetLayoutBox()->GetContainer();
    // The lines go into the container's own entries and are not deleted here, unlike the single
    // lines of the tests above.
    for (int i = 0; i < 3; ++i) MakeLine(0, 20 * i, 100, 50)->AppendTo(&container->Entries());
    CascadeEntry* level = RootLevel();
    level->element = div;
    RecordingWalker all({0, 0, 999, 999});
    EXPECT_EQ(container->Traverse(&all, level), 1);
    EXPECT_EQ(all.line_origins.size(), 3u);
    RecordingWalker stopping({0, 0, 999, 999});
    stopping.stop_at_line = true;
    // The walker is offered the first line, sets its found value there, and the container answers
    // 0 without offering the other two.
    EXPECT_EQ(container->Traverse(&stopping, level), 0);
    EXPECT_EQ(stopping.line_origins.size(), 1u);
    level->element = nullptr;
}

// Sets up a div with two paragraphs, "first para" and "second", and plays them to any walker
// through Walk. Tests may add further text, but Walk plays just these two, so a test has to play
// added text itself.
class CollectTest : public WalkerFixture {
protected:
    void SetUp() override {
        WalkerFixture::SetUp();
        div_ = Block(kTagDiv, nullptr);
        p1_ = Block(kTagP, div_);
        first_ = Text(p1_, u"first para");
        p2_ = Block(kTagP, div_);
        second_ = Text(p2_, u"second");
    }

    // Walks the two paragraphs as their blocks and lines walk themselves.
    void Walk(BoxWalker& walker) {
        CascadeEntry* div_level = nullptr;
        int value = 0;
        // A failed assertion here returns from Walk alone; the calling test goes on with a walker
        // that has seen nothing.
        ASSERT_EQ(walker.EnterBox(RootLevel(), div_level, div_->GetLayoutBox(), value), 1);
        struct Paragraph {
            MarkupElement* block;
            MarkupElement* text;
            std::vector<int> words;
        };
        // The word starts split "first para" into "first" and "para", while "second" is one word.
        const Paragraph paragraphs[] = {{p1_, first_, {0, 6}}, {p2_, second_, {0}}};
        for (const Paragraph& p : paragraphs) {
            CascadeEntry* level = nullptr;
            int inner = 0;
            // A walker that refuses the paragraph gets neither its line nor a LeaveBox call, which
            // keeps enter and leave calls paired.
            if (!walker.EnterBox(div_level, level, p.block->GetLayoutBox(), inner)) continue;
            Line line;
            if (walker.EnterLine(level, &line, p.block)) {
                WalkWords(walker, p.text, p.words);
                walker.LeaveLine(level, &line, p.block);
            }
            walker.LeaveBox(level->properties, p.block->GetLayoutBox(), inner);
            // The paragraph's level is released before the next paragraph is entered below the
            // same div level.
            div_level->ReleaseDeeper(&walker);
        }
        walker.LeaveBox(div_level->properties, div_->GetLayoutBox(), value);
        RootLevel()->ReleaseDeeper(&walker);
    }

    std::u16string Collect(const SelectionPoint& start, const SelectionPoint& end, int& count) {
        char16_t buffer[64] = {};
        TextCollectWalker walker(nullptr, start, end, buffer, 64);
        Walk(walker);
        count = walker.Count();
        // The count goes on past a full buffer, so it is capped before it serves as the length of
        // the copy.
        return std::u16string(buffer, std::min(walker.Count(), 63));
    }

    SelectionPoint StartOf(MarkupElement* text, int offset = 0) { return {text, text->Text(), offset, 0, 0, false}; }
    // The end point stands behind the last character with offset 0, rather than in the last word
    // at an offset.
    SelectionPoint EndOf(MarkupElement* text) { return {text, text->Text() + text->TextLength(), 0, -1, 0, false}; }

    MarkupElement* div_ = nullptr;
    MarkupElement* p1_ = nullptr;
    MarkupElement* first_ = nullptr;
    MarkupElement* p2_ = nullptr;
    MarkupElement* second_ = nullptr;
};

TEST_F(CollectTest, TwoParagraphsAreSeparatedByABlankLine) {
    int count = 0;
    // The count is 10 characters, two line breaks of two characters each, and 6 more: 20.
    EXPECT_EQ(Collect(StartOf(first_), EndOf(second_), count), u"first para\r\n\r\nsecond");
    TextCollectWalker measuring(nullptr, StartOf(first_), EndOf(second_), nullptr, 0);
    Walk(measuring);
    EXPECT_EQ(measuring.Count(), count) << "a null buffer measures the same count";
}

TEST_F(CollectTest, TheEndsCutTheirWords) {
    int count = 0;
    // The end lies three characters into "second" and keeps "sec"; the start at offset 2 drops
    // "fi" from "first".
    SelectionPoint end{second_, second_->Text(), 3, 30, 0, false};
    EXPECT_EQ(Collect(StartOf(first_, 2), end, count), u"rst para\r\n\r\nsec");
    // An offset counts from the point's text pointer, not from the node's start: the pointer
    // stands on "para", and offset 2 keeps "pa".
    SelectionPoint inside{first_, first_->Text() + 6, 2, 20, 0, false};
    EXPECT_EQ(Collect(StartOf(first_, 0), inside, count), u"first pa");
}

TEST_F(CollectTest, AFullBufferKeepsCounting) {
    // The filler shows which places were written. "first " takes six of the seven, "para" does not
    // fit in the one left, and that place keeps its mark, with no terminator written over it.
    char16_t buffer[7] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
    TextCollectWalker walker(nullptr, StartOf(first_), EndOf(second_), buffer, 7);
    Walk(walker);
    EXPECT_EQ(walker.Count(), 20);
    EXPECT_EQ(std::u16string(buffer, 7), u"first #") << "words are written while they fit";
}

using SelectionTest = CollectTest;

TEST_F(SelectionTest, EmptySelections) {
    LayoutTextSelection selection;
    EXPECT_TRUE(selection.IsEmpty());
    selection.start = StartOf(first_, 2);
    selection.end = selection.start;
    EXPECT_TRUE(selection.IsEmpty()) << "start equals end";
    // Both points still share element and text, so the offset alone, 3 against 2, makes the
    // selection non-empty and orders its ends.
    selection.end.offset = 3;
    EXPECT_FALSE(selection.IsEmpty());
    EXPECT_TRUE(selection.start.IsBefore(selection.end));
    EXPECT_FALSE(EndOf(second_).IsBefore(StartOf(first_)));
    selection.Clear(nullptr);
    EXPECT_TRUE(selection.IsEmpty());
}

TEST_F(SelectionTest, TheSelectionWalkerMarksTheBoxesBetweenItsEnds) {
    MarkupElement* third = Text(p2_, u"more");
    SelectionPoint start = StartOf(first_, 2);
    // The x of a point must agree with its offset: two characters at 10 units each.
    start.x = 20;
    SelectionPoint end{third, third->Text(), 2, 20, 0, false};
    SelectionWalker marking(nullptr, &start, &end, &end, true, true);
    Walk(marking);
    EXPECT_FALSE(marking.Done()) << "the third text lies after the walked paragraphs";
    // The third text is the one with the end point. Playing it to the same walker continues the
    // selection begun in the first paragraph and completes it.
    WalkWords(marking, third, {0});
    EXPECT_TRUE(marking.Started());
    EXPECT_TRUE(marking.Done());
    EXPECT_TRUE(second_->GetLayoutBox()->IsSelected()) << "between the ends";
    EXPECT_FALSE(third->GetLayoutBox()->IsSelected()) << "the end keeps its flag";
    EXPECT_EQ(marking.Bounds().left, 0) << "the second line's word starts at 0";
    // The word "para" starts at character 6, so at x 60, and is 40 wide.
    EXPECT_EQ(marking.Bounds().right, 100) << "the first line's second word ends at 100";

    SelectionPoint start_again = StartOf(first_, 2);
    SelectionPoint end_again = end;
    SelectionWalker clearing(nullptr, &start_again, &end_again, nullptr, false, false);
    Walk(clearing);
    EXPECT_FALSE(second_->GetLayoutBox()->IsSelected()) << "without the toggle the boxes lose the flag";
}

using RectangleTest = CollectTest;

TEST_F(RectangleTest, ABlockGivesItsBorderBox) {
    BoxRectangleWalker walker(nullptr, nullptr, p2_, BoxRectangleWalker::kBorderBox);
    // The second paragraph stands 30 units down in its container.
    CascadeEntry* div_level = nullptr;
    int value = 0;
    ASSERT_EQ(walker.EnterBox(RootLevel(), div_level, div_->GetLayoutBox(), value), 1);
    EXPECT_EQ(walker.PathElement(), nullptr) << "no container lies between the block and its child";
    CascadeEntry* level = nullptr;
    // The walker's origin at the moment of entry becomes the rectangle's corner, 5 and 30; the
    // size is the 200 by 20 that Block gives by default.
    walker.Translate(5, 30);
    EXPECT_EQ(walker.EnterBox(div_level, level, p1_->GetLayoutBox(), value), 0) << "off the path";
    EXPECT_EQ(walker.EnterBox(div_level, level, p2_->GetLayoutBox(), value), 0) << "reached: nothing inside";
    walker.Translate(-5, -30);
    EXPECT_TRUE(walker.Reached());
    // The rectangle was taken on entry, so moving the walker back does not change it.
    EXPECT_EQ(walker.GetRect(), (Rect{5, 30, 200, 20}));
    RootLevel()->ReleaseDeeper(&walker);
}

TEST_F(RectangleTest, TextGivesTheUnionOfItsWords) {
    BoxRectangleWalker walker(nullptr, nullptr, first_, BoxRectangleWalker::kBorderBox);
    Walk(walker);
    EXPECT_TRUE(walker.Reached());
    // The words span x 0 to 100 on baseline 12. Both end columns count, which makes 101, and with
    // no font height a single row is left.
    EXPECT_EQ(walker.GetRect(), (Rect{0, 12, 101, 1})) << "both words, without a device no font height";
}

TEST_F(ClipTest, APointFindsTheInnermostBoxAndItsWord) {
    MarkupElement* div = Block(kTagDiv, nullptr, 200, 60);
    MarkupElement* p = Block(kTagP, div, 100, 20);
    MarkupElement* text = Text(p, u"point here");
    // The paragraph is placed at 10, 30 below and covers x 10 to 109 and y 30 to 49. The point 75,
    // 42 is inside it, at offset 65, 12, which is also where the word "here" begins its run from x
    // 60.
    PointTestWalker walker(nullptr, nullptr, 75, 42, true);
    CascadeEntry* div_level = nullptr;
    int value = 0;
    ASSERT_EQ(walker.EnterBox(RootLevel(), div_level, div->GetLayoutBox(), value), 1);
    EXPECT_EQ(walker.Hit(), div);
    walker.Translate(10, 30);
    CascadeEntry* level = nullptr;
    ASSERT_EQ(walker.EnterBox(div_level, level, p->GetLayoutBox(), value), 1);
    EXPECT_EQ(walker.Hit(), p);
    EXPECT_EQ(walker.HitOffsetX(), 65);
    EXPECT_EQ(walker.HitOffsetY(), 12);
    WalkWords(walker, text, {0, 6}, 12);
    EXPECT_EQ(walker.Hit(), p) << "without a font no word has a height";
    walker.Translate(-10, -30);
    RootLevel()->ReleaseDeeper(&walker);

    // At x 150 the point is still within the 200 wide div but past the paragraph's last column,
    // 109, so the div stays the hit.
    PointTestWalker outside(nullptr, nullptr, 150, 42, false);
    ASSERT_EQ(outside.EnterBox(RootLevel(), div_level, div->GetLayoutBox(), value), 1);
    outside.Translate(10, 30);
    ASSERT_EQ(outside.EnterBox(div_level, level, p->GetLayoutBox(), value), 0) << "right of the paragraph";
    outside.Translate(-10, -30);
    EXPECT_EQ(outside.Hit(), div);
    RootLevel()->ReleaseDeeper(&outside);
}

}  // namespace
}  // namespace velka
