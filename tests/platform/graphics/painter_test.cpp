/*
 * Tests the painter, which draws through a host context, by reading single canvas pixels back or
 * comparing the whole canvas with a stored image. The painter keeps a colour, a font and a stack
 * of clips that later calls use, so the order of calls within a test matters. Rectangles are given
 * as left, top, width and height, and the canvas starts out white, which is why an untouched pixel
 * is expected to be white.
 */
#include <memory>

#include "graphics_fixture.h"
#include "platform/graphics/dib_bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/painter.h"
#include "tests/host/golden_image.h"

namespace velka {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

class PainterTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        MakeCanvas(64, 48);
        painter_ = std::make_unique<Painter>(context_.get());
    }
    void TearDown() override {
        // The painter works on the fixture's context and has to go before the base class tears the
        // device down.
        painter_.reset();
        GraphicsTest::TearDown();
    }
    std::unique_ptr<Painter> painter_;
};

TEST_F(PainterTest, ARectangleFrameHasItsRightAndBottomEdgesOutsideTheFillArea) {
    painter_->SetColor(0, 0, 0, 255);
    // The fill area is columns 0 to 9 and rows 0 to 4. The right edge runs down column 10 as far
    // as row 4 and the bottom edge along row 5 as far as column 9, so neither reaches (10, 5).
    painter_->DrawRect({0, 0, 10, 5});
    EXPECT_EQ(Pixel(10, 0), kBlack);  // right edge on column 10
    EXPECT_EQ(Pixel(0, 5), kBlack);   // bottom edge on row 5
    EXPECT_EQ(Pixel(9, 5), kBlack);
    EXPECT_EQ(Pixel(10, 4), kBlack);
    EXPECT_EQ(Pixel(10, 5), kWhite);  // the far corner stays untouched
    EXPECT_EQ(Pixel(5, 2), kWhite);
}

TEST_F(PainterTest, RectanglesAreClampedToSixteenThousandAndThoseBeyondDrawNothing) {
    painter_->SetColor(255, 0, 0, 255);
    painter_->FillRect({20000, 0, 10, 10});
    painter_->FillRect({0, -20000, 10, 100});  // wholly above -16000 .. : ends at -19900
    EXPECT_EQ(Pixel(0, 0), kWhite);
    painter_->FillRect({-20000, 10, 40000, 2});  // -16000 .. 16000
    EXPECT_EQ(Pixel(0, 10), 0xFF0000u);
    EXPECT_EQ(Pixel(63, 11), 0xFF0000u);
    // Edges are clamped, not origin and size: the left edge moves to -16000 while the right stays
    // at -20000 + 20003 = 3. Keeping the width would put it at 4003 and paint column 3.
    painter_->FillRect({-20000, 20, 20003, 1});  // right edge at 3, kept
    EXPECT_EQ(Pixel(2, 20), 0xFF0000u);
    EXPECT_EQ(Pixel(3, 20), kWhite);
}

TEST_F(PainterTest, ClipsNestByIntersectionAndAClipApartClipsEverythingUntilPopped) {
    EXPECT_EQ(painter_->GetClip(), (PlatformRect{0, 0, 0x7fff, 0x7fff}));
    ASSERT_EQ(painter_->PushClip({10, 10, 20, 20}), 0);
    ASSERT_EQ(painter_->PushClip({20, 5, 20, 10}), 0);
    // Columns 10 to 29 and 20 to 39 share 20 to 29; rows 10 to 29 and 5 to 14 share 10 to 14.
    EXPECT_EQ(painter_->GetClip(), (PlatformRect{20, 10, 10, 5}));
    ASSERT_EQ(painter_->PushClip({40, 40, 5, 5}), 0);
    // Clips that do not meet leave an empty clip, which must block drawing and not be taken for no
    // clip.
    EXPECT_EQ(painter_->GetClip(), PlatformRect{});
    painter_->SetColor(0, 0, 255, 255);
    painter_->FillRect({0, 0, 64, 48});
    EXPECT_EQ(Pixel(25, 12), kWhite);
    painter_->PopClip();
    painter_->FillRect({0, 0, 64, 48});
    EXPECT_EQ(Pixel(25, 12), 0x0000FFu);
    EXPECT_EQ(Pixel(19, 12), kWhite);
    painter_->PopClip();
    painter_->PopClip();
    painter_->PopClip();  // an empty stack: nothing
    painter_->FillRect({0, 0, 2, 2});
    EXPECT_EQ(Pixel(0, 0), 0x0000FFu);
}

TEST_F(PainterTest, ColourValuesCarryThePaletteFlagAndIgnoreAlpha) {
    EXPECT_EQ(painter_->GetColorValue(), 0u);
    painter_->SetColor(0x12, 0x34, 0x56, 0);
    // The bytes from low to high are red, green and blue, so 0x12, 0x34, 0x56 gives 0x563412, with
    // the flag 0x02 on top.
    EXPECT_EQ(painter_->GetColorValue(), 0x02563412u);
    painter_->SetColor(0x12, 0x34, 0x56, 255);
    EXPECT_EQ(painter_->GetColorValue(), 0x02563412u);
    painter_->Release();
    EXPECT_EQ(painter_->GetColorValue(), 0u);
}

TEST_F(PainterTest, InvertFrameInvertsEachCornerOnceAndNeedsRoomForBothSides) {
    painter_->InvertFrame({2, 2, 5, 10}, 3);  // 5 wide < 2 x 3: nothing
    EXPECT_EQ(Pixel(2, 2), kWhite);
    // Inverting a pixel twice would turn it white again, so a black corner shows that the strips
    // do not overlap there.
    painter_->InvertFrame({2, 2, 10, 8}, 2);
    EXPECT_EQ(Pixel(2, 2), kBlack);   // corner once
    EXPECT_EQ(Pixel(11, 9), kBlack);
    EXPECT_EQ(Pixel(5, 2), kBlack);   // top strip
    EXPECT_EQ(Pixel(5, 5), kWhite);   // inside
    painter_->InvertFrame({20, 2, 4, 6}, 2);  // exactly 2 x width wide: only the side strips
    EXPECT_EQ(Pixel(21, 4), kBlack);
    EXPECT_EQ(Pixel(22, 4), kBlack);
}

TEST_F(PainterTest, AlphaDrawingIsNotOfferedAndAPrinterTakesNoBitmapMode) {
    EXPECT_EQ(painter_->SupportsBitmapMode(kBitmapModeOpaque), 1);
    EXPECT_EQ(painter_->SupportsBitmapMode(kBitmapModeTransparent), 1);
    EXPECT_EQ(painter_->SupportsBitmapMode(kBitmapModeAlpha), 0);
    // The painter exists already, so it must ask the context about its technology at the call and
    // not when it is made.
    context_->SetTechnology(host::kTechnologyRasterPrinter);
    EXPECT_EQ(painter_->SupportsBitmapMode(kBitmapModeOpaque), 0);
    int x = 0;
    int y = 0;
    painter_->GetDpi(x, y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 96);
}

// The primitives share one canvas and one stored image, so moving or adding one calls for a new
// image.
TEST_F(PainterTest, EveryPrimitiveDrawsInTheCurrentColourAndFont) {
    Font font(u"DejaVu Sans", 11, 4, false, 6);
    ASSERT_EQ(font.GetInitStatus(), 0);
    painter_->SetColor(0, 0, 0, 255);
    painter_->DrawRect({1, 1, 20, 12});
    painter_->SetColor(255, 0, 0, 255);
    painter_->FillRect({3, 3, 8, 4});
    painter_->SetColor(0, 128, 0, 255);
    painter_->DrawEllipse({24, 1, 16, 12});
    painter_->FillEllipse({42, 1, 20, 12});
    painter_->SetColor(0, 0, 255, 255);
    painter_->DrawLine({2, 18}, {30, 30}, 1);
    painter_->DrawLine({34, 30}, {60, 18}, 3);
    painter_->DrawAxisLine({2, 34}, 28, true, 2);
    painter_->DrawAxisLine({62, 14}, 20, false, 1);
    painter_->SetFont(&font);
    painter_->SetColor(128, 0, 128, 255);
    painter_->DrawString({2, 36}, u"Paint", 5, 0);
    painter_->InvertFrame({34, 34, 24, 12}, 2);
    EXPECT_TRUE(MatchesGolden(canvas_->GetSurface(), "platform", "painter_primitives", 64));
}

TEST_F(PainterTest, ACopyOfARectangleDrawsBackTheSamePixels) {
    painter_->SetColor(200, 30, 30, 255);
    painter_->FillEllipse({0, 0, 12, 10});
    // The caller owns the copy. It has 32 bits a pixel although the fixture's device has 16.
    std::unique_ptr<PlatformBitmap> copy(painter_->CopyToBitmap({0, 0, 12, 10}));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetBitsPerPixel(), 32);
    // Drawn at 30, 20, clear of the source, so that the two areas can be compared pixel by pixel.
    painter_->DrawBitmap(copy.get(), {0, 0, 12, 10}, 30, 20);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(Pixel(30 + x, 20 + y), Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(painter_->HasDirectPixels(), 0);
    painter_->SetTarget(copy.get());
    EXPECT_EQ(painter_->HasDirectPixels(), 1);
    EXPECT_EQ(painter_->GetTargetBitmap(), copy.get());
}

TEST_F(PainterTest, ReleaseGivesTheContextBackItsFontAndAPainterWithoutContextDrawsNothing) {
    Font font(u"Liberation Serif", 14, 4, false, 6);
    host::FontFace* before = context_->SelectedFont();
    painter_->SetFont(&font);
    EXPECT_EQ(context_->SelectedFont(), font.GetFace());
    EXPECT_EQ(painter_->GetFont(), &font);
    // Release puts back the font that was selected before SetFont; the context would otherwise
    // still have this font's face selected after the local font is gone.
    painter_->Release();
    EXPECT_EQ(context_->SelectedFont(), before);
    EXPECT_EQ(painter_->GetFont(), nullptr);

    // The clip stack belongs to the painter and works without a context, while measuring gives 0
    // and copying gives null.
    Painter unbound;
    unbound.SetColor(1, 2, 3, 255);
    unbound.FillRect({0, 0, 10, 10});
    EXPECT_EQ(unbound.PushClip({0, 0, 5, 5}), 0);
    EXPECT_EQ(unbound.GetClip(), (PlatformRect{0, 0, 5, 5}));
    EXPECT_EQ(font.StringWidthOnPainter(u"abc", 3, &unbound, 0), 0);
    EXPECT_EQ(unbound.CopyToBitmap({0, 0, 4, 4}), nullptr);
}

}  // namespace
}  // namespace velka
