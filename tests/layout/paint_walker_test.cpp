/*
 * Checks how text and list markers are painted, from the colour helpers up to whole pictures. Two
 * tests call the contrast and decoration helpers directly. The others use a fixture that sets up
 * the global memory manager and namespace table, builds text nodes and list items by hand, and
 * drives a PaintWalker inside the callback given to Paint. The surface that comes back is compared
 * with a golden image or scanned pixel by pixel. No layout runs, so the tests supply sizes, places
 * and styles themselves.
 */
#include "layout/walkers/paint_walker.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/containers/list_head.h"
#include "core/memory/memory_manager.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_table.h"
#include "layout/boxes/leaf_box.h"
#include "layout/boxes/list_item_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line.h"
#include "layout/walkers/text_decorations.h"
#include "layout/walkers/text_selection.h"
#include "platform/graphics/color_value.h"
#include "style/cascade/cascade_entry.h"
#include "style/vocabulary/css_vocabulary.h"
#include "support/painted_device.h"
#include "tests/host/golden_image.h"

namespace velka {
namespace {

// Keeps the flag it is given so that a test can mark one text as selected. Text() gives each node
// such a box, unselected at first.
class SelectableBox : public LeafBox {
public:
    using LeafBox::LeafBox;
    bool IsSelected() override { return selected_; }
    void SetSelected(bool selected) override { selected_ = selected; }

private:
    bool selected_ = false;
};

TEST(TextContrastTest, TextTooCloseToItsBackgroundTakesTheOtherColour) {
    // Text less than 70 in luminance from its background is replaced, by white on a dark
    // background or black on a light one. On black (0), 0x3C is 60 away and is replaced, while
    // 0x50 is 80 away and is kept. On white, 0xC8 is 200, only 55 short of 255, and is replaced.
    TextContrast contrast{70, 0xFFFFFF, 0x000000};
    EXPECT_EQ(Luminance(0x3C3C3C), 60);
    EXPECT_EQ(contrast.Adjust(0x3C3C3C, 0x000000), 0xFFFFFF) << "dark grey on black becomes light";
    EXPECT_EQ(contrast.Adjust(0x505050, 0x000000), 0x505050) << "luminance 80 on black is kept";
    EXPECT_EQ(contrast.Adjust(0xC8C8C8, 0xFFFFFF), 0x000000) << "light grey on white becomes dark";
    EXPECT_EQ(contrast.Adjust(0xC8C8C8, -1), 0xC8C8C8) << "no background known";
    EXPECT_EQ(TextContrast{}.Adjust(0x3C3C3C, 0x000000), 0x3C3C3C) << "threshold 0 keeps every colour";
    const ColorValue yellow = LookupNamedColor(u"yellow", 6);
    const ColorValue navy = LookupNamedColor(u"navy", 4);
    EXPECT_EQ(contrast.Adjust(0x000000, yellow), 0x000000) << "black on a named yellow is kept";
    // A kept colour comes back as the very value passed in, not converted to its RGB.
    EXPECT_EQ(contrast.Adjust(navy, yellow), navy) << "named colours compare by their RGB";
    EXPECT_EQ(contrast.Adjust(yellow, 0xFFFFFF), 0x000000) << "named yellow on white becomes dark";
}

TEST(TextDecorationsTest, InnerElementsStopAndRestoreDecorations) {
    TextDecorations decorations;
    // These addresses only tell the two elements apart and point at no object. The test holds as
    // long as TextDecorations compares the pointers without reading through them.
    auto* outer = reinterpret_cast<MarkupElement*>(0x10);
    auto* inner = reinterpret_cast<MarkupElement*>(0x20);
    ASSERT_TRUE(decorations.Push(outer, TextDecorations::kUnderline | TextDecorations::kLineThrough, 0xFF, false));
    // ColorOf takes 0 for the underline, 1 for the overline and 2 for the line through, and
    // answers -1 where no such line applies.
    EXPECT_EQ(decorations.ColorOf(0), 0xFF);
    EXPECT_EQ(decorations.ColorOf(1), -1);
    EXPECT_EQ(decorations.ColorOf(2), 0xFF);
    // The last argument, true here and false for the outer element, is what makes this entry stop
    // the decorations around it.
    ASSERT_TRUE(decorations.Push(inner, TextDecorations::kOverline, 0xFF00, true));
    EXPECT_EQ(decorations.ColorOf(0), -1) << "the inner box stops the outer underline";
    EXPECT_EQ(decorations.ColorOf(1), 0xFF00);
    // Pop ends a line by its kind and takes no element. The outer underline returns once Remove
    // has taken out the inner element.
    decorations.Pop(TextDecorations::kOverline);
    EXPECT_EQ(decorations.ColorOf(1), -1);
    decorations.Remove(inner);
    EXPECT_EQ(decorations.ColorOf(0), 0xFF) << "the outer one applies again";
    decorations.Remove(outer);
    EXPECT_EQ(decorations.ColorOf(2), -1);
}

// A page painted by the paint walker on the headless device: words with
// decorations, a word half inside the selection, and list markers.
class PaintWalkerTest : public test::PaintedDeviceTest {
protected:
    // Each object is put in its global as soon as it exists, and TearDown takes them down in the
    // opposite order.
    void SetUp() override {
        test::PaintedDeviceTest::SetUp();
        ASSERT_EQ(MemoryManager::Create(memory_), 0);
        GlobalMemoryManager = memory_;
        ASSERT_EQ(NamespaceTable::Create(table_), 0);
        GlobalNamespaceTable = table_;
    }
    void TearDown() override {
        // The nodes go first, newest to oldest, while both globals are still set.
        for (auto it = texts_.rbegin(); it != texts_.rend(); ++it) {
            // The box is deleted separately and the element's pointer cleared, so that the element
            // does not hold a freed box when it is deleted itself.
            delete (*it)->GetLayoutBox();
            (*it)->SetLayoutBox(nullptr);
            DeleteElementSubtree(*it);
        }
        GlobalNamespaceTable = nullptr;
        delete table_;
        GlobalMemoryManager = nullptr;
        delete memory_;
        test::PaintedDeviceTest::TearDown();
    }

    // An LI with a list item box of the size.
    MarkupElement* ListItem(int width, int height) {
        auto* item = new MarkupElement;
        EXPECT_EQ(item->Construct(&tree_, 0, kTagLi, nullptr, 0), 0);
        // Box and container refer to each other: the container starts without an owner because the
        // box's constructor needs it, and SetOwner closes the circle.
        auto* container = new (std::nothrow) BlockContainer(nullptr);
        auto* box = new (std::nothrow) ListItemBox(item, container);
        container->SetOwner(box);
        container->SetUsedWidth(width);
        container->AddHeight(height);
        item->SetLayoutBox(box);
        // Items share the list of the text nodes, so TearDown frees them too.
        texts_.push_back(item);
        return item;
    }

    // The properties of plain black text.
    static CascadedProps BlackText() {
        CascadedProps props;
        props.Reset(nullptr, nullptr);
        props.color = 0x000000;
        return props;
    }

    // Makes a text node with its box and hands it to the fixture, which deletes both in TearDown.
    // The length counts char16_t units and must match the literal, 16 for "Plain words here".
    MarkupElement* Text(const char16_t* text, int length) {
        auto* node = new MarkupElement;
        EXPECT_EQ(node->ConstructText(&tree_, text, length, true), 0);
        node->SetLayoutBox(new (std::nothrow) SelectableBox(node));
        texts_.push_back(node);
        return node;
    }

    // Paints the words of a text node on a line, from x on: the words
    // (start and length in the text) a space apart. Answers the x after
    // the last word's space.
    static int PaintWords(PaintWalker& walker, MarkupElement* text, const CascadedProps& props,
                          const std::vector<std::pair<int, int>>& words, int x, DrawingDevice* device) {
        LayoutBox* box = text->GetLayoutBox();
        // The baseline counts from the walker's current origin, so callers move the walker to the
        // top of a line before painting its words.
        int baseline = device->GetFontAscent() + 2;
        walker.BeginTextBox(props, box);
        for (auto [start, length] : words) {
            TextWord word;
            // The word points into the node's own text rather than a copy, the same buffer that
            // the ends of a selection point into.
            word.text = text->Text() + start;
            word.length = length;
            word.width = device->GetStringWidth(word.text, length);
            word.x = x;
            word.baseline = baseline;
            walker.VisitText(box, props, word);
            // The space is only stepped over; no word covers it. The step also follows the last
            // word, so the next run on the line can start at the x returned.
            x += word.width + device->GetStringWidth(u" ", 1);
        }
        walker.EndTextBox(props, box, x);
        return x;
    }

    DocumentTree tree_;
    // Null until SetUp fills them. TearDown runs even when an ASSERT ends SetUp early, and
    // deleting a null pointer does nothing.
    NamespaceTable* table_ = nullptr;
    MemoryManager* memory_ = nullptr;
    std::vector<MarkupElement*> texts_;
};

TEST_F(PaintWalkerTest, WordsDecorationsAndTheSelection) {
    MakeDevice(240, 96);
    MarkupElement* plain = Text(u"Plain words here", 16);
    MarkupElement* decorated = Text(u"Underlined and struck", 21);
    MarkupElement* selected = Text(u"Selection inside words", 22);
    LayoutTextSelection selection;
    selection.start = {selected, selected->Text(), 3, -1, 0, false};
    selection.end = {selected, selected->Text() + 10, 3, -1, 0, false};
    // Nothing in this test derives the box's flag from the selection, so it is set by hand.
    selected->GetLayoutBox()->SetSelected(true);
    host::Surface surface = Paint([&](DrawingDevice* device) {
        PaintWalker walker(nullptr, device, {0, 0, 240, 96}, &selection, TextContrast{});
        walker.SetPass(2);
        CascadedProps props;
        props.Reset(nullptr, nullptr);
        props.color = 0x000000;
        // Each line moves the walker to its top, as lines do.
        int step = device->GetFontHeight() + 10;
        walker.Translate(0, 2);
        PaintWords(walker, plain, props, {{0, 5}, {6, 5}, {12, 4}}, 4, device);
        walker.Translate(0, step);
        // A failed ASSERT in here leaves only the callback, not the test.
        ASSERT_EQ(walker.BeginDecoration(nullptr, TextDecorations::kUnderline, 0x0000C0), 1);
        int x = PaintWords(walker, decorated, props, {{0, 10}}, 4, device);
        walker.EndDecoration(nullptr, TextDecorations::kUnderline);
        ASSERT_EQ(walker.BeginDecoration(nullptr, TextDecorations::kLineThrough, 0x008000), 1);
        // The words change to 0x800000 while their line was started with 0x008000, so text and
        // line differ in colour in the picture.
        props.color = 0x800000;
        PaintWords(walker, decorated, props, {{11, 3}, {15, 6}}, x, device);
        walker.EndDecoration(nullptr, TextDecorations::kLineThrough);
        props.color = 0x000000;
        walker.Translate(0, step);
        PaintWords(walker, selected, props, {{0, 9}, {10, 6}, {17, 5}}, 4, device);
        walker.Translate(0, -2 - 2 * step);
        // PaintWords checks nothing itself, so this is where a failure noted by the walker shows.
        EXPECT_EQ(walker.failed, 0);
    });
    // This picture has glyphs and gets a tolerance for their edges; the list markers are compared
    // without one.
    EXPECT_TRUE(MatchesGolden(surface, "layout", "paint_words", kGlyphEdgeTolerance));
}

// A level taken out of use (an element closed out of order) drops the
// decorations its element started. Taken out at the last text the element
// holds (its end tag came after that text: <p><u>a<p>b</u>), the text is
// still underlined; the words after it are drawn without the line.
TEST_F(PaintWalkerTest, ALevelTakenOutOfUseDropsItsElementsDecorations) {
    MakeDevice(120, 40);
    MarkupElement* underlined = ListItem(100, 20);
    MarkupElement* last = Text(u"Last", 4);
    MarkupElement* after = Text(u"After", 5);
    // The scan below needs a colour whose highest and lowest bytes differ.
    constexpr std::uint32_t kLineColor = 0x0000C0;
    int after_x = 0;
    host::Surface surface = Paint([&](DrawingDevice* device) {
        PaintWalker walker(nullptr, device, {0, 0, 120, 40}, nullptr, TextContrast{});
        walker.SetPass(2);
        const CascadedProps props = BlackText();
        ASSERT_EQ(walker.BeginDecoration(underlined, TextDecorations::kUnderline, kLineColor), 1);
        CascadeEntry level;
        level.element = underlined;
        // The drop is asked for before the last text is painted and must take effect only behind
        // it.
        walker.DropLevelDecorations(&level, last);
        level.element = nullptr;
        after_x = PaintWords(walker, last, props, {{0, 4}}, 4, device);
        PaintWords(walker, after, props, {{0, 5}}, after_x, device);
    });
    // Coloured pixels (the line) only under the last text; elsewhere black
    // and the greys of the glyphs' edges.
    bool line_under_last = false;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            std::uint32_t pixel = surface.GetPixel(x, y) & 0xFFFFFF;
            // Black, white and greys have equal outer bytes (0x808080 gives 0x80 twice) and are
            // skipped. The line's 0x0000C0 gives 0 and 0xC0, which differ whichever end holds red.
            // The middle byte is not looked at.
            if (pixel >> 16 == (pixel & 0xFF)) continue;
            ASSERT_LT(x, after_x) << "a line under the text after: " << x << "," << y;
            line_under_last = true;
        }
    }
    // Without this check the test would also pass if no line were drawn at all.
    EXPECT_TRUE(line_under_last);
}

TEST_F(PaintWalkerTest, TextOutsideThePaintRectangleIsNotDrawn) {
    MakeDevice(120, 40);
    MarkupElement* text = Text(u"Far", 3);
    host::Surface surface = Paint([&](DrawingDevice* device) {
        PaintWalker walker(nullptr, device, {0, 0, 60, 40}, nullptr, TextContrast{});
        walker.SetPass(2);
        const CascadedProps props = BlackText();
        LayoutBox* box = text->GetLayoutBox();
        walker.BeginTextBox(props, box);
        // The word is 30 wide at x 70, covering 70 to 100: beyond the paint rectangle's right edge
        // at 60 but within the surface's 120, so it would show if drawn. The values follow the
        // order of TextWord's fields.
        TextWord word{text->Text(), 3, 30, 0, 0, 0, 70, 20, 0, 0};
        walker.VisitText(box, props, word);
        walker.EndTextBox(props, box, 100);
    });
    // White everywhere means nothing was drawn; the mask leaves out the top byte.
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) ASSERT_EQ(surface.GetPixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

TEST_F(PaintWalkerTest, ListMarkersOnTheFirstLineOfTheirItems) {
    MakeDevice(120, 100);
    const int types[] = {kCssKeywordDisc, kCssKeywordCircle, kCssKeywordSquare, kCssKeywordBox, kCssKeywordNone};
    std::vector<MarkupElement*> items;
    for (int i = 0; i < 5; ++i) items.push_back(ListItem(80, 18));
    host::Surface surface = Paint([&](DrawingDevice* device) {
        PaintWalker walker(nullptr, device, {0, 0, 120, 100}, nullptr, TextContrast{});
        walker.SetPass(2);
        ListHead chain;
        CascadeEntry* view = AllocateCascadeEntry();
        view->properties.Reset(nullptr, nullptr);
        view->AppendTo(&chain);
        for (int i = 0; i < 5; ++i) {
            // The tops are 2, 22, 42, 62 and 82, so the last item, 18 high, ends exactly at the
            // surface's height of 100.
            int y = 2 + 20 * i;
            walker.Translate(40, y);
            CascadeEntry* level = nullptr;
            int value = 0;
            // EnterBox hands back the new level below the view and a value that LeaveBox needs
            // again. The item now waits for its marker, hence the depth of 1.
            ASSERT_EQ(walker.EnterBox(view, level, items[i]->GetLayoutBox(), value), 1);
            EXPECT_EQ(walker.ListItemDepth(), 1);
            // The style is filled in after EnterBox, which supplies the level, and before
            // EnterLine, which paints the marker from it.
            level->properties.Reset(nullptr, nullptr);
            level->properties.list_style_type = static_cast<std::int16_t>(types[i]);
            level->properties.font_size = 18;
            level->properties.color = 0x202020;
            Line line;
            line.available_width = 80;
            line.used_width = 40;
            line.height = 18;
            line.baseline = 14;
            line.overflow = 0;
            EXPECT_EQ(walker.EnterLine(level, &line, items[i]), 1);
            EXPECT_EQ(walker.ListItemDepth(), 0) << "the markers of the line are painted";
            walker.LeaveBox(level->properties, items[i]->GetLayoutBox(), value);
            // Drops the item's level so that the next item is entered directly under the view
            // again.
            view->ReleaseDeeper(&walker);
            walker.Translate(-40, -y);
        }
        // Each entry is unlinked before it is deleted, so First moves on and the loop ends with an
        // empty chain. The cast holds because the chain carries only cascade entries.
        while (ListLink* link = chain.First()) {
            link->Unlink();
            delete static_cast<CascadeEntry*>(link);
        }
    });
    EXPECT_TRUE(MatchesGolden(surface, "layout", "list_markers"));
}

}  // namespace
}  // namespace velka
