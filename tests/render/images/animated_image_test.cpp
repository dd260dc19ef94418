// Animations through the real manager: canvases composed by the disposal
// rules, a playback cursor per user with loop counts, canvases freed when
// no user holds them; and the still content's rows and tiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "image_test_support.h"
#include "render/images/image.h"
#include "render/images/image_decoder.h"
#include "render/images/shared_image.h"
#include "render/images/still_image.h"
#include "render/images/tile_bitmap.h"

namespace velka::test {
namespace {

using AnimatedImageTest = ImageManagerTest;

std::uint32_t Grey(int level) {
    return 0xFF000000U | (static_cast<std::uint32_t>(level) * 0x010101U);
}

std::uint32_t Pixel(PlatformBitmap* bitmap, int x, int y) {
    std::vector<std::uint32_t> row(static_cast<std::size_t>(bitmap->Width()));
    EXPECT_GE(bitmap->ReadRow(row.data(), y), 0);
    return row[static_cast<std::size_t>(x)];
}

class LoadedAnimation {
public:
    LoadedAnimation(PumpedMessageQueue& queue, ImageManager* manager, const char* fixture, CountingUser* user) {
        source.Arrive(ReadGifFixture(fixture));
        source.Finish();
        image = manager->GetImage(&source);
        EXPECT_EQ(image.AddVisibleUser(user), 0);
        queue.Pump();
    }
    StoredData source;
    Image image;
};

TEST_F(AnimatedImageTest, CanvasesFollowTheDisposalRules) {
    CountingUser user;
    LoadedAnimation animation(queue_, manager_, "animation", &user);
    Image& image = animation.image;
    ASSERT_TRUE(image.IsLoaded());
    ASSERT_TRUE(image.IsAnimated());
    EXPECT_EQ(image.GetDecodedLineCount(), 8);

    // Frame 0: the interlaced frame with index 3 transparent.
    EXPECT_EQ(image.GetFrameDelay(&user), 10);
    PlatformBitmap* canvas = image.GetBitmap(&user);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(Pixel(canvas, 0, 0), Grey(0));
    EXPECT_EQ(Pixel(canvas, 1, 0), Grey(2));
    EXPECT_EQ(Pixel(canvas, 4, 0) >> 24, 0U);  // index (4 * 7) % 5 = 3
    image.ReleaseBitmap();

    // Frame 1: frame 0 cleared (disposal 2), a grey square at (2, 2).
    ASSERT_EQ(image.AdvanceFrame(&user), 1);
    EXPECT_EQ(image.GetUpdateRect(&user), (PlatformRect{0, 0, 8, 8}));
    EXPECT_EQ(image.GetFrameDelay(&user), 20);
    canvas = image.GetBitmap(&user);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(Pixel(canvas, 0, 0) >> 24, 0U);
    EXPECT_EQ(Pixel(canvas, 2, 2), Grey(9));
    EXPECT_EQ(Pixel(canvas, 5, 5), Grey(9));
    EXPECT_EQ(Pixel(canvas, 6, 6) >> 24, 0U);
    image.ReleaseBitmap();

    // Frame 2: frame 1 restores what was before it, so the picture is
    // built again from the frames that stay (none) under a 3 x 3 ramp.
    ASSERT_EQ(image.AdvanceFrame(&user), 1);
    canvas = image.GetBitmap(&user);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(Pixel(canvas, 1, 1), Grey(0));
    EXPECT_EQ(Pixel(canvas, 3, 3), Grey(8));
    EXPECT_EQ(Pixel(canvas, 4, 4) >> 24, 0U);
    EXPECT_EQ(Pixel(canvas, 2, 4) >> 24, 0U);
    image.ReleaseBitmap();

    // Played once (no loop extension): the animation ends at the last
    // frame.
    EXPECT_EQ(image.GetFrameDelay(&user), -1);
    EXPECT_EQ(image.AdvanceFrame(&user), 0);
    image.RemoveVisibleUser(&user);
}

TEST_F(AnimatedImageTest, UsersPlayIndependentlyAndCanvasesGoWithThem) {
    CountingUser first;
    CountingUser second;
    LoadedAnimation animation(queue_, manager_, "delays", &first);
    Image& image = animation.image;
    ASSERT_TRUE(image.IsAnimated());
    ASSERT_EQ(image.AddVisibleUser(&second), 0);
    std::int64_t frames_memory = image.GetShared()->GetMemory();

    // Loop count 0: the first user wraps around after the last frame.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(image.AdvanceFrame(&first), 1);
    EXPECT_EQ(image.GetFrameDelay(&first), 10);
    ASSERT_EQ(image.AdvanceFrame(&first), 1);
    ASSERT_NE(image.GetBitmap(&first), nullptr);
    EXPECT_EQ(Pixel(image.GetBitmap(&second), 0, 0), 0xFFFF0000U);
    image.ReleaseBitmap();
    image.ReleaseBitmap();

    ASSERT_EQ(image.AdvanceFrame(&first), 1);
    ASSERT_EQ(image.AdvanceFrame(&first), 1);
    image.SyncAnimation(&second, &first);
    PlatformBitmap* canvas = image.GetBitmap(&second);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(Pixel(canvas, 0, 0), 0xFF0000FFU);
    image.ReleaseBitmap();
    EXPECT_GT(manager_->MemoryInUse(), frames_memory);

    image.RemoveVisibleUser(&first);
    image.RemoveVisibleUser(&second);
    EXPECT_EQ(manager_->MemoryInUse(), frames_memory);
    EXPECT_TRUE(image.IsLoaded());
}

TEST_F(AnimatedImageTest, AnIncompleteAnimationStopsAtTheLastFrameReceived) {
    std::vector<std::uint8_t> data = ReadGifFixture("delays");
    // Up to the descriptor of the third frame: a frame is handed to the
    // animation when the next one starts, so two frames can be shown.
    const std::uint8_t graphic_control[] = {0x21, 0xF9, 0x04};
    auto at = data.begin();
    for (int i = 0; i < 3; ++i)
        at = std::search(i ? at + 1 : at, data.end(), std::begin(graphic_control), std::end(graphic_control));
    ASSERT_NE(at, data.end());
    StoredData source;
    source.Arrive(data.data(), static_cast<std::size_t>(at - data.begin()) + 8 + 10 + 1);
    Image image = manager_->GetImage(&source);
    CountingUser user;
    ASSERT_EQ(image.AddVisibleUser(&user), 0);
    image.FeedData(&source);
    ASSERT_TRUE(image.IsAnimated());
    EXPECT_FALSE(image.IsLoaded());
    ASSERT_EQ(image.AdvanceFrame(&user), 1);
    EXPECT_EQ(image.GetFrameDelay(&user), -1);
    EXPECT_EQ(image.AdvanceFrame(&user), 0);
    image.RemoveVisibleUser(&user);
}

TEST_F(AnimatedImageTest, SmallBitmapsTileToAtLeast64) {
    struct Case {
        int width;
        int height;
        int tile_width;  // 0: no tile
        int tile_height;
    };
    const Case cases[] = {{1, 1, 64, 64}, {10, 7, 70, 70}, {32, 127, 64, 127}, {64, 64, 0, 0}, {64, 1, 64, 64}};
    for (const Case& c : cases) {
        PlatformBitmap* bitmap = nullptr;
        ASSERT_EQ(factory_.CreateBitmap(bitmap, c.width, c.height, 1, 0, 0, 0, 0), 0);
        std::unique_ptr<PlatformBitmap> owner(bitmap);
        std::unique_ptr<PlatformBitmap> tile(MakeTileBitmap(bitmap));
        if (!c.tile_width) {
            EXPECT_EQ(tile, nullptr) << c.width << "x" << c.height;
            continue;
        }
        ASSERT_NE(tile, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(tile->Width(), c.tile_width);
        EXPECT_EQ(tile->Height(), c.tile_height);
    }
}

TEST(StillImageTest, DecodedLinesCountFromTheFramesTop) {
    ImageFrameInfo info;
    info.y = 10;
    info.width = 5;
    info.height = 20;
    StillImage still(nullptr, info, 5, 100);
    still.RaiseDecodedLines(5);
    EXPECT_EQ(still.GetDecodedLineCount(), 15);
    still.RaiseDecodedLines(3);
    EXPECT_EQ(still.GetDecodedLineCount(), 15);
    still.RaiseDecodedLines(20);
    EXPECT_EQ(still.GetDecodedLineCount(), 100);
}

}  // namespace
}  // namespace velka::test
