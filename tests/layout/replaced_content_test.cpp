// The sizes of replaced content: images by their decoded size, their
// styles or their alternative text, inline frames by their styles or 300 x
// 150, the small-screen fitting by the line-fit hint, image-map scale
// factors, and what part of a partly decoded image is drawn where.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/prefs/preference_store.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/names/attr_keys.h"
#include "factory_layout_fixture.h"
#include "layout/content/image_content.h"
#include "layout/content/replaced_content.h"
#include "style/stack/element_layout_queries.h"
#include "test_document.h"

namespace velka {

namespace {

// A document whose every image has one decoded size (0 x 0 while unknown)
// with some of its rows decoded, that may have images switched off, that
// admits inline frames, and that notes each image drawing.
class ImagesDocument : public TestDocument {
public:
    using TestDocument::TestDocument;
    bool GetKnownImageSize(const MarkupElement*, int& width, int& height) override {
        width = image.width;
        height = image.height;
        return image.width > 0;
    }
    bool GetElementImage(const MarkupElement*, ElementImage& out) override {
        out = image;
        return has_image;
    }
    bool ShowsImages() override { return shows_images; }
    bool AdmitsInlineFrame(const MarkupElement*) override { return true; }
    int DrawElementImage(const MarkupElement*, DrawingDevice*, const PlatformRect& area, const PlatformRect& source,
                         const PlatformRect& destination) override {
        drawn.push_back({area, source, destination});
        return 0;
    }

    struct Drawing {
        PlatformRect area, source, destination;
    };
    ElementImage image;
    bool has_image = true;
    bool shows_images = true;
    std::vector<Drawing> drawn;
};

std::string Describe(const PlatformRect& rect) {
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

class ReplacedContentTest : public FactoryLayoutTest {
protected:
    // A paragraph with "aa ", the element of the type and style, " bb".
    MarkupElement* Paragraph(int type, const std::u16string& style, const char16_t* alt = nullptr) {
        root_ = Root();
        MarkupElement* p = Element(kTagP, root_, u"display:block");
        Text(p, u"aa ");
        MarkupElement* element = Element(type, p, u"display:inline;" + style);
        if (alt) {
            EXPECT_EQ(SetText(element, kAttrAlt, alt), 0);
        }
        Text(p, u" bb");
        return element;
    }
    static int SetText(MarkupElement* element, int key, const char16_t* text) {
        return element->SetAttr(key, kValueText, reinterpret_cast<std::intptr_t>(text), false, 0, false);
    }
    static int SetNumber(MarkupElement* element, int key, long value) {
        return element->SetAttr(key, kValueNumber, static_cast<std::intptr_t>(value), false, 0, false);
    }
    std::string LayOut(LayoutDocument* document, int width = 240) {
        document_ = document;
        std::string dump = LayoutAt(root_, width);
        document_ = nullptr;
        return dump;
    }
    static ReplacedContent* ContentOf(MarkupElement* element) {
        LayoutBox* box = element->GetLayoutBox();
        return box ? dynamic_cast<ReplacedContent*>(box->GetContent()) : nullptr;
    }

    MarkupElement* root_ = nullptr;
};

}  // namespace

// The text is DejaVu Sans Mono at 16 pixels: "abc" measures 30, "Image" 50,
// and the parent's font is 22 high with its internal leading.
TEST_F(ReplacedContentTest, ImagesTakeTheSizeOfTheirImageTheirStylesOrTheirText) {
    struct Case {
        const char* name;
        const char16_t* style;
        const char16_t* alt;
        int image_width, image_height;  // 0: the size is not known yet
        bool shows_images;
        int width, height;
        bool alt_shown;
    } cases[] = {
        {"decoded size", u"", u"abc", 200, 50, true, 200, 50, false},
        {"width keeps the ratio", u"width:100px", nullptr, 200, 50, true, 100, 25, false},
        {"height keeps the ratio", u"height:100px", nullptr, 200, 50, true, 400, 100, false},
        {"max-width keeps the ratio", u"max-width:100px", nullptr, 200, 50, true, 100, 25, false},
        {"min-height raises both", u"max-width:100px;min-height:50px", nullptr, 200, 50, true, 200, 50, false},
        {"min-height beside a width", u"width:100px;min-height:50px", nullptr, 200, 50, true, 100, 50, false},
        {"max-height lowers both", u"max-height:10px", nullptr, 200, 50, true, 40, 10, false},
        {"both styles", u"width:30px;height:12px", nullptr, 200, 50, true, 30, 12, false},
        {"borders and paddings", u"width:100px;border:2px solid;padding:1px", nullptr, 200, 50, true, 106, 31,
         false},
        // While the size is unknown the text stands in: 2 more than its
        // width by the font's height.
        {"ALT text while loading", u"", u"abc", 0, 0, true, 32, 22, true},
        {"no ALT while loading", u"", nullptr, 0, 0, true, 52, 22, true},
        {"empty ALT while loading", u"", u"", 0, 0, true, 1, 1, false},
        // A side set below 11 does not take the text; the other side is 20.
        {"8px wide with ALT", u"width:8px", u"abc", 0, 0, true, 8, 20, false},
        // Both sides set: the ALT text would show in that box should the
        // image fail, and is not shown below 11 pixels.
        {"styles, ALT", u"width:30px;height:12px", u"x", 0, 0, true, 30, 12, true},
        {"styles, no ALT", u"width:30px;height:12px", nullptr, 0, 0, true, 30, 12, false},
        {"styles, too low", u"width:30px;height:10px", u"x", 0, 0, true, 30, 10, false},
        // Images off: the text's size with the borders, the image unused.
        {"images off", u"border:1px solid", u"abc", 200, 50, false, 34, 24, true},
        {"images off, styles", u"width:100px;height:100px", u"abc", 200, 50, false, 32, 22, true},
    };
    for (const Case& c : cases) {
        MarkupElement* image = Paragraph(kTagImg, c.style, c.alt);
        ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
        document.image = {c.image_width, c.image_height, c.image_height, true};
        document.shows_images = c.shows_images;
        std::string dump = LayOut(&document);
        auto* content = dynamic_cast<ImageContent*>(ContentOf(image));
        ASSERT_TRUE(content) << c.name << "\n" << dump;
        EXPECT_EQ(content->GetWidth(), c.width) << c.name;
        EXPECT_EQ(content->GetHeight(), c.height) << c.name;
        EXPECT_EQ(content->ShowsAltText(), c.alt_shown) << c.name;
        // The image sits on the line between the words.
        if (60 + c.width <= 240) {
            EXPECT_NE(dump.find("line 0,0 " + std::to_string(60 + c.width) + "/240"), std::string::npos)
                << c.name << "\n" << dump;
        }
    }
}

// A percentage width counts from the room of the container the image
// stands in, not from the page: half of a paragraph 100 wide.
TEST_F(ReplacedContentTest, APercentageWidthCountsFromTheContainer) {
    MarkupElement* image = Paragraph(kTagImg, u"width:50%");
    SetStyle(image->ParentElement(), u"display:block;width:100px");
    ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
    document.image = {200, 50, 50, true};
    std::string dump = LayOut(&document);
    ASSERT_TRUE(ContentOf(image)) << dump;
    EXPECT_EQ(ContentOf(image)->GetWidth(), 50) << dump;
    EXPECT_EQ(ContentOf(image)->GetHeight(), 12) << dump;
}

// Narrow fit draws the page at 240 of the 480 it needs: on a small screen
// an image's own size of 200 x 50 shrinks by that scale to 100 x 25, and a
// height given in its style keeps the ratio of the scaled size. The
// desktop rendering does not scale.
TEST_F(ReplacedContentTest, UnderNarrowFitAnImageShrinksByThePageScale) {
    struct Case {
        int mode;
        const char16_t* style;
        int width, height;
    } cases[] = {
        {2, u"", 100, 25},
        {2, u"height:10px", 40, 10},
        {0, u"", 200, 50},
    };
    facts_.narrow_fit_numerator = 240;
    facts_.narrow_fit_denominator = 480;
    for (const Case& c : cases) {
        MarkupElement* image = Paragraph(kTagImg, c.style);
        ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
        document.mode = c.mode;
        document.image = {200, 50, 50, true};
        std::string dump = LayOut(&document);
        ASSERT_TRUE(ContentOf(image)) << dump;
        EXPECT_EQ(ContentOf(image)->GetWidth(), c.width) << c.mode << "\n" << dump;
        EXPECT_EQ(ContentOf(image)->GetHeight(), c.height) << c.mode << "\n" << dump;
    }
}

// Once the header gives the size, the next layout takes it.
TEST_F(ReplacedContentTest, AnImageLaidOutAgainTakesTheSizeItsHeaderGave) {
    MarkupElement* image = Paragraph(kTagImg, u"", u"abc");
    ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
    document.image = {};
    LayOut(&document);
    ASSERT_TRUE(ContentOf(image));
    EXPECT_EQ(ContentOf(image)->GetWidth(), 32);
    document.image = {60, 30, 0, false};
    image->MarkDirty(&tree_, true, true);
    document_ = &document;
    Relayout(root_);
    document_ = nullptr;
    EXPECT_EQ(ContentOf(image)->GetWidth(), 60);
    EXPECT_EQ(ContentOf(image)->GetHeight(), 30);
}

// A partly decoded image draws its decoded rows scaled into the same part
// of its box from the top; an image without rows or without a size shows
// its alternative text.
TEST_F(ReplacedContentTest, APartlyDecodedImageDrawsItsRowsIntoThatPartOfItsBox) {
    struct Case {
        const char* name;
        int image_width, image_height, decoded;
        PlatformRect box;
        bool drawn;
        PlatformRect source, destination;
    } cases[] = {
        {"40 of 100 rows", 50, 100, 40, {3, 4, 100, 200}, true, {0, 0, 50, 40}, {3, 4, 100, 80}},
        {"all rows", 50, 100, 100, {0, 0, 50, 100}, true, {0, 0, 50, 100}, {0, 0, 50, 100}},
        {"more rows than the image", 50, 100, 120, {0, 0, 25, 50}, true, {0, 0, 50, 100}, {0, 0, 25, 50}},
        {"one row of many into a low box", 10, 1000, 1, {0, 0, 10, 10}, false, {}, {}},
        {"no rows", 50, 100, 0, {0, 0, 50, 100}, false, {}, {}},
        {"no size", 0, 0, 0, {0, 0, 50, 100}, false, {}, {}},
    };
    for (const Case& c : cases) {
        ImageDrawing drawing;
        ASSERT_EQ(PlanImageDrawing(c.image_width, c.image_height, c.decoded, c.box, drawing), c.drawn) << c.name;
        if (!c.drawn) continue;
        EXPECT_EQ(Describe(drawing.source), Describe(c.source)) << c.name;
        EXPECT_EQ(Describe(drawing.destination), Describe(c.destination)) << c.name;
    }

    // Painted, the image hands the document its whole box as the area it
    // shows and the decoded part to draw.
    MarkupElement* image = Paragraph(kTagImg, u"height:200px;border:1px solid");
    ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
    document.image = {100, 100, 40, false};
    LayOut(&document);
    ASSERT_TRUE(ContentOf(image));
    LayoutContext context(&document);
    ASSERT_EQ(ContentOf(image)->Paint(&context, true), 0);
    ASSERT_EQ(document.drawn.size(), 1u);
    EXPECT_EQ(Describe(document.drawn[0].area), "1,1 200x200");
    EXPECT_EQ(Describe(document.drawn[0].source), "0,0 100x40");
    EXPECT_EQ(Describe(document.drawn[0].destination), "1,1 200x80");
}

// A USEMAP image keeps its scale against its natural size in thousandths,
// where the element keeps the factors: in the normal mode the size it is
// laid out at is natural; in a small-screen mode the natural size is the
// styled one, and max-width 200px halves width 400px.
TEST_F(ReplacedContentTest, UsemapImagesKeepTheirScaleFactors) {
    for (int mode : {0, 2}) {
        MarkupElement* image = Paragraph(kTagImg, u"width:400px;max-width:200px");
        ASSERT_EQ(SetText(image, kAttrUsemap, u"#map"), 0);
        ASSERT_EQ(SetNumber(image, kAttrImageScaleX, 1), 0);
        ASSERT_EQ(SetNumber(image, kAttrImageScaleY, 1), 0);
        ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
        document.mode = mode;
        document.image = {100, 50, 50, true};
        LayOut(&document, 480);
        ASSERT_TRUE(ContentOf(image));
        EXPECT_EQ(ContentOf(image)->GetWidth(), 200) << "mode " << mode;
        EXPECT_EQ(ContentOf(image)->GetHeight(), 100) << "mode " << mode;
        EXPECT_EQ(image->GetAttr(kAttrImageScaleX, kValueNumber, 0, 0), mode == 0 ? 1000 : 500) << "mode " << mode;
        EXPECT_EQ(image->GetAttr(kAttrImageScaleY, kValueNumber, 0, 0), mode == 0 ? 1000 : 500) << "mode " << mode;
    }
    // Without factors of its own the element gets none.
    MarkupElement* image = Paragraph(kTagImg, u"width:50px");
    ASSERT_EQ(SetText(image, kAttrUsemap, u"#map"), 0);
    ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
    document.image = {100, 50, 50, true};
    LayOut(&document);
    EXPECT_FALSE(image->HasAttr(kAttrImageScaleX, 0));
}

// On a small screen a replaced object whose line holds 100 pixels of other
// content and 300 of its own (the line-fit hint) fits into a max-width of
// 240: it keeps 140 / 300 of what its preferred width has beyond its least
// width (its borders and paddings), and so do its paddings above 2 and its
// borders above 1. The height keeps the image's ratio.
TEST_F(ReplacedContentTest, OnASmallScreenTheLineFitHintFitsAReplacedObject) {
    struct Case {
        const char* name;
        const char16_t* style;
        int width, height;
    } cases[] = {
        {"plain", u"", 140, 70},
        // v = 24 - 6 = 18 (the least width less the extras given up to 2
        // and 1); 18 + 140 x (300 - 18) / 300 = 149 wide; paddings 2 + 8 x
        // 140 / 300 = 5 and borders 1 + 1 x 140 / 300 = 1: 161 with the
        // extras, 74 + 4 high.
        {"paddings and borders", u"padding:0 10px;border:2px solid", 161, 78},
    };
    for (const Case& c : cases) {
        MarkupElement* image = Paragraph(kTagImg, std::u16string(u"max-width:240px;") + c.style);
        ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
        document.mode = 2;
        document.image = {300, 150, 150, true};
        // A first layout gives the preferred width; the line then stores
        // the hint.
        LayOut(&document, 480);
        ASSERT_TRUE(ContentOf(image));
        ASSERT_EQ(SetNumber(image, kAttrLineFit, 100 | 300 << 16), 0);
        image->MarkDirty(&tree_, true, true);
        document_ = &document;
        Relayout(root_);
        document_ = nullptr;
        EXPECT_EQ(ContentOf(image)->GetWidth(), c.width) << c.name;
        EXPECT_EQ(ContentOf(image)->GetHeight(), c.height) << c.name;
    }
}

// Committing a run on a small screen writes the line-fit hint of the
// replaced objects in it. An image of 300 with paddings of 10 and borders
// of 2 stands in a run of its own (a break may come before it): the other
// content is its least width (its extras, 24), what may shrink away the
// other 300. Laid out again with the hint it fits into its max-width of 240:
// v = 24 - 6 = 18, 18 + 216 x 282 / 300 = 221, paddings 2 + 8 x 216 / 300
// = 7 and borders 1: 237 wide, 150 x 221 / 300 + 4 = 114 high. Without a
// layout mode no hint is written and the box is 240 + 24 wide.
TEST_F(ReplacedContentTest, ALineWritesTheLineFitHintOfItsReplacedObjects) {
    for (int mode : {0, 2}) {
        root_ = Root();
        MarkupElement* p = Element(kTagP, root_, u"display:block");
        Text(p, u"aaaaaaaaaa");
        MarkupElement* image =
            Element(kTagImg, p, u"display:inline;max-width:240px;padding:0 10px;border:2px solid");
        Text(p, u" bb");
        ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
        document.mode = mode;
        document.image = {300, 150, 150, true};
        LayOut(&document);
        ASSERT_TRUE(ContentOf(image));
        if (mode == 0) {
            EXPECT_FALSE(image->HasAttr(kAttrLineFit, 0));
            EXPECT_EQ(ContentOf(image)->GetWidth(), 264);
            continue;
        }
        EXPECT_EQ(image->GetAttr(kAttrLineFit, kValueNumber, 0, 0), 24 | 300 << 16);
        document_ = &document;
        Relayout(root_);
        document_ = nullptr;
        EXPECT_EQ(ContentOf(image)->GetWidth(), 237);
        EXPECT_EQ(ContentOf(image)->GetHeight(), 114);
        EXPECT_EQ(image->GetAttr(kAttrLineFit, kValueNumber, 0, 0), 24 | 300 << 16) << "the hint holds";
    }
}

// The line-fit hints belong to the width the page is laid out at. Under
// narrow fit an image of 400 x 100 is 200 wide in a view of 240 and 300 in
// one of 360 (the page needs 480), so its hint differs: laid out at the
// other width and back, it takes the size it had there before, not one
// fitted with the other width's hint (105 instead of 149 at 240).
TEST_F(ReplacedContentTest, ThePageLaidOutAtAnotherWidthFitsItsObjectsForThatWidth) {
    for (const std::vector<int>& widths : {std::vector<int>{240, 360, 240}, std::vector<int>{360, 240, 360}}) {
        root_ = Root();
        MarkupElement* p = Element(kTagP, root_, u"display:block");
        Text(p, u"aaaaaaaaaa");
        MarkupElement* image = Element(kTagImg, p, u"display:inline;max-width:150px;padding:0 10px");
        Text(p, u" bb");
        ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
        document.mode = 2;
        document.image = {400, 100, 100, true};
        facts_.narrow_fit_denominator = 480;
        std::vector<int> sizes;
        for (int width : widths) {
            facts_.narrow_fit_numerator = width;
            LayOut(&document, width);
            // The hint written by the first pass fits the image in the next.
            document_ = &document;
            Relayout(root_);
            document_ = nullptr;
            ASSERT_TRUE(ContentOf(image));
            sizes.push_back(ContentOf(image)->GetWidth());
        }
        EXPECT_EQ(sizes[2], sizes[0]) << widths[0] << " then " << widths[1];
        EXPECT_EQ(sizes[widths[0] == 240 ? 0 : 1], 149);
    }
}

// An object whose box is dropped forgets its line-fit hint: the box made
// for it next fits it to its lines afresh.
TEST_F(ReplacedContentTest, AReplacedObjectWhoseBoxIsDroppedForgetsItsLineFitHint) {
    MarkupElement* image = Paragraph(kTagImg, u"max-width:240px");
    ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
    document.mode = 2;
    document.image = {300, 150, 150, true};
    LayOut(&document);
    ASSERT_TRUE(ContentOf(image));
    ASSERT_EQ(SetNumber(image, kAttrLineFit, 100 | 300 << 16), 0);
    DeleteLayoutBox(image, &document, false);
    EXPECT_EQ(image->GetAttr(kAttrLineFit, kValueNumber, 0, 0), 0);
}

// An absolutely positioned image sizes itself before its box is placed: a
// percentage height counts from its containing block (a relatively
// positioned block 200 high), and between a given top and bottom an auto
// height stays the image's own, on the first layout and when laid out
// again.
TEST_F(ReplacedContentTest, AnAbsolutelyPositionedImageTakesItsHeightFromItsContainingBlock) {
    struct Case {
        const char16_t* style;
        int width, height;
    } cases[] = {
        {u"height:50%", 400, 100},
        {u"top:0;bottom:0", 200, 50},
        {u"height:20%;top:0;bottom:0", 160, 40},
    };
    for (const Case& c : cases) {
        root_ = Root();
        MarkupElement* block = Element(kTagDiv, root_, u"display:block;position:relative;height:200px");
        MarkupElement* image = Element(kTagImg, block, std::u16string(u"display:inline;position:absolute;") + c.style);
        ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
        document.image = {200, 50, 50, true};
        for (int pass = 0; pass < 2; ++pass) {
            std::string dump = LayOut(&document, 480);
            ASSERT_TRUE(ContentOf(image)) << dump;
            EXPECT_EQ(ContentOf(image)->GetWidth(), c.width) << pass << "\n" << dump;
            EXPECT_EQ(ContentOf(image)->GetHeight(), c.height) << pass << "\n" << dump;
        }
    }
}

// A floated image shortens the lines beside it in every layout mode.
TEST_F(ReplacedContentTest, AFloatedImageShortensTheLinesBesideIt) {
    for (int mode : {0, 2}) {
        // The root starts a formatting context, as the page's root box does.
        root_ = Element(kTagDiv, nullptr, std::u16string(kRoot) + u";overflow:hidden");
        MarkupElement* p = Element(kTagP, root_, u"display:block");
        Element(kTagImg, p, u"float:left");
        Text(p, u"aa bb cc");
        ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
        document.mode = mode;
        document.image = {64, 48, 48, true};
        std::string dump = LayOut(&document);
        EXPECT_NE(dump.find("line 64,0 80/176"), std::string::npos) << "mode " << mode << "\n" << dump;
    }
}

// A floated image below the top of the page narrows every line beside it,
// whether its size is known at the first layout or arrives later (the ALT
// text stood in first), in every layout mode.
TEST_F(ReplacedContentTest, AFloatedImageNarrowsEveryLineBesideIt) {
    for (int mode : {0, 2}) {
        for (bool late : {false, true}) {
            root_ = Element(kTagDiv, nullptr, std::u16string(kRoot) + u";overflow:hidden");
            Text(Element(kTagP, root_, u"display:block;margin:0"), u"above");
            MarkupElement* p = Element(kTagP, root_, u"display:block;margin:0");
            MarkupElement* image = Element(kTagImg, p, u"float:left");
            Text(p, u"aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp qq rr ss tt uu vv ww xx yy zz");
            ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
            document.mode = mode;
            document.has_image = !late;
            document.image = {64, 48, 48, true};
            LayOut(&document);
            if (late) {
                document.has_image = true;
                image->MarkDirty(&tree_, true, true);
                document_ = &document;
                Relayout(root_);
            }
            std::ostringstream out;
            DumpBox(out, p, 0);
            document_ = nullptr;
            // "line X,TOP USED/AVAILABLE": every line that starts beside the
            // float (48 high, at the paragraph's top) starts after it.
            std::istringstream lines(out.str());
            int beside = 0;
            for (std::string line; std::getline(lines, line);) {
                int x = 0;
                int top = 0;
                if (std::sscanf(line.c_str(), " line %d,%d", &x, &top) != 2 || top >= 48) continue;
                ++beside;
                EXPECT_EQ(x, 64) << "mode " << mode << (late ? " late" : "") << "\n" << out.str();
            }
            EXPECT_GE(beside, 2) << "mode " << mode << "\n" << out.str();
        }
    }
}

// An IFRAME is 300 x 150 with its borders (2 pixels inset unless its
// FRAMEBORDER is 0) unless its WIDTH or HEIGHT say otherwise; a percentage
// height without a container height is that part of 150. (A preference
// store that read no settings file shows no author styles: the sizes come
// from the attributes.)
TEST_F(ReplacedContentTest, AnInlineFrameIsThreeHundredByOneHundredFifty) {
    PreferenceStore preferences;  // the defaults show inline frames as replaced content
    GlobalPreferenceStore = &preferences;
    struct Case {
        const char* name;
        std::vector<std::pair<int, long>> attributes;
        int width, height;
    } cases[] = {
        {"default", {}, 304, 154},
        {"no frame border", {{kAttrFrameborder, 0}}, 300, 150},
        {"WIDTH", {{kAttrWidth, 120}}, 124, 154},
        {"HEIGHT 50%", {{kAttrFrameborder, 0}, {kAttrHeight, -50}}, 300, 75},
        {"WIDTH 50%", {{kAttrFrameborder, 0}, {kAttrWidth, -50}}, 240, 150},
    };
    for (const Case& c : cases) {
        MarkupElement* frame = Paragraph(kTagIframe, u"");
        for (const auto& [key, value] : c.attributes) {
            const int kind = key == kAttrFrameborder ? kValueBoolean : kValueNumber;
            ASSERT_EQ(frame->SetAttr(key, kind, static_cast<std::intptr_t>(value), false, 0, false), 0) << c.name;
        }
        ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
        std::string dump = LayOut(&document, 480);
        ReplacedContent* content = ContentOf(frame);
        ASSERT_TRUE(content && content->IsFrameHolder()) << c.name << "\n" << dump;
        EXPECT_EQ(content->GetWidth(), c.width) << c.name;
        EXPECT_EQ(content->GetHeight(), c.height) << c.name;
    }
    // A document that does not admit the frame lays the IFRAME out as an
    // ordinary element.
    MarkupElement* frame = Paragraph(kTagIframe, u"");
    TestDocument refusing(fonts_.device.get(), &tree_, &facts_);
    LayOut(&refusing, 480);
    EXPECT_FALSE(ContentOf(frame));
    GlobalPreferenceStore = nullptr;
}

// An inline frame whose width is a percentage counts no least width on its
// line (it may be squeezed to nothing) and wants its default width with its
// borders: the paragraph around it is only as wide at least as its words.
TEST_F(ReplacedContentTest, AnInlineFrameOfPercentageWidthMayBeSqueezed) {
    PreferenceStore preferences;
    GlobalPreferenceStore = &preferences;
    MarkupElement* frame = Paragraph(kTagIframe, u"");
    ASSERT_EQ(SetNumber(frame, kAttrWidth, -50), 0);
    ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
    std::string dump = LayOut(&document, 480);
    ReplacedContent* content = ContentOf(frame);
    ASSERT_TRUE(content && content->IsFrameHolder()) << dump;
    EXPECT_EQ(content->GetWidth(), 240);
    int minimum = -1;
    int maximum = -1;
    ASSERT_EQ(content->GetMinMaxWidths(minimum, maximum), 1);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 304);
    BoxContent* paragraph = frame->ParentElement()->GetLayoutBox()->GetContent();
    ASSERT_EQ(paragraph->GetMinMaxWidths(minimum, maximum), 1);
    EXPECT_EQ(minimum, 20) << "the words aa and bb, not the frame\n" << dump;
    GlobalPreferenceStore = nullptr;
}

// An absolutely positioned image of auto size enters the constraint
// equations with the size it takes from its image (15 x 15), in a
// containing block of 45 x 45: auto margins share what the offsets leave,
// on either axis, instead of the image being stretched or kept at the top.
TEST_F(ReplacedContentTest, APositionedImageIsPlacedByItsOwnSize) {
    struct Case {
        const char16_t* style;
        const char* dump;
    } cases[] = {
        {u"top:0;bottom:0;margin:auto;left:0", "    IMG 0,15 15x15\n"},
        {u"top:0;bottom:0;margin-top:auto;left:15px", "    IMG 15,30 15x15\n"},
        {u"top:0;bottom:0;margin-bottom:auto;right:0", "    IMG 30,0 15x15\n"},
        {u"left:0;right:0;margin:0 auto;top:0", "    IMG 15,0 15x15\n"},
        {u"left:0;right:0;margin-left:auto;top:0", "    IMG 30,0 15x15\n"},
    };
    for (const Case& c : cases) {
        for (int width : {240, 480}) {
            root_ = Root();
            MarkupElement* block = Element(kTagDiv, root_, u"display:block;position:relative;width:45px;height:45px");
            Element(kTagImg, block, std::u16string(u"display:block;position:absolute;") + c.style);
            ImagesDocument document(fonts_.device.get(), &tree_, &facts_);
            document.image = {15, 15, 15, true};
            std::string dump = LayOut(&document, width);
            EXPECT_NE(dump.find(c.dump), std::string::npos) << c.dump << " at " << width << "\n" << dump;
        }
    }
}

}  // namespace velka
