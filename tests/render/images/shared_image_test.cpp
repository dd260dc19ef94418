// The life of a shared image through the real image manager and the core
// message that drives its decode queue: sniffing and sizing while nobody
// shows it, decoding for the first user, dropping with the last, decoding
// again, trimming, failures reaching the users.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image_test_support.h"
#include "render/images/image.h"
#include "render/images/shared_image.h"
#include "url/records/content_type.h"

namespace velka::test {
namespace {

using SharedImageTest = ImageManagerTest;

// Reads one row as 0xAARRGGBB pixels. It uses EXPECT because gtest's ASSERT macros don't compile
// in a function that returns a value.
std::vector<std::uint32_t> Row(PlatformBitmap* bitmap, int row) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap->Width()));
    EXPECT_GE(bitmap->ReadRow(pixels.data(), row), 0);
    return pixels;
}

// Follows one image through its whole life: sized from the header alone, decoded when a user
// comes, kept after the user leaves, trimmed, then decoded again from the stored data.
TEST_F(SharedImageTest, IsSizedWithoutUsersAndDecodedForTheFirst) {
    StoredData source;
    source.Arrive(ReadGifFixture("plain_87a"));
    source.Finish();
    Image image = manager_->GetImage(&source);
    ASSERT_FALSE(image.IsEmpty());
    // The source was made without a type, so this value comes from the sniffing done in GetImage.
    EXPECT_EQ(source.GetContentType(), kContentGif);
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 3);
    // Feeding an image that nobody shows must not decode it: no bitmap memory is taken and no
    // message is queued.
    image.FeedData(&source);
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_EQ(manager_->MemoryInUse(), 0);
    EXPECT_EQ(queue_.Waiting(), 0U);
    // Asking again for the same source yields the same shared image, not a second decode of it.
    EXPECT_EQ(manager_->GetImage(&source).GetShared(), image.GetShared());

    CountingUser user;
    ASSERT_EQ(image.AddVisibleUser(&user), 0);
    // Adding the user queued a single message, and handling it decodes the whole file, as the
    // source is already complete.
    EXPECT_EQ(queue_.Pump(), 1);
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_GT(user.progress, 0);
    EXPECT_GT(manager_->MemoryInUse(), 0);
    EXPECT_EQ(image.GetDecodedLineCount(), 3);
    PlatformBitmap* bitmap = image.GetBitmap(&user);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Row(bitmap, 0), (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    EXPECT_EQ(Row(bitmap, 2), (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00}));
    // Pairs with GetBitmap, which locks the image; while the lock is held, trimming would pass
    // over it.
    image.ReleaseBitmap();

    // Loaded, it stays so without users until the cache is trimmed.
    image.RemoveVisibleUser(&user);
    EXPECT_TRUE(image.IsLoaded());
    // Lowering the limit to 0 trims at once. The bitmap goes, but the size known from the header
    // stays.
    manager_->SetCacheSize(0, ImageTrimMode::kNotLockedNorShown);
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_EQ(manager_->MemoryInUse(), 0);
    EXPECT_EQ(image.Width(), 4);

    // The limit is still 0 here, yet the image loads and stays loaded because it is shown.
    ASSERT_EQ(image.AddVisibleUser(&user), 0);
    queue_.Pump();
    EXPECT_TRUE(image.IsLoaded());
    image.RemoveVisibleUser(&user);
}

// Covers the two separate protections, a visible user and a held bitmap, by giving each image only
// one of them when the cache is trimmed.
TEST_F(SharedImageTest, TrimmingNeverFreesShownOrLockedImages) {
    StoredData shown_source;
    StoredData locked_source;
    shown_source.Arrive(ReadGifFixture("plain_87a"));
    locked_source.Arrive(ReadGifFixture("transparent"));
    shown_source.Finish();
    locked_source.Finish();
    Image shown = manager_->GetImage(&shown_source);
    Image locked = manager_->GetImage(&locked_source);
    CountingUser user;
    ASSERT_EQ(shown.AddVisibleUser(&user), 0);
    ASSERT_EQ(locked.AddVisibleUser(&user), 0);
    queue_.Pump();
    // Takes the lock while the image still has its user; after the next line the lock alone
    // protects it.
    ASSERT_TRUE(locked.GetBitmap(&user));
    locked.RemoveVisibleUser(&user);
    manager_->SetCacheSize(0, ImageTrimMode::kNotLockedNorShown);
    EXPECT_TRUE(shown.IsLoaded());
    EXPECT_TRUE(locked.IsLoaded());
    locked.ReleaseBitmap();
    // With its lock released and no user left, this image is now free to go, while the other is
    // still shown.
    manager_->FreeMemory();
    EXPECT_FALSE(locked.IsLoaded());
    EXPECT_TRUE(shown.IsLoaded());
    shown.RemoveVisibleUser(&user);
}

TEST_F(SharedImageTest, LosingTheLastUserOfAHalfDecodedImageFreesItsBitmaps) {
    std::vector<std::uint8_t> data = ReadGifFixture("table_resets");
    StoredData source;
    // Holding back the last 100 bytes leaves the picture unfinished when its user goes.
    const std::size_t part = data.size() - 100;
    source.Arrive(data.data(), part);
    Image image = manager_->GetImage(&source);
    CountingUser user;
    ASSERT_EQ(image.AddVisibleUser(&user), 0);
    // With a visible user present, feeding decodes straight away, without a pump of the queue.
    image.FeedData(&source);
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_GT(image.GetDecodedLineCount(), 0);
    EXPECT_GT(manager_->MemoryInUse(), 0);

    image.RemoveVisibleUser(&user);
    // A finished image would keep its bitmap here. A partial one gives up its memory and its line
    // count, and only the size remains.
    EXPECT_EQ(manager_->MemoryInUse(), 0);
    EXPECT_EQ(image.GetDecodedLineCount(), 0);
    EXPECT_EQ(image.Width(), 32);
    EXPECT_EQ(image.Height(), 16);

    // Shown again, it decodes from the first stored byte once all is there.
    source.Arrive(data.data() + part, data.size() - part);
    source.Finish();
    // The decoder starts over, so the line count must reach the full height of 16 again.
    ASSERT_EQ(image.AddVisibleUser(&user), 0);
    queue_.Pump();
    EXPECT_TRUE(image.IsLoaded());
    EXPECT_EQ(image.GetDecodedLineCount(), 16);
    image.RemoveVisibleUser(&user);
}

// Data that arrives a byte at a time, each arrival fed as a page's data
// notification: the result equals the whole file's.
TEST_F(SharedImageTest, DataArrivingByteByByteDecodesToTheSamePicture) {
    std::vector<std::uint8_t> data = ReadGifFixture("interlaced");
    StoredData whole_source;
    whole_source.Arrive(data);
    whole_source.Finish();
    StoredData source;
    Image whole = manager_->GetImage(&whole_source);
    // This image is requested before its source holds a single byte, so it can't be sniffed or
    // sized yet and must learn both from later arrivals.
    Image image = manager_->GetImage(&source);
    CountingUser user;
    ASSERT_EQ(whole.AddVisibleUser(&user), 0);
    ASSERT_EQ(image.AddVisibleUser(&user), 0);
    for (std::uint8_t byte : data) {
        source.Arrive(&byte, 1);
        image.FeedData(&source);
    }
    // The last data notification comes with the resource complete.
    source.Finish();
    image.FeedData(&source);
    // Needed for the whole image, which was never fed and is decoded only by the message queued
    // for its user.
    queue_.Pump();
    ASSERT_TRUE(image.IsLoaded());
    ASSERT_TRUE(whole.IsLoaded());
    PlatformBitmap* a = whole.GetBitmap(&user);
    PlatformBitmap* b = image.GetBitmap(&user);
    for (int row = 0; row < 20; ++row) EXPECT_EQ(Row(a, row), Row(b, row)) << row;
    whole.ReleaseBitmap();
    image.ReleaseBitmap();
    whole.RemoveVisibleUser(&user);
    image.RemoveVisibleUser(&user);
}

// GIF interlacing sends every eighth row first. Until the later passes arrive, each of those rows
// is shown over the full band of eight.
TEST_F(SharedImageTest, InterlacedFirstPassFillsBands) {
    std::vector<std::uint8_t> data = ReadGifFixture("interlaced");
    StoredData source;
    // The header, the table and the frame's descriptor, then the code
    // stream a byte at a time until the first pass is there.
    const std::size_t header = 6 + 7 + 12 + 10 + 1;
    // These 36 bytes are 6 of signature, 7 of screen descriptor, 12 for a table of four colours,
    // 10 of frame descriptor and 1 for the code size.
    source.Arrive(data.data(), header);
    Image image = manager_->GetImage(&source);
    CountingUser user;
    ASSERT_EQ(image.AddVisibleUser(&user), 0);
    std::size_t arrived = header;
    // Stops as soon as the first band is counted, before later passes can overwrite rows 1 to 7
    // with their own pixels. The check against the data's size ends the loop if that never
    // happens.
    while (arrived < data.size() && image.GetDecodedLineCount() < 8) {
        source.Arrive(data.data() + arrived++, 1);
        image.FeedData(&source);
    }
    ASSERT_GE(image.GetDecodedLineCount(), 8);
    EXPECT_FALSE(image.IsLoaded());
    // The bitmap can be had while the image is still decoding.
    PlatformBitmap* bitmap = image.GetBitmap(&user);
    ASSERT_NE(bitmap, nullptr);
    for (int row = 1; row < 8; ++row) EXPECT_EQ(Row(bitmap, row), Row(bitmap, 0)) << row;
    image.ReleaseBitmap();
    image.RemoveVisibleUser(&user);
}

// The flag is looked up in the shared image's flags; the status is the number its users receive.
struct FailureCase {
    const char* name;
    std::vector<std::uint8_t> data;
    std::uint32_t flag;
    int status;
};

TEST_F(SharedImageTest, FailuresReachTheUsers) {
    // The frame's descriptor starts at 6 + 7 + 12 = 25, after the signature, the screen descriptor
    // and four colours. Its bytes 5 to 8 hold width and height, two bytes each.
    std::vector<std::uint8_t> huge = ReadGifFixture("plain_87a");
    // A first frame that claims 65535 x 65535 pixels.
    huge[6 + 7 + 12 + 5] = huge[6 + 7 + 12 + 6] = huge[6 + 7 + 12 + 7] = huge[6 + 7 + 12 + 8] = 0xFF;
    const FailureCase cases[] = {
        {"not an image", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, kImageNotAnImage, -1},
        {"damaged blocks", ReadGifFixture("wrong_block"), kImageDecodeError, -1},
        {"full code table", ReadGifFixture("full_table_without_clear"), kImageDecodeError, -1},
        {"huge header", huge, kImageOutOfMemory, -2},
        {"cut before the first frame", ReadGifFixture("truncated_before_first_frame"), kImageDecodeError, -1},
    };
    for (const FailureCase& c : cases) {
        StoredData source;
        source.Arrive(c.data);
        source.Finish();
        Image image = manager_->GetImage(&source);
        CountingUser user;
        ASSERT_EQ(image.AddVisibleUser(&user), 0) << c.name;
        queue_.Pump();
        // A further feed after the pump must leave the failure standing.
        image.FeedData(&source);
        EXPECT_TRUE(image.HasFailed()) << c.name;
        EXPECT_TRUE(image.GetShared()->GetFlags() & c.flag) << c.name;
        ASSERT_FALSE(user.failures.empty()) << c.name;
        // Only the last status is compared, so this test says nothing about how often a user hears
        // of the failure; the next one does.
        EXPECT_EQ(user.failures.back(), c.status) << c.name;
        image.RemoveVisibleUser(&user);
    }
}

// A failure found while nobody shows the image (the data arrives and is
// sniffed unseen) reaches each user as it comes, once.
TEST_F(SharedImageTest, FailuresFoundBeforeAnyUserReachEachNewUser) {
    // A PNG whose header claims a width above 2^31 - 1.
    const std::vector<std::uint8_t> bad_header = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                                  'I',  'H', 'D', 'R', 0x80, 0,    0,    1,    0, 0, 0, 1};
    // The bad header is exactly the 24 bytes needed to read a PNG's size, and its width is
    // 0x80000001 = 2^31 + 1.
    const FailureCase cases[] = {
        {"not an image", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, kImageNotAnImage, -1},
        {"bad header", bad_header, kImageBadHeader, -1},
    };
    for (const FailureCase& c : cases) {
        // Runs with the resource still loading as well as complete, since a failure seen in the
        // first bytes must not depend on the end of the data.
        for (const bool complete : {false, true}) {
            StoredData source;
            source.Arrive(c.data);
            if (complete) source.Finish();
            Image image = manager_->GetImage(&source);
            image.FeedData(&source);
            ASSERT_TRUE(image.GetShared()->GetFlags() & c.flag) << c.name;
            CountingUser first;
            CountingUser second;
            ASSERT_EQ(image.AddVisibleUser(&first), 0) << c.name;
            // The user hears of the failure inside AddVisibleUser, before any message is pumped.
            EXPECT_EQ(first.failures, std::vector<int>{c.status}) << c.name;
            ASSERT_EQ(image.AddVisibleUser(&second), 0) << c.name;
            queue_.Pump();
            // Comparing the whole vector proves that neither the second user nor the pump made the
            // first one hear the failure again.
            EXPECT_EQ(first.failures, std::vector<int>{c.status}) << c.name;
            EXPECT_EQ(second.failures, std::vector<int>{c.status}) << c.name;
            // A failed image must not leave a decode request in the queue.
            EXPECT_EQ(queue_.Waiting(), 0U) << c.name;
            image.RemoveVisibleUser(&first);
            image.RemoveVisibleUser(&second);
        }
    }
}

TEST_F(SharedImageTest, RowsDecodedBeforeAnErrorStay) {
    StoredData source;
    source.Arrive(ReadGifFixture("full_table_without_clear"));
    source.Finish();
    Image image = manager_->GetImage(&source);
    CountingUser user;
    ASSERT_EQ(image.AddVisibleUser(&user), 0);
    queue_.Pump();
    ASSERT_TRUE(image.HasFailed());
    // The code table fills up only well into the picture, so more than 40 rows are already there
    // when decoding fails, and the bitmap holding them can still be fetched.
    EXPECT_GT(image.GetDecodedLineCount(), 40);
    EXPECT_NE(image.GetBitmap(&user), nullptr);
    image.ReleaseBitmap();
    image.RemoveVisibleUser(&user);
}

TEST_F(SharedImageTest, ManagerSniffsOnlySniffableFormats) {
    struct Case {
        std::vector<std::uint8_t> data;
        // A content type when a format matches, 0 when more bytes are needed to decide, and -1
        // when no sniffable format fits.
        int code;
    };
    const Case cases[] = {
        // The GIF sniffer, asked first, needs six bytes.
        {{'G', 'I'}, 0},
        {{'B', 'M', 0, 0}, 0},
        {{'B', 'M', 0, 0, 0, 0, 0, 0}, kContentBmp},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'}, kContentJpeg},
        {{0, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, kContentPng},
        // ICO and WBMP are not sniffed.
        {{0, 0, 1, 0, 0, 0, 0, 0}, -1},
        {{0, 0, 3, 4, 0, 0, 0, 0}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager_->SniffImageType(c.data.data(), static_cast<int>(c.data.size())), c.code);

    // A resource whose content type says WBMP is sized by the WBMP peek.
    StoredData source(kContentWbmp);
    // Two zero bytes, then the width in groups of seven bits, where a set top bit means another
    // byte follows: 0x81 0x00 is 1 * 128 + 0 = 128. The height 7 fits in one byte.
    const std::uint8_t wbmp[] = {0, 0, 0x81, 0x00, 7, 0};
    source.Arrive(wbmp, sizeof wbmp);
    source.Finish();
    Image image = manager_->GetImage(&source);
    EXPECT_EQ(image.Width(), 128);
    EXPECT_EQ(image.Height(), 7);

    // And decoded by the WBMP decoder: set bits let the background through.
    StoredData small(kContentWbmp);
    // A picture of 3 x 1 pixels with the row 0x40, binary 0100 0000. Read from the top bit, only
    // the middle pixel is set, so it must be transparent between two opaque black ones.
    const std::uint8_t pixels[] = {0, 0, 3, 1, 0x40};
    small.Arrive(pixels, sizeof pixels);
    small.Finish();
    Image decoded = manager_->GetImage(&small);
    CountingUser user;
    ASSERT_EQ(decoded.AddVisibleUser(&user), 0);
    queue_.Pump();
    ASSERT_TRUE(decoded.IsLoaded());
    PlatformBitmap* bitmap = decoded.GetBitmap(&user);
    ASSERT_NE(bitmap, nullptr);
    std::vector<std::uint32_t> row = Row(bitmap, 0);
    EXPECT_EQ(row[0], 0xFF000000U);
    // Only the alpha is checked, as the colour of a fully transparent pixel doesn't show.
    EXPECT_EQ(row[1] >> 24, 0U);
    EXPECT_EQ(row[2], 0xFF000000U);
    decoded.ReleaseBitmap();
    decoded.RemoveVisibleUser(&user);
}

// Data decoded to its last byte while the resource was still loading: once
// the resource is complete the decoder hears that nothing more comes, and
// the decode queue empties instead of asking for the image again and again.
TEST_F(SharedImageTest, DataConsumedBeforeTheEndFinishesWhenComplete) {
    struct Case {
        const char* name;
        int content_type;
        std::vector<std::uint8_t> data;
        int rows;
    };
    std::vector<std::uint8_t> no_trailer = ReadGifFixture("plain_87a");
    // Drops the file's last byte, the trailer that marks the end of a GIF; all three rows are
    // still present.
    no_trailer.pop_back();
    const Case cases[] = {
        // 8 x 4 pixels, of which two rows arrive.
        {"WBMP with rows missing", kContentWbmp, {0, 0, 8, 4, 0x0F, 0xF0}, 2},
        {"GIF without its trailer", kContentGif, no_trailer, 3},
    };
    for (const Case& c : cases) {
        StoredData source(c.content_type);
        source.Arrive(c.data);
        Image image = manager_->GetImage(&source);
        CountingUser user;
        ASSERT_EQ(image.AddVisibleUser(&user), 0) << c.name;
        image.FeedData(&source);
        // Every byte has been consumed, but more could still come, so the image must not count as
        // finished yet.
        EXPECT_FALSE(image.IsLoaded()) << c.name;
        source.Finish();
        image.FeedData(&source);
        // The argument caps the number of messages handled. An answer below the cap shows that the
        // queue ran dry, where an image that kept asking to be decoded would use up all 20.
        EXPECT_LT(queue_.Pump(20), 20) << c.name;
        EXPECT_EQ(queue_.Waiting(), 0U) << c.name;
        // Data that simply ends counts as loaded for these two, even with rows missing, and the
        // line count tells how many rows there really are.
        EXPECT_TRUE(image.IsLoaded()) << c.name;
        EXPECT_FALSE(image.HasFailed()) << c.name;
        EXPECT_EQ(image.GetDecodedLineCount(), c.rows) << c.name;
        image.RemoveVisibleUser(&user);
    }
}

TEST_F(SharedImageTest, ShortFirstChunkIsSizedWhenJoined) {
    std::vector<std::uint8_t> data = ReadGifFixture("plain_87a");
    StoredData source;
    // Blocks of 4 bytes leave the first one short of the six that the GIF sniffer needs, so the
    // image has no size at first.
    source.ArriveInBlocks(data, 4);
    Image image = manager_->GetImage(&source);
    EXPECT_EQ(image.Width(), 0);
    source.Finish();
    // Once the resource is complete, peeking finds the header although it is spread over several
    // blocks.
    image.PeekHeader();
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 3);
}

TEST_F(SharedImageTest, BitmapImagesAndResets) {
    PlatformBitmap* bitmap = nullptr;
    ASSERT_EQ(factory_.CreateBitmap(bitmap, 5, 4, 0, 0, 0, 0, 0), 0);
    // An image made from a finished bitmap has no source and nothing to decode: it is loaded from
    // the start with all 4 rows counted, and GetBitmap hands back the very same bitmap.
    Image made = manager_->CreateImageFromBitmap(bitmap);
    EXPECT_TRUE(made.IsLoaded());
    EXPECT_FALSE(made.HasUnorderedRows());
    EXPECT_EQ(made.GetDecodedLineCount(), 4);
    CountingUser user;
    EXPECT_EQ(made.GetBitmap(&user), bitmap);
    made.ReleaseBitmap();
    EXPECT_TRUE(manager_->IsImageType(kContentGif));
    EXPECT_FALSE(manager_->IsImageType(kContentText));

    StoredData source;
    source.Arrive(ReadGifFixture("plain_87a"));
    source.Finish();
    Image image = manager_->GetImage(&source);
    EXPECT_EQ(image.Width(), 4);
    // The reset reaches the handle already held: its shared image loses size and flags but stays
    // attached to the source, so a new peek finds the size again.
    manager_->ResetImage(&source);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.GetShared()->GetFlags(), 0U);
    image.PeekHeader();
    EXPECT_EQ(image.Width(), 4);
}

// A default-made handle has no shared image behind it, so each call must cope with that: sizes and
// statuses are 0 and the bitmap is null, while HasUnorderedRows answers true.
TEST_F(SharedImageTest, EmptyHandleAnswersNothing) {
    Image image;
    CountingUser user;
    StoredData source;
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_TRUE(image.HasUnorderedRows());
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.AddVisibleUser(&user), 0);
    EXPECT_EQ(image.FeedRemainingData(&source), 0);
    EXPECT_EQ(image.GetBitmap(&user), nullptr);
    EXPECT_EQ(image.AdvanceFrame(&user), 0);
}

}  // namespace
}  // namespace velka::test
