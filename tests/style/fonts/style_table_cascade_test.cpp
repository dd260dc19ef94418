#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../cascade_fixture.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "fixed_faces_factory.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/style_font_queries.h"
#include "style/fonts/style_table.h"

namespace velka {
namespace {

// The cascade of style texts with the program's own style table installed:
// family names, HTML size steps and default element styles come from it.
class StyleTableCascadeTest : public CascadeFixture {
protected:
    void SetUp() override {
        CascadeFixture::SetUp();
        GlobalPlatformFactory = &factory_;
        styles_.reset(StyleTable::Create());
        ASSERT_TRUE(styles_);
        styles_->SetGenericFamily(u"serif", u"DejaVu Serif");
        styles_->SetGenericFamily(u"sans-serif", u"DejaVu Sans");
        styles_->SetGenericFamily(u"monospace", u"DejaVu Sans Mono");
        root_.font_number = 0;
        root_.font_size = 16;
        root_.visible_width = 240;
        document_root_ = Make(kElementRoot);
    }
    void TearDown() override {
        styles_.reset();
        GlobalPlatformFactory = nullptr;
        CascadeFixture::TearDown();
    }

    MarkupElement* Add(int type, MarkupElement* parent, const std::u16string& style = u"") {
        MarkupElement* element = Make(type, parent ? parent : document_root_);
        if (!style.empty()) SetStyle(element, style);
        return element;
    }

    CascadedProps Compute(MarkupElement* element) { return ComputeBelow(element, document_root_, root_); }

    // Stores a default style for the type: six spacings, bold, and a font
    // of the size (none for 0).
    void SetDefaultStyle(int type, const int (&spacing)[6], int bold, int size) {
        FontDescription description = kDefaultFontDescription;
        description.size = size;
        ASSERT_EQ(styles_->SetElementStyle(
                      type, ElementStyle::Create(spacing, 0, bold, size ? &description : nullptr, -1, 0, 0, 0)),
                  0);
    }

    FixedFacesFactory factory_;
    std::unique_ptr<StyleTable> styles_;
    CascadeRootFacts root_;
    MarkupElement* document_root_ = nullptr;
};

TEST_F(StyleTableCascadeTest, TheTableAnswersTheCascadeWhileItLives) {
    EXPECT_NE(GlobalStyleFontQueries, nullptr);
    styles_.reset();
    EXPECT_EQ(GlobalStyleFontQueries, nullptr) << "a deleted table answers nothing";
}

TEST_F(StyleTableCascadeTest, FamilyNamesChooseTheirFaces) {
    // Generic families and face names resolve through the table; a family
    // of no face keeps the inherited one, as does an element without a
    // family of its own.
    MarkupElement* div = Add(kTagDiv, nullptr, u"font-family: serif");
    struct Case {
        const char16_t* style;
        int font_number;
    };
    const Case cases[] = {
        {u"font-family: monospace", 2},
        {u"font-family: 'DejaVu Sans'", 0},
        {u"font-family: Nowhere, dejavu serif", 1},
        {u"font-family: Nowhere", 1},
        {u"color: red", 1},
        {u"font: 12px sans-serif", 0},
    };
    EXPECT_EQ(Compute(div).font_number, 1);
    for (const Case& c : cases) {
        MarkupElement* span = Add(kTagSpan, div, c.style);
        EXPECT_EQ(Compute(span).font_number, c.font_number) << std::string(c.style, c.style + 20);
    }
}

TEST_F(StyleTableCascadeTest, FontSizesInheritAndScaleThroughThreeLevels) {
    // A P without a size of its own has its parent's 16 pixels, also with
    // a family of its own and a default style for P (margins, no font);
    // em sizes multiply through the levels.
    SetDefaultStyle(0, {0, 0, 0, 0, 0, 0}, 0, 16);
    SetDefaultStyle(kTagP, {0, 0, 0, 0, 18, 18}, 0, 0);
    MarkupElement* div = Add(kTagDiv, nullptr, u"font-size: 16px");
    MarkupElement* plain = Add(kTagP, div);
    MarkupElement* family = Add(kTagP, div, u"font-family: monospace");
    MarkupElement* big = Add(kTagSpan, plain, u"font-size: 1.5em");
    MarkupElement* half = Add(kTagSpan, big, u"font-size: 50%");
    MarkupElement* inner = Add(kTagSpan, half, u"font-size: 2em");
    EXPECT_EQ(Compute(plain).font_size, 16);
    EXPECT_EQ(Compute(family).font_size, 16);
    EXPECT_EQ(Compute(big).font_size, 24);
    EXPECT_EQ(Compute(half).font_size, 12);
    EXPECT_EQ(Compute(inner).font_size, 24);
    EXPECT_EQ(Compute(Add(kTagSpan, inner)).font_size, 24) << "inherited from the third level";
}

TEST_F(StyleTableCascadeTest, SizeStepsAndDefaultStylesComeFromTheTable) {
    // The HTML size steps count from the default style's 16 pixels: FONT
    // SIZE=5 is 24, SMALL one step below 16 is 13, and the keyword
    // "x-large" (step 5 in standards mode) 24. P takes the margins of its
    // default style: the first two spacings left and right, the last two
    // top and bottom.
    tree_.SetStandardsMode(true);
    SetDefaultStyle(0, {0, 0, 0, 0, 0, 0}, 0, 16);
    SetDefaultStyle(kTagP, {5, 7, 0, 0, 18, 20}, 0, 0);
    MarkupElement* body = Add(kTagDiv, nullptr, u"font-size: 16px");
    MarkupElement* font = Add(kTagFont, body);
    ASSERT_EQ(font->SetAttr(kAttrSize, kValueNumber, 5, false, 0, false), 0);
    EXPECT_EQ(Compute(font).font_size, 24);
    EXPECT_EQ(Compute(Add(kTagSmall, body)).font_size, 13);
    EXPECT_EQ(Compute(Add(kTagSpan, body, u"font-size: x-large")).font_size, 24);
    CascadedProps p = Compute(Add(kTagP, body));
    EXPECT_EQ(p.margin_left, 5);
    EXPECT_EQ(p.margin_right, 7);
    EXPECT_EQ(p.margin_top, 18);
    EXPECT_EQ(p.margin_bottom, 20);
    EXPECT_EQ(p.font_size, 16);

    // A BUTTON takes the font of the table's extra look 3.
    FontDescription bold = kDefaultFontDescription;
    bold.size = 11;
    styles_->SetExtraStyle(3, ElementStyle::Create({0, 0, 0, 0, 0, 0}, 1, 1, &bold, -1, 0, 0, 0));
    CascadedProps button = Compute(Add(kTagButton, body));
    EXPECT_EQ(button.font_size, 11);
    EXPECT_EQ(button.font_weight, 7);
    EXPECT_EQ(button.font_style, 2);
    EXPECT_EQ(Compute(Add(kTagTextarea, body)).font_size, 16) << "an empty extra slot has no font";
}

}  // namespace
}  // namespace velka
