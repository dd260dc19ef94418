/*
 * Checks how a layout mode reaches the code that lays out a document: through the settings a
 * LayoutContext takes from its document, through the table of mode preferences, and through the
 * rules that hide, keep or replace images. A stub document with public fields stands in for the
 * real one, so a test sets fields first and then builds a context or asks for an image verdict.
 * The image tests also build small element trees through the cascade fixture. Several checks in
 * the first test reuse one document, so a field set for an earlier context still holds for the
 * later ones unless it is set again.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "cascade_fixture.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "style/context/layout_context.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_document.h"

namespace velka {
namespace {

// A document of a layout mode whose images have known sizes or none.
class ModeDocument : public LayoutDocument {
public:
    // Contexts built from this stub get no device, no table header flag and default root facts, so
    // differences between the tested contexts come from the fields below.
    DrawingDevice* GetDrawingDevice() override { return nullptr; }
    DocumentTree* GetDocumentTree() override { return tree; }
    int GetLayoutMode() override { return mode; }
    bool SuspendsSmallScreenRules() override { return suspended; }
    bool HasWindowPassFlag() override { return window_flag; }
    bool HasTableHeaderFlag() override { return false; }
    TextSelection* GetTextSelection() override { return selection; }
    StyleDocumentFacts& GetStyleFacts() override { return facts; }
    CascadeRootFacts GetRootFacts() override { return {}; }
    int GetMediaType() override { return 2; }
    void ElementLayoutDropped(MarkupElement*, bool) override {}
    void SetBlinkFlag() override {}
    // Both sizes are written in every case, but the width alone decides the answer: with
    // real_width 0 the image counts as not decoded, whatever real_height holds.
    bool GetKnownImageSize(const MarkupElement*, int& width, int& height) override {
        width = real_width;
        height = real_height;
        return real_width > 0;
    }
    DocumentTree* tree = nullptr;
    int mode = 1;
    bool suspended = false;
    bool window_flag = false;
    TextSelection* selection = nullptr;
    int real_width = 0;
    int real_height = 0;
    StyleDocumentFacts facts;
};

class FixedSelection : public TextSelection {
public:
    explicit FixedSelection(bool empty) : empty_(empty) {}
    bool IsEmpty() const override { return empty_; }

private:
    bool empty_;
};

TEST(LayoutContextTest, ADocumentGivesItsModeSettings) {
    // A context must also work without a document; it then has the normal pass and the table text
    // setting 2, the value that modes 0 and 3 give below.
    LayoutContext empty(nullptr);
    EXPECT_EQ(empty.pass_mode, kPassNormal);
    EXPECT_EQ(empty.table_text, 2);
    EXPECT_EQ(empty.device, nullptr);

    DocumentTree tree;
    ModeDocument document;
    document.tree = &tree;
    document.mode = 3;  // "RM3": tcs 0, ttt 2, tfc 1, tcn 1 by default
    // The selection counts only because it reports itself as not empty; the context then hands on
    // the same pointer, so the selection object has to outlive the context.
    FixedSelection selected(false);
    document.selection = &selected;
    LayoutContext context(&document);
    EXPECT_EQ(context.tree, &tree);
    EXPECT_EQ(context.pass_mode, kPassNormal);
    EXPECT_EQ(context.selection, &selected);
    EXPECT_EQ(context.table_sizing, 0);
    EXPECT_EQ(context.table_text, 2);
    EXPECT_TRUE(context.fit_columns);
    EXPECT_TRUE(context.column_nowrap);
    EXPECT_TRUE(context.table_headers);

    document.mode = 1;  // "RM1": tcs 2, ttt 1
    FixedSelection nothing(true);
    document.selection = &nothing;
    // Suspending the small screen rules changes the pass mode but not the table settings: sizing 2
    // and text 1 still come from mode 1.
    document.suspended = true;
    LayoutContext small(&document);
    EXPECT_EQ(small.pass_mode, kPassSmallScreenSuspended);
    EXPECT_EQ(small.selection, nullptr) << "an empty selection counts as none";
    EXPECT_EQ(small.table_sizing, 2);
    EXPECT_EQ(small.table_text, 1);

    EXPECT_EQ(small.PageMode(), kPageModeContinuous);
    // The suspended flag is still true here, so the paged result also shows that the window flag
    // takes precedence over it.
    document.window_flag = true;
    LayoutContext paged(&document);
    EXPECT_EQ(paged.pass_mode, kPassPaged);
    EXPECT_EQ(paged.PageMode(), kPageModeFirstPass);
    // PageMode answers from the context's own window_flag, so code that moves to the break pass
    // changes the context and not the document.
    paged.window_flag = kPageModeBreakPass;
    EXPECT_EQ(paged.PageMode(), kPageModeBreakPass);
    int top = 0;
    int height = 0;
    // The stub overrides none of the page calls, so these answers are the defaults of
    // LayoutDocument: no page can be opened or made current, and a range from 0 to 10 is reported
    // as not fitting.
    EXPECT_FALSE(document.GetCurrentPage(top, height)) << "a document without pages has no page open";
    EXPECT_FALSE(document.MakePageCurrentAt(0));
    EXPECT_FALSE(document.OpenNextPage(100));
    EXPECT_EQ(document.DoesNotFitOnPage(0, 10), 1);
    // Mode 0 gives the table values of normal layout although the suspended flag was never reset.
    document.mode = 0;
    document.window_flag = false;
    LayoutContext normal(&document);
    EXPECT_EQ(normal.table_sizing, 0);
    EXPECT_EQ(normal.table_text, 2);
    EXPECT_FALSE(normal.fit_columns);
}

TEST(LayoutContextTest, AModeKeyFindsTheRowOfItsName) {
    struct Case {
        RenderingModeKey key;
        const char* name;
    };
    const Case cases[] = {
        {kModeFxf, "fxf"}, {kModeFsm, "fsm"}, {kModeFme, "fme"}, {kModeFla, "fla"}, {kModeFxl, "fxl"},
        {kModeFxx, "fxx"}, {kModeTcs, "tcs"}, {kModeTtt, "ttt"}, {kModeTfc, "tfc"}, {kModeTir, "tir"},
        {kModeTfw, "tfw"}, {kModeTbc, "tbc"}, {kModeTtm, "ttm"}, {kModeIsi, "isi"}, {kModeIro, "iro"},
        {kModeIrl, "irl"}, {kModeIua, "iua"}, {kModeIfs, "ifs"}, {kModeImw, "imw"}, {kModeIfl, "ifl"},
        {kModeIda, "ida"}, {kModeIsb, "isb"}, {kModeTsh, "tsh"}, {kModeThn, "thn"}, {kModeTcn, "tcn"},
        {kModeTcc, "tcc"}, {kModeTcl, "tcl"}, {kModeTcd, "tcd"}, {kModeShb, "shb"}, {kModeAif, "aif"},
        {kModeMcs, "mcs"}, {kModeMas, "mas"}, {kModeMds, "mds"}, {kModeMls, "mls"}, {kModeMrm, "mrm"},
        {kModeMfp, "mfp"}, {kModeMap, "map"}, {kModeRfu, "rfu"}, {kModeFuf, "fuf"},
    };
    // A key added to the enumeration makes this fail until it gets a case here. It is an assertion
    // that ends the test, because the loop would otherwise pass without having looked at the new
    // key.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kRenderingModeKeyCount));
    for (const Case& c : cases) {
        // The key is used directly as the row index, so the order of the enumeration and the order
        // of the table have to agree; a row inserted in only one of them shifts the names and
        // fails here.
        EXPECT_STREQ(kRenderingModeTable[c.key].key, c.name);
        // Without a preference store each mode answers its default.
        for (int mode = 0; mode < kRenderingModeCount; ++mode)
            EXPECT_EQ(RenderingModePref(mode, c.key), kRenderingModeTable[c.key].defaults[mode]) << c.name;
    }
    // Modes on both sides of the valid range answer 0 instead of indexing past the defaults. The
    // 800 for mode 3 shows that this 0 is not simply what the key gives everywhere.
    EXPECT_EQ(RenderingModePref(-1, kModeMcs), 0) << "no mode";
    EXPECT_EQ(RenderingModePref(kRenderingModeCount, kModeMcs), 0);
    EXPECT_EQ(RenderingModePref(3, kModeMcs), 800);
}

class ImageRuleTest : public CascadeFixture {
protected:
    // An IMG with the given WIDTH, HEIGHT (0: none) and ALT, inside an A when
    // linked.
    MarkupElement* Image(int width, int height, bool alt, bool linked) {
        MarkupElement* parent = linked ? Make(kTagA) : nullptr;
        MarkupElement* img = Make(kTagImg, parent);
        // A size of 0 leaves the attribute off altogether, which is how a case describes an image
        // whose markup states no size.
        if (width) {
            EXPECT_EQ(img->SetAttr(kAttrWidth, kValueNumber, width, false, 0, false), 0);
        }
        if (height) {
            EXPECT_EQ(img->SetAttr(kAttrHeight, kValueNumber, height, false, 0, false), 0);
        }
        if (alt) {
            // Text values travel through the integer parameter as a pointer, so it has to point to
            // null-terminated UTF-16 text; a literal also lives long enough for any use.
            EXPECT_EQ(img->SetAttr(kAttrAlt, kValueText, reinterpret_cast<std::intptr_t>(u"alt"), false, 0, false), 0);
        }
        return img;
    }
};

TEST_F(ImageRuleTest, SmallLargeAndAltImagesInTheSmallScreenModes) {
    struct Case {
        int mode;  // layout mode; RM1 has iro 1, irl 1, iua 1; RM2 iro 2
        int width, height;
        bool alt, linked;
        int real_width, real_height;
        int expected;
    };
    // Rows are chosen in pairs that differ in one respect. In mode 1, 800x700 is hidden and
    // 800x500 is kept, so the height decides; 1x1 is hidden alone but kept inside a link; 20x10 in
    // mode 2 is kept or hidden by its ALT alone.
    const Case cases[] = {
        {1, 1, 1, false, false, 0, 0, kImageHidden},
        {1, 1, 1, false, true, 0, 0, kImageKept},             // a spacer inside a link stays
        {1, 800, 700, false, false, 0, 0, kImageHidden},      // too large
        {1, 800, 500, false, false, 0, 0, kImageKept},
        {1, 0, 0, false, false, 700, 650, kImageHidden},      // too large once decoded
        {1, 30, 0, true, false, 0, 0, kImageShownAsAltText},
        {1, 30, 60, false, false, 0, 0, kImageKept},          // small but without ALT
        {1, 0, 0, false, false, 20, 40, kImageHidden},        // small once decoded
        {1, 50, 8, false, false, 0, 0, kImageHidden},         // a thin strip is small
        {2, 20, 10, true, false, 0, 0, kImageKept},           // kept small for its ALT
        {2, 20, 10, false, false, 0, 0, kImageHidden},
        {3, 1, 1, false, false, 0, 0, kImageKept},            // RM3 has no image rules
        {0, 1, 1, false, false, 0, 0, kImageKept},            // normal layout keeps every image
    };
    // Each case gets its own document and its own element, so nothing that applying the defaults
    // leaves on an element can affect the next case.
    for (const Case& c : cases) {
        ModeDocument document;
        document.mode = c.mode;
        document.real_width = c.real_width;
        document.real_height = c.real_height;
        MarkupElement* img = Image(c.width, c.height, c.alt, c.linked);
        EXPECT_EQ(ApplyLayoutModeDefaults(img, &document), c.expected)
            << "mode " << c.mode << " " << c.width << "x" << c.height << " real " << c.real_width << "x"
            << c.real_height;
    }
    // The mode stays at its initial 1, where the first case above hides the same unlinked 1x1
    // image; only the suspension makes the difference.
    ModeDocument suspended;
    suspended.suspended = true;
    EXPECT_EQ(ApplyLayoutModeDefaults(Image(1, 1, false, false), &suspended), kImageKept);
}

}  // namespace
}  // namespace velka
