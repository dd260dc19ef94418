/*
 * Checks how list items are numbered and how large their markers become. Each call to Item makes
 * an LI under one shared OL, gives it a cascade level that points at the OL's container, and
 * returns the marker NumberListItem fills in. The running count lives in that container's layout
 * state, so the order of the Item calls within a test matters. Tests vary the outcome through the
 * context's document and tree, the image_ field and the global image port.
 */
#include <gtest/gtest.h>

#include "core/containers/list_head.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "layout/lists/list_item_numbering.h"
#include "layout/paint/box_decorations.h"
#include "layout_fixture.h"
#include "test_document.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// The images of list markers: every image is 8 by 6.
class SmallImages : public BackgroundImagePort {
public:
    bool ShowsImages(LayoutDocument*) override { return true; }
    bool FindImage(LayoutDocument*, MarkupElement*, const char16_t*, BackgroundImage& image) override {
        // The width and height are filled in even when known is false, so a caller that ignored
        // size_known would get 6 as the height and fail the last check of MarkerImages.
        image.size_known = known;
        image.width = 8;
        image.height = 6;
        return true;
    }
    void SetImagePaintedArea(LayoutDocument*, MarkupElement*, const char16_t*, int, int, int, int) override {}
    void MarkFixedBackground(LayoutDocument*) override {}
    void DrawTiled(LayoutDocument*, MarkupElement*, const char16_t*, DrawingDevice*, int, int, int, int, int, int,
                   int) override {}
    bool known = true;
};

// An OL container with its line-building state, and LI levels below it.
class ListItemNumberingTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        list_ = Make(kTagOl);
        container_ = new (std::nothrow) BlockContainer(nullptr);
        // Ownership runs from the element to the box to the container, so the base TearDown frees
        // all three and container_ is only borrowed.
        list_->SetLayoutBox(new (std::nothrow) PlainBox(list_, container_));
        // The counter is read through GetState, so the state has to be taken before the first item
        // is numbered.
        ASSERT_TRUE(container_->TakeLayoutState());
        list_level_ = AllocateCascadeEntry();
        list_level_->AppendTo(&chain_);
        list_level_->element = list_;
    }
    void TearDown() override {
        // The levels point at the elements and the container, so they go before the base class
        // frees those.
        chain_.DeleteAll();
        // MarkerImages registers an object from its own stack, which is gone by now; the global
        // must not keep pointing at it.
        SetBackgroundImagePort(nullptr);
        LayoutFixture::TearDown();
    }
    // Numbers a new LI of the list-style type, with VALUE when not 0.
    ListItemMarker Item(int style, int value = 0, int position = 0) {
        MarkupElement* item = Make(kTagLi, list_);
        // With 0 the attribute is left out and the item counts on from the one before.
        if (value) {
            EXPECT_EQ(item->SetAttr(kAttrValue, kValueNumber, value, false, 0, false), 0);
        }
        CascadeEntry* level = AllocateCascadeEntry();
        level->AppendTo(&chain_);
        level->element = item;
        level->container = container_;
        level->properties.Reset(nullptr, nullptr);
        level->properties.list_style_type = static_cast<std::int16_t>(style);
        level->properties.list_style_position = static_cast<std::int16_t>(position);
        level->properties.list_style_image = image_;
        level->properties.padding_left = 4;
        level->properties.font_size = 30;
        level->properties.font_ascent = 14;
        level->properties.font_descent = 4;
        level->properties.line_height = 20000;
        ListItemMarker marker;
        NumberListItem(item, level, &context_, marker);
        return marker;
    }

    ListHead chain_;
    MarkupElement* list_ = nullptr;
    BlockContainer* container_ = nullptr;
    CascadeEntry* list_level_ = nullptr;
    TestDocument document_;
    LayoutContext context_{nullptr};
    const char16_t* image_ = nullptr;
};

// The value 2000000000 is cut to 0x3fffffff, both in the marker and in the counter. That leaves
// the top two bits of the word free, and the same word also carries the image flags.
TEST_F(ListItemNumberingTest, ItemsCountOnFromTheirValue) {
    EXPECT_EQ(Item(kCssKeywordDecimal).ordinal_word, 1u);
    EXPECT_EQ(Item(kCssKeywordDecimal, 5).ordinal_word, 5u);
    EXPECT_EQ(Item(kCssKeywordDecimal).ordinal_word, 6u);
    EXPECT_EQ(Item(kCssKeywordDecimal, 2000000000).ordinal_word, 0x3fffffffu);
    EXPECT_EQ(container_->GetState()->list_counter_start, 0x3fffffff);
}

TEST_F(ListItemNumberingTest, MarkerSizes) {
    ListItemMarker disc = Item(kCssKeywordDisc);
    EXPECT_EQ(disc.width, 15 + 4) << "an outside marker grows by the left padding";
    EXPECT_EQ(disc.height, 15);
    // An inside marker has its width negated and gets no padding: -15 where the outside disc has
    // 19.
    ListItemMarker inside = Item(kCssKeywordSquare, 0, kCssKeywordInside);
    EXPECT_EQ(inside.width, -15);
    // Without a drawing device the marker text measures 0.
    ListItemMarker number = Item(kCssKeywordUpperRoman);
    EXPECT_EQ(number.width, 8 + 4);
    // Half of the spare line height plus the ascent: (20 - 18) / 2 + 14 is 15, with the 20 coming
    // from the line_height of 20000.
    EXPECT_EQ(number.height, (14 + 20 - 4) / 2);
    ListItemMarker none = Item(kCssKeywordNone);
    EXPECT_EQ(none.width, 4) << "other types leave the size as it was";
    EXPECT_EQ(none.height, 0);
}

TEST_F(ListItemNumberingTest, SmallScreenBulletsAreTenPixels) {
    context_.document = &document_;
    for (int mode : {1, 2}) {
        document_.mode = mode;
        ListItemMarker disc = Item(kCssKeywordDisc);
        EXPECT_EQ(disc.height, 10) << "mode " << mode;
        EXPECT_EQ(disc.width, 10 + 4) << "mode " << mode;
    }
    document_.mode = 3;
    EXPECT_EQ(Item(kCssKeywordCircle).height, 15);
}

// With the flag set, a bullet is a third of the font size plus 8, so 30 gives 18, and 22 wide with
// the padding. Without it the font size plays no part and the bullet is 15.
TEST_F(ListItemNumberingTest, TheTreesLayoutFlagSizesBulletsByTheFont) {
    DocumentTree tree;
    tree.SetLayoutFlag(true);
    context_.tree = &tree;
    ListItemMarker disc = Item(kCssKeywordDisc);
    EXPECT_EQ(disc.height, 30 / 3 + 8);
    EXPECT_EQ(disc.width, 30 / 3 + 8 + 4);
    context_.document = &document_;
    document_.mode = 2;
    EXPECT_EQ(Item(kCssKeywordBox).height, 10) << "small screens keep their ten pixels";
    document_.mode = 0;
    tree.SetLayoutFlag(false);
    EXPECT_EQ(Item(kCssKeywordSquare).height, 15);
}

TEST_F(ListItemNumberingTest, MarkerImages) {
    SmallImages images;
    image_ = u"dot.png";
    ListItemMarker missing = Item(kCssKeywordDisc);
    EXPECT_EQ(missing.ordinal_word, ListItemMarker::kHasImage | 1) << "no images known: the bullet size stays";
    EXPECT_EQ(missing.height, 15);
    // From here on the image size is known: the width 8 is raised to 15 before the padding is
    // added, but the height 6 is taken as it is.
    SetBackgroundImagePort(&images);
    ListItemMarker small = Item(kCssKeywordDisc);
    EXPECT_EQ(small.ordinal_word, ListItemMarker::kHasImage | ListItemMarker::kImageSizeKnown | 2);
    EXPECT_EQ(small.width, 15 + 4) << "at least 15 wide";
    EXPECT_EQ(small.height, 6);
    images.known = false;
    EXPECT_EQ(Item(kCssKeywordDisc).height, 15);
}

}  // namespace
}  // namespace velka
