#include <gtest/gtest.h>

#include "css_dump.h"
#include "css_parse_support.h"
#include "platform/graphics/screen_info.h"
#include "style/parser/css_media_features.h"
#include "style/vocabulary/css_media_feature_list.h"

namespace velka {
namespace {

// A screen of a chosen size, installed as the global one while it lives.
class SizedScreen : public ScreenInfo {
public:
    SizedScreen(int width, int height) : width_(width), height_(height), saved_(GlobalScreenInfo) {
        GlobalScreenInfo = this;
    }
    ~SizedScreen() override { GlobalScreenInfo = saved_; }
    int GetWidth() override { return width_; }
    int GetHeight() override { return height_; }

private:
    int width_;
    int height_;
    ScreenInfo* saved_;
};

struct MediaCase {
    std::u16string sheet;
    // The media mask of the one rule, as the dump writes it.
    std::string portrait;
    std::string landscape;
};

// Media rules of a sheet read without a document test their features
// against the screen, a 240 x 320 one and a 320 x 240 one.
TEST(CssMediaFeaturesTest, MediaRulesTestTheirFeaturesWhileTheSheetIsRead) {
    const MediaCase cases[] = {
        {u"@media screen and (max-width: 240px) { p { top: 0 } }", "m2", "m0"},
        {u"@media screen and (min-width: 300px) { p { top: 0 } }", "m0", "m2"},
        {u"@media all and (width: 240px) and (height: 320px) { p { top: 0 } }", "mfff", "m0"},
        {u"@media screen and (max-height: 250px), handheld and (min-height: 300px) { p { top: 0 } }", "m1008",
         "m2"},
        {u"@media screen and (max-device-width: 240px) { p { top: 0 } }", "m2", "m0"},
        {u"@media screen and (min-device-height: 320px) { p { top: 0 } }", "m2", "m0"},
        {u"@media screen and (device-aspect-ratio: 4/3) { p { top: 0 } }", "m0", "m2"},
        {u"@media screen and (max-device-aspect-ratio: 1/1) { p { top: 0 } }", "m2", "m0"},
        {u"@media screen and (min-device-aspect-ratio: 1/1) { p { top: 0 } }", "m0", "m2"},
        // Lengths must be pixels, ratios plain numbers; features without a
        // value, colour and resolution features and unknown names never hold.
        {u"@media screen and (max-width: 15em) { p { top: 0 } }", "m0", "m0"},
        {u"@media screen and (max-width: 1000) { p { top: 0 } }", "m0", "m0"},
        {u"@media screen and (max-width: 240px 1px) { p { top: 0 } }", "m0", "m0"},
        {u"@media screen and (device-aspect-ratio: 4px/3px) { p { top: 0 } }", "m0", "m0"},
        {u"@media screen and (color) { p { top: 0 } }", "m0", "m0"},
        {u"@media screen and (min-color: 1) { p { top: 0 } }", "m0", "m0"},
        {u"@media screen and (min-widths: 1px) { p { top: 0 } }", "m0", "m0"},
        {u"@media screen and (MAX-WIDTH: 240px) { p { top: 0 } }", "m2", "m0"},
        // A "not" query whose features fail matches everything.
        {u"@media not screen and (min-width: 10000px) { p { top: 0 } }", "mfff", "mfff"},
        {u"@media not screen and (min-width: 1px) { p { top: 0 } }", "mffd", "mffd"},
    };
    for (const MediaCase& c : cases) {
        {
            SizedScreen screen(240, 320);
            EXPECT_EQ(SheetDump(c.sheet), "p @0 s1 " + c.portrait + " {top:0}\n") << Narrow(c.sheet.c_str());
        }
        SizedScreen screen(320, 240);
        EXPECT_EQ(SheetDump(c.sheet), "p @0 s1 " + c.landscape + " {top:0}\n") << Narrow(c.sheet.c_str());
    }
}

TEST(CssMediaFeaturesTest, FeaturesCompareTheViewAndTheScreen) {
    MediaFeatureSizes sizes;
    sizes.view_width = 200;
    sizes.view_height = 300;
    sizes.screen_width = 240;
    sizes.screen_height = 320;
    const CssTerm px{CssTerm::kPx, 0, 0, 220.0f};
    EXPECT_TRUE(EvaluateMediaFeature(kCssMediaFeatureMaxWidth, &px, 1, sizes));
    EXPECT_FALSE(EvaluateMediaFeature(kCssMediaFeatureMaxDeviceWidth, &px, 1, sizes));
    EXPECT_FALSE(EvaluateMediaFeature(kCssMediaFeatureMinWidth, &px, 1, sizes));
    EXPECT_TRUE(EvaluateMediaFeature(kCssMediaFeatureMinDeviceWidth, &px, 1, sizes));
    EXPECT_FALSE(EvaluateMediaFeature(kCssMediaFeatureMaxWidth, &px, 0, sizes));
    EXPECT_FALSE(EvaluateMediaFeature(-1, &px, 1, sizes));
    const CssTerm ratio[] = {{CssTerm::kNumber, 0, 0, 3.0f}, {CssTerm::kSlash, 0, 0, 0.0f}, {CssTerm::kNumber, 0, 0, 4.0f}};
    EXPECT_TRUE(EvaluateMediaFeature(kCssMediaFeatureDeviceAspectRatio, ratio, 3, sizes));
    EXPECT_FALSE(EvaluateMediaFeature(kCssMediaFeatureDeviceAspectRatio, ratio, 2, sizes));
}

}  // namespace
}  // namespace velka
