/*
 * Paints backgrounds, borders, outlines and background images on a painted device and checks them
 * by a golden image, by single pixels or by the calls an image port receives. Some tests fill a
 * BoxDecorations and paint it at a view offset; others call PaintBackground on block boxes with
 * cascade entries set up by hand. Elements come from Make, which remembers them in made_, and
 * TearDown deletes their boxes, then their trees, then the global tables.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/memory/memory_manager.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_table.h"
#include "layout/boxes/block_box.h"
#include "layout/content/container_content.h"
#include "layout/content/viewport_container.h"
#include "layout/paint/box_decorations.h"
#include "layout/paint/flow_background.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "support/painted_device.h"
#include "tests/host/golden_image.h"

namespace velka {
namespace {

constexpr std::int32_t kTeal = 0x808000;      // red 0, green 0x80, blue 0x80
constexpr std::int32_t kNavy = 0x800000;      // blue 0x80
constexpr std::int32_t kOrange = 0x0080FF;    // red 0xFF, green 0x80
// Red is the low byte, so this is red 0xFF, green 0xFF and blue 0xC0.
constexpr std::int32_t kPaleYellow = 0xC0FFFF;
constexpr std::int32_t kPaleBlue = 0xFFE0C0;

BorderProperties UniformBorder(int width, int style, std::int32_t color) {
    BorderProperties border;
    // Sides() gives pointers into border, so each assignment changes the struct that is returned.
    for (BorderSide* side : border.Sides()) *side = BorderSide{static_cast<std::int16_t>(width),
                                                                static_cast<std::int16_t>(style), color};
    return border;
}

// A painted device with the program's memory manager and namespace table,
// so that elements and boxes can be made.
class BoxDecorationsTest : public test::PaintedDeviceTest {
protected:
    void SetUp() override {
        test::PaintedDeviceTest::SetUp();
        // The memory manager is created and made global before the namespace table. TearDown goes
        // the other way round, so the table is deleted while the manager is still there.
        ASSERT_EQ(MemoryManager::Create(memory_), 0);
        GlobalMemoryManager = memory_;
        ASSERT_EQ(NamespaceTable::Create(table_ns_), 0);
        GlobalNamespaceTable = table_ns_;
    }
    // A 50 by 30 block box for BODY.
    static BlockBox* BodyBox(MarkupElement* body) {
        auto* content = new (std::nothrow) BlockContainer(nullptr);
        content->SetUsedWidth(50);
        content->AddHeight(30);
        auto* box = new (std::nothrow) BlockBox(body, content);
        body->SetLayoutBox(box);
        return box;
    }
    // The surface's pixel of a colour 0x00BBGGRR.
    static std::uint32_t Rgb(std::int32_t c) {
        // Swaps the red and blue bytes and keeps green: kOrange, 0x0080FF, becomes 0xFF8000.
        return static_cast<std::uint32_t>((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
    }
    void TearDown() override {
        // The boxes go while their elements still exist, and the pointer is cleared so that
        // deleting the element cannot reach a deleted box. An element without a box has null here,
        // and deleting null does nothing.
        for (MarkupElement* element : made_) {
            delete element->GetLayoutBox();
            element->SetLayoutBox(nullptr);
        }
        // Only elements without a parent are deleted directly; the others go with their subtree.
        // Running backwards matters: Make appends a child after its parent, so the child's
        // Parent() is read before the parent's subtree is deleted. Forwards, the loop would read
        // elements that are already gone.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (!(*it)->Parent()) DeleteElementSubtree(*it);
        GlobalNamespaceTable = nullptr;
        delete table_ns_;
        GlobalMemoryManager = nullptr;
        delete memory_;
        test::PaintedDeviceTest::TearDown();
    }
    MarkupElement* Make(int type, MarkupElement* parent = nullptr) {
        auto* element = new MarkupElement;
        EXPECT_EQ(element->Construct(&tree_, 0, type, nullptr, 0), 0);
        if (parent) element->AppendTo(parent);
        // Children are remembered too, not only roots, because TearDown has to find the box of
        // every element.
        made_.push_back(element);
        return element;
    }
    // Paints the decorations with the device origin moved to (x, y).
    static void PaintAt(DrawingDevice* device, int x, int y, const BoxDecorations& decorations) {
        device->SetViewOffset(x, y);
        PaintBoxDecorations(nullptr, device, decorations);
        // Several boxes are painted on one device within a callback, so the offset must not carry
        // over to the next.
        device->SetViewOffset(0, 0);
    }

    DocumentTree tree_;
    NamespaceTable* table_ns_ = nullptr;
    MemoryManager* memory_ = nullptr;
    std::vector<MarkupElement*> made_;
};

// Backgrounds under each of the eight border styles, outlines around
// bordered and borderless boxes, and a FIELDSET whose frame opens under its
// LEGEND.
TEST_F(BoxDecorationsTest, BackgroundsBorderStylesAndOutlines) {
    MakeDevice(400, 250);
    MarkupElement* fieldset = Make(kTagFieldset);
    MarkupElement* legend = Make(kTagLegend, fieldset);
    auto* container = new (std::nothrow) BlockContainer(nullptr);
    auto* fieldset_box = new (std::nothrow) BlockBox(fieldset, container);
    fieldset->SetLayoutBox(fieldset_box);
    auto* legend_content = new (std::nothrow) BlockContainer(nullptr);
    auto* legend_box = new (std::nothrow) BlockBox(legend, legend_content);
    legend->SetLayoutBox(legend_box);
    // These numbers set the gap in the frame: it starts at the legend's x of 20 and ends at 20 +
    // 50 = 70, and half the height of 12 puts the frame's top at 6.
    legend_content->SetUsedWidth(50);
    legend_content->AddHeight(12);
    legend_box->SetX(20);
    legend_box->SetY(0);
    // The legend's box has to be in the fieldset's own container, as it would be after a layout.
    legend_box->Face()->AppendTo(&container->Entries());

    host::Surface surface = Paint([&](DrawingDevice* device) {
        BackgroundProperties background;
        for (int style = kBorderDotted; style <= kBorderOutset; ++style) {
            // The index places the styles in two rows of four. Index 5, for example, goes to x 10
            // + 1 * 95 = 105 and y 10 + 1 * 65 = 75. Odd and even ones differ in colour, so
            // neighbours are easy to tell apart in the image.
            int index = style - kBorderDotted;
            BorderProperties border = UniformBorder(6, style, index % 2 ? kNavy : kTeal);
            BoxDecorations d;
            d.color = index % 2 ? kPaleBlue : kPaleYellow;
            d.width = 80;
            d.height = 50;
            // BoxDecorations holds only pointers, so border and background must live until PaintAt
            // returns.
            d.border = &border;
            d.background = &background;
            PaintAt(device, 10 + (index % 4) * 95, 10 + (index / 4) * 65, d);
        }
        // Outlines: a dashed one 3 wide around a solid border, a solid one
        // 2 wide around a box with background only, a dotted one 4 wide.
        BorderProperties thin = UniformBorder(2, kBorderSolid, kNavy);
        BorderSide dashed{3, kBorderDashed, kOrange};
        BorderSide solid{2, kBorderSolid, kOrange};
        BorderSide dotted{4, kBorderDotted, kTeal};
        BoxDecorations outlined;
        outlined.width = 70;
        outlined.height = 40;
        outlined.color = kPaleYellow;
        outlined.background = &background;
        outlined.border = &thin;
        outlined.outline = &dashed;
        PaintAt(device, 15, 150, outlined);
        // The same struct is used for all three outlines, so whatever is not set again carries
        // over: the border stays null for the dotted one as well.
        outlined.border = nullptr;
        outlined.outline = &solid;
        PaintAt(device, 110, 150, outlined);
        outlined.color = -1;
        outlined.outline = &dotted;
        PaintAt(device, 205, 150, outlined);
        // The fieldset: its frame top at the legend's middle (y 6), open
        // from x 20 to 70.
        BorderProperties frame = UniformBorder(2, kBorderGroove, 0x808080);
        BoxDecorations box;
        // The painter needs the element to know that this is a FIELDSET and to find its LEGEND;
        // the boxes above leave it unset.
        box.element = fieldset;
        box.color = kPaleBlue;
        box.width = 90;
        box.height = 60;
        box.background = &background;
        box.border = &frame;
        PaintAt(device, 300, 150, box);
        // A fragment of an inline element that goes on past this line: no
        // right border.
        CascadedProps props{};
        props.Reset(nullptr, nullptr);
        props.background.color = kPaleYellow;
        props.border = UniformBorder(3, kBorderSolid, kTeal);
        props.outline_style = 1;
        PaintInlineFragment(nullptr, props, nullptr, device, 15, 215, 114, 234, 0, true, false);
        // The two flags are the other way round here: this is the last piece of an element that
        // began earlier, so the left border is the one missing.
        PaintInlineFragment(nullptr, props, nullptr, device, 130, 215, 229, 234, 0, false, true);
    });
    EXPECT_TRUE(MatchesGolden(surface, "layout", "box_decorations"));
}

// The background image placement: positions by length and percentage in
// the positioning area, the fragment shift, and the tiles of each repeat.
TEST(BackgroundImagePlacement, PositionsAndTiles) {
    struct Case {
        const char* name;
        int horizontal, vertical;
        bool percent;
        // As the case names show, 140 repeats both ways, 141 along x, 142 along y and 143 not at
        // all.
        int repeat;
        int shift;
        // image_x and image_y say where the corner of one image falls; x, y, width and height give
        // the area to fill, cut to the box. With a position of -15, the image starts at 5 - 15 =
        // -10, so the area starts at 0 and only 20 - 10 = 10 columns are left.
        BackgroundTiles expected;
    };
    // A 20 x 10 image in a 100 x 60 area at (5, 5) of a 110 x 70 box.
    const Case cases[] = {
        {"centred", 50, 50, true, 143, 0, {45, 30, 45, 30, 20, 10}},
        {"repeat everywhere", 0, 0, false, 140, 0, {5, 5, 0, 0, 110, 70}},
        {"repeat-x row", 10, 7, false, 141, 0, {15, 12, 0, 12, 110, 10}},
        {"repeat-y column", 100, 0, true, 142, 0, {85, 5, 85, 0, 20, 70}},
        {"negative no-repeat shows the visible part", -15, -8, false, 143, 0, {-10, -3, 0, 0, 10, 7}},
        {"shifted fragment", 0, 0, false, 143, 12, {-7, 5, 0, 5, 13, 10}},
        {"bottom right", 100, 100, true, 143, 0, {85, 55, 85, 55, 20, 10}},
    };
    for (const Case& c : cases) {
        BackgroundProperties background;
        background.horizontal_position = static_cast<std::int16_t>(c.horizontal);
        background.vertical_position = c.vertical;
        // A percentage applies to the space left over beside the image: 50 gives 5 + (100 - 20) /
        // 2 = 45 across, and 100 gives 5 + 80 = 85, which puts the image against the far edge. A
        // length is simply added to the area's start.
        background.horizontal_is_percentage = background.vertical_is_percentage = c.percent ? 1 : 0;
        background.repeat = static_cast<std::int16_t>(c.repeat);
        // In order: the image's size, the positioning area's corner and size, the fragment shift,
        // and the box's size. The shift moves the image left: 5 - 12 = -7, so 13 of its 20 columns
        // remain visible.
        BackgroundTiles tiles = PlaceBackgroundImage(background, 20, 10, 5, 5, 100, 60, c.shift, 110, 70);
        EXPECT_EQ(tiles.image_x, c.expected.image_x) << c.name;
        EXPECT_EQ(tiles.image_y, c.expected.image_y) << c.name;
        EXPECT_EQ(tiles.x, c.expected.x) << c.name;
        EXPECT_EQ(tiles.y, c.expected.y) << c.name;
        EXPECT_EQ(tiles.width, c.expected.width) << c.name;
        EXPECT_EQ(tiles.height, c.expected.height) << c.name;
    }
}

// A documents side that knows one 20 x 10 image and records the calls.
class OneImagePort : public BackgroundImagePort {
public:
    bool ShowsImages(LayoutDocument*) override { return shows; }
    // Every address is answered with the same image. Its size is known even when it is not
    // drawable, so the placement can be worked out in both cases.
    bool FindImage(LayoutDocument*, MarkupElement*, const char16_t*, BackgroundImage& image) override {
        image.size_known = true;
        image.width = 20;
        image.height = 10;
        image.drawable = drawable;
        return true;
    }
    void SetImagePaintedArea(LayoutDocument*, MarkupElement*, const char16_t*, int x, int y, int width,
                             int height) override {
        areas.push_back({x, y, width, height});
    }
    void MarkFixedBackground(LayoutDocument*) override { ++fixed; }
    void DrawTiled(LayoutDocument*, MarkupElement*, const char16_t*, DrawingDevice*, int x, int y, int width,
                   int height, int origin_x, int origin_y, int) override {
        // The origin comes last, so indexes 4 and 5 of a record are where the tiling starts.
        draws.push_back({x, y, width, height, origin_x, origin_y});
    }

    // shows and drawable are switches that the test turns between paints; the other three record
    // what the painter asked for.
    bool shows = true;
    bool drawable = true;
    int fixed = 0;
    std::vector<std::vector<int>> areas;
    std::vector<std::vector<int>> draws;
};

TEST_F(BoxDecorationsTest, BackgroundImagesGoThroughTheDocumentsSide) {
    MakeDevice(200, 120);
    OneImagePort port;
    SetBackgroundImagePort(&port);
    BackgroundProperties background;
    background.horizontal_position = 50;
    background.vertical_position = 50;
    background.horizontal_is_percentage = background.vertical_is_percentage = 1;
    background.repeat = 143;
    BorderProperties border = UniformBorder(5, kBorderSolid, kNavy);
    BoxDecorations d;
    d.image = u"tile.png";
    // With a border of 5 on each side, the 110 by 70 box leaves a 100 by 60 padding box, in which
    // the image is centred.
    d.width = 110;
    d.height = 70;
    d.area_width = 110;
    d.area_height = 70;
    d.border = &border;
    d.background = &background;
    // Centred in the padding box: (5 + (100 - 20) / 2, 5 + (60 - 10) / 2).
    Paint([&](DrawingDevice* device) { PaintAt(device, 30, 20, d); });
    ASSERT_EQ(port.draws.size(), 1u);
    // The drawing call counts from the box's corner, while the painted area below includes the
    // view offset of (30, 20): 30 + 45 = 75 and 20 + 30 = 50.
    EXPECT_EQ(port.draws[0], (std::vector<int>{45, 30, 20, 10, 45, 30}));
    EXPECT_EQ(port.areas[0], (std::vector<int>{75, 50, 20, 10}));

    // Not drawable yet: the area is still registered for its repaint.
    port.draws.clear();
    port.areas.clear();
    port.drawable = false;
    Paint([&](DrawingDevice* device) { PaintAt(device, 0, 0, d); });
    EXPECT_TRUE(port.draws.empty());
    EXPECT_EQ(port.areas.size(), 1u);

    // A fixed background is placed against the view and marks the document.
    port.drawable = true;
    port.draws.clear();
    background.attachment = 3;
    Paint([&](DrawingDevice* device) { PaintAt(device, 30, 20, d); });
    // Just this one paint is counted, so the two before it, without the fixed attachment, did not
    // mark the document.
    EXPECT_EQ(port.fixed, 1);
    ASSERT_EQ(port.draws.size(), 1u);
    // Centred in the view's width of 200, the image starts at 90. The box itself is at 30, so
    // counted from the box that is 60.
    EXPECT_EQ(port.draws[0][4], -30 + (200 - 20) / 2);

    // Images switched off: nothing asked.
    port.shows = false;
    port.draws.clear();
    Paint([&](DrawingDevice* device) { PaintAt(device, 0, 0, d); });
    EXPECT_TRUE(port.draws.empty());
    // The port is a local variable, so it must be taken out before the test ends, or later
    // painting would reach a dead object.
    SetBackgroundImagePort(nullptr);
}

// An INPUT with only a background colour paints nothing here: its widget
// paints itself.
TEST_F(BoxDecorationsTest, InputWithColourOnlyPaintsNothing) {
    MakeDevice(40, 40);
    MarkupElement* input = Make(kTagInput);
    BackgroundProperties background;
    host::Surface surface = Paint([&](DrawingDevice* device) {
        BoxDecorations d;
        d.element = input;
        d.color = kNavy;
        d.width = 20;
        d.height = 20;
        d.background = &background;
        PaintAt(device, 10, 10, d);
    });
    // The pixel lies inside the 20 by 20 box at (10, 10), so a painted background would have made
    // it navy.
    EXPECT_EQ(surface.GetPixel(15, 15), 0xFFFFFFu);
}

// The root element paints the canvas over the whole view in its colour; a
// block paints its own background and borders at the device origin.
TEST_F(BoxDecorationsTest, FlowBoxesPaintTheirBackgroundAndTheRootTheCanvas) {
    MakeDevice(120, 80);
    MarkupElement* html = Make(kTagHtml);
    MarkupElement* body = Make(kTagBody, html);
    // This container gets no width or height, yet the canvas has to fill all 120 by 80 pixels: its
    // size comes from the view, not from the box.
    auto* html_content = new (std::nothrow) BlockContainer(nullptr);
    auto* html_box = new (std::nothrow) BlockBox(html, html_content);
    html->SetLayoutBox(html_box);
    BlockBox* body_box = BodyBox(body);
    CascadeEntry html_level;
    html_level.element = html;
    html_level.properties.Reset(nullptr, nullptr);
    html_level.properties.background.color = kPaleBlue;
    CascadeEntry body_level;
    body_level.element = body;
    body_level.properties.Reset(nullptr, nullptr);
    body_level.properties.background.color = kNavy;
    // 0x5000000 stands for a border colour that was not set; the painter then takes the level's
    // colour, orange here.
    body_level.properties.border = UniformBorder(2, kBorderSolid, 0x5000000);
    body_level.properties.color = kOrange;
    host::Surface surface = Paint([&](DrawingDevice* device) {
        // The canvas has to be painted first, since it covers the whole view and would hide BODY.
        html_box->PaintBackground(&html_level, nullptr, device);
        device->SetViewOffset(20, 10);
        body_box->PaintBackground(&body_level, nullptr, device);
        device->SetViewOffset(0, 0);
    });
    EXPECT_EQ(surface.GetPixel(0, 0), Rgb(kPaleBlue)) << "the canvas";
    EXPECT_EQ(surface.GetPixel(119, 79), Rgb(kPaleBlue));
    EXPECT_EQ(surface.GetPixel(20, 10), Rgb(kOrange)) << "an unset border colour is the element's colour";
    EXPECT_EQ(surface.GetPixel(40, 25), Rgb(kNavy));
    // BODY's 50 by 30 box at (20, 10) ends with pixel (69, 39), which is still border; the next
    // pixel on the diagonal shows the canvas again.
    EXPECT_EQ(surface.GetPixel(69, 39), Rgb(kOrange));
    EXPECT_EQ(surface.GetPixel(70, 40), Rgb(kPaleBlue));
}

// The canvas that took over BODY's navy paints it over the whole view;
// BODY then paints only its border, not the background it gave away.
TEST_F(BoxDecorationsTest, TheCanvasTakesOverTheBodysBackground) {
    MakeDevice(120, 80);
    MarkupElement* root = Make(kElementRoot);
    MarkupElement* html = Make(kTagHtml, root);
    MarkupElement* body = Make(kTagBody, html);
    // The root's content is a ViewportContainer because that is what holds the canvas background.
    auto* viewport = new (std::nothrow) ViewportContainer(nullptr);
    auto* root_box = new (std::nothrow) BlockBox(root, viewport);
    root->SetLayoutBox(root_box);
    BlockBox* body_box = BodyBox(body);
    BackgroundProperties navy;
    navy.color = kNavy;
    navy.image = u"sky.png";
    // The second argument is true for a background that came from BODY; the test with HTML's
    // background passes false.
    ASSERT_TRUE(viewport->TakeCanvasBackground(navy, true));
    navy.image = nullptr;
    EXPECT_NE(viewport->GetCanvasBackground()->image, nullptr) << "the canvas keeps a copy of the image text";
    CascadeEntry root_level;
    root_level.element = root;
    root_level.properties.Reset(nullptr, nullptr);
    CascadeEntry body_level;
    body_level.element = body;
    body_level.properties.Reset(nullptr, nullptr);
    // A colour other than the canvas's navy, so that a background painted by BODY would show at
    // (40, 25).
    body_level.properties.background.color = kPaleBlue;
    body_level.properties.border = UniformBorder(2, kBorderSolid, kOrange);
    host::Surface surface = Paint([&](DrawingDevice* device) {
        // The root's level has no colour set, so the navy can only come from the background the
        // viewport took over.
        root_box->PaintBackground(&root_level, nullptr, device);
        device->SetViewOffset(20, 10);
        body_box->PaintBackground(&body_level, nullptr, device);
        device->SetViewOffset(0, 0);
    });
    EXPECT_EQ(surface.GetPixel(0, 0), Rgb(kNavy)) << "the canvas";
    EXPECT_EQ(surface.GetPixel(119, 79), Rgb(kNavy));
    EXPECT_EQ(surface.GetPixel(20, 10), Rgb(kOrange)) << "BODY's border";
    EXPECT_EQ(surface.GetPixel(40, 25), Rgb(kNavy)) << "no background of BODY's own";
}

// HTML below the root gives its background to the canvas and paints only
// its border (it painted nothing, so a border on the page's root element
// never showed).
TEST_F(BoxDecorationsTest, HtmlPaintsItsBorderAndNotTheBackgroundTheCanvasTook) {
    MakeDevice(120, 80);
    MarkupElement* root = Make(kElementRoot);
    MarkupElement* html = Make(kTagHtml, root);
    auto* viewport = new (std::nothrow) ViewportContainer(nullptr);
    auto* root_box = new (std::nothrow) BlockBox(root, viewport);
    root->SetLayoutBox(root_box);
    auto* html_content = new (std::nothrow) BlockContainer(nullptr);
    html_content->SetUsedWidth(60);
    html_content->AddHeight(40);
    auto* html_box = new (std::nothrow) BlockBox(html, html_content);
    html->SetLayoutBox(html_box);
    BackgroundProperties navy;
    navy.color = kNavy;
    ASSERT_TRUE(viewport->TakeCanvasBackground(navy, false));
    CascadeEntry root_level;
    root_level.element = root;
    root_level.properties.Reset(nullptr, nullptr);
    CascadeEntry html_level;
    html_level.element = html;
    html_level.properties.Reset(nullptr, nullptr);
    // Differs from the canvas's navy, so that pixel (30, 20) tells whether HTML painted its own
    // background.
    html_level.properties.background.color = kPaleYellow;
    html_level.properties.border = UniformBorder(10, kBorderSolid, kOrange);
    host::Surface surface = Paint([&](DrawingDevice* device) {
        root_box->PaintBackground(&root_level, nullptr, device);
        device->SetViewOffset(20, 10);
        html_box->PaintBackground(&html_level, nullptr, device);
        device->SetViewOffset(0, 0);
    });
    EXPECT_EQ(surface.GetPixel(0, 0), Rgb(kNavy)) << "the canvas";
    EXPECT_EQ(surface.GetPixel(20, 10), Rgb(kOrange)) << "HTML's border";
    EXPECT_EQ(surface.GetPixel(29, 19), Rgb(kOrange));
    // HTML is 60 by 40 at (20, 10), so its last pixel is (79, 49). The border of 10 covers up to
    // (29, 19) at the top left, and the inside starts at (30, 20).
    EXPECT_EQ(surface.GetPixel(79, 49), Rgb(kOrange));
    EXPECT_EQ(surface.GetPixel(30, 20), Rgb(kNavy)) << "no background of HTML's own";
    EXPECT_EQ(surface.GetPixel(80, 50), Rgb(kNavy));
}

}  // namespace
}  // namespace velka
