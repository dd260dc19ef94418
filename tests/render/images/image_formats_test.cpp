// PNG, JPEG, BMP and ICO files through the real image manager, as a page's
// data arrives in blocks: each ends loaded with its picture, or failed
// with the flag and status its users hear, the rows decoded before a
// failure kept.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image_test_support.h"
#include "jpeg_writer.h"
#include "render/images/image.h"
#include "render/images/shared_image.h"
#include "url/records/content_type.h"

namespace velka::test {
namespace {

using ImageFormatsTest = ImageManagerTest;

std::vector<std::uint8_t> ReadFixture(const std::string& path) {
    std::ifstream in(std::filesystem::path(VELKA_SOURCE_DIR) / "tests/render/images" / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A JPEG whose frame header claims 65500 x 65500 pixels.
std::vector<std::uint8_t> HugeJpeg() {
    std::vector<std::uint8_t> bytes = EncodeJpeg({"huge", 16, 16, 3, 1, false, 0});
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = bytes[i + 7] = 0xFF;
            bytes[i + 6] = bytes[i + 8] = 0xDC;
            break;
        }
    return bytes;
}

struct FormatCase {
    const char* name;
    std::vector<std::uint8_t> data;
    // The type the resource declares, or -1 to have it sniffed.
    int content_type;
    int width;
    int height;
    // 0 for a loaded image, else the failure flag and status.
    std::uint32_t flag;
    int status;
    // Rows at least decoded before a failure.
    int rows;
};

TEST_F(ImageFormatsTest, FilesLoadOrFailAsTheirUsersHear) {
    const FormatCase cases[] = {
        {"PNG", ReadFixture("png/rgba_8_interlaced.png"), -1, 13, 11, 0, 0, 11},
        {"JPEG", EncodeJpeg({"photo", 30, 20, 3, 2, true, 0}), -1, 30, 20, 0, 0, 20},
        {"BMP", ReadFixture("bmp/rle8.bmp"), -1, 8, 4, 0, 0, 4},
        {"ICO", ReadFixture("bmp/icon_choice_third.ico"), kContentIcon, 16, 16, 0, 0, 16},
        {"PNG cut in its data", ReadFixture("png/truncated_in_data.png"), -1, 32, 32, kImageDecodeError, -1, 10},
        {"PNG of a huge size", ReadFixture("png/huge_plain.png"), -1, 60000, 60000, kImageOutOfMemory, -2, 0},
        {"JPEG of a huge size", HugeJpeg(), -1, 65500, 65500, kImageOutOfMemory, -2, 0},
        {"BMP of a huge size", ReadFixture("bmp/huge_size.bmp"), -1, 60000, 60000, kImageDecodeError, -1, 0},
    };
    for (const FormatCase& c : cases) {
        StoredData source(c.content_type);
        source.ArriveInBlocks(c.data, 97);
        source.Finish();
        Image image = manager_->GetImage(&source);
        CountingUser user;
        ASSERT_EQ(image.AddVisibleUser(&user), 0) << c.name;
        for (int step = 0; step < 1000 && !image.IsLoaded() && !image.HasFailed(); ++step) queue_.Pump();
        EXPECT_EQ(image.Width(), c.width) << c.name;
        EXPECT_EQ(image.Height(), c.height) << c.name;
        EXPECT_GE(image.GetDecodedLineCount(), c.rows) << c.name;
        if (c.flag == 0) {
            EXPECT_TRUE(image.IsLoaded()) << c.name;
            EXPECT_TRUE(user.failures.empty()) << c.name;
        } else {
            EXPECT_TRUE(image.HasFailed()) << c.name;
            EXPECT_TRUE(image.GetShared()->GetFlags() & c.flag) << c.name;
            ASSERT_FALSE(user.failures.empty()) << c.name;
            EXPECT_EQ(user.failures.back(), c.status) << c.name;
        }
        image.RemoveVisibleUser(&user);
    }
}

}  // namespace
}  // namespace velka::test
