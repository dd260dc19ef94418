/*
 * Saves host screens as PNG files and decodes them again with libpng, so that the file itself is
 * compared and not the writer's report of it. Two tests fill a framebuffer and write it directly;
 * the last one gives a window system a screenshot path and lets the system write the file. The
 * tests share one reading helper, which returns the size and the pixels row by row, in the layout
 * that Framebuffer::Pixels() is compared in.
 */
#include <png.h>

#include "host_fixture.h"
#include "platform/host/framebuffer.h"

namespace {

// Reads a PNG file back as 0x00RRGGBB pixels.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Must follow the begin call, which stores the file's own format here. The format also sets
    // the buffer size below: three bytes per pixel, so a 5 by 3 picture needs 45.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.clear();
    for (std::size_t i = 0; i + 2 < buffer.size(); i += 3)
        pixels.push_back((buffer[i] << 16) | (buffer[i + 1] << 8) | buffer[i + 2]);
    return true;
}

TEST_F(HostTest, TheScreenIsWrittenAsAPngThatReadsBackTheSame) {
    host::Framebuffer screen(5, 3);
    // The three values differ in which channels they fill, so swapped channels or shifted columns
    // would show in the comparison.
    screen.GetRow(0)[0] = 0x00FF0000;
    screen.GetRow(1)[2] = 0x0000FF00;
    screen.GetRow(2)[4] = 0x00123456;
    std::string path = root_ + "/screen.png";
    ASSERT_TRUE(screen.WritePng(path));
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(ReadPng(path, width, height, pixels));
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    // Comparing 15 values (5 * 3) in one run relies on rows that follow each other without
    // padding.
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(screen.Pixels(), screen.Pixels() + 15));
    EXPECT_FALSE(screen.WritePng(root_ + "/no/such/folder/screen.png"));
}

// A whole screen of varied pixels (rows written one at a time, compressed
// with a small window) reads back pixel for pixel.
TEST_F(HostTest, AWholeScreenOfVariedPixelsReadsBackTheSame) {
    host::Framebuffer screen(240, 320);
    // Each channel follows its own formula and the top byte stays zero, as in what ReadPng
    // returns. At x = 10, y = 3 red is 73, green 9 and blue 30, giving 0x0049091E.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x)
            screen.GetRow(y)[x] = static_cast<std::uint32_t>((x * 7 + y) & 0xFF) << 16 |
                                  static_cast<std::uint32_t>((x ^ y) & 0xFF) << 8 |
                                  static_cast<std::uint32_t>((x * y) % 251);
    std::string path = root_ + "/whole.png";
    ASSERT_TRUE(screen.WritePng(path));
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(ReadPng(path, width, height, pixels));
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 320);
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(screen.Pixels(), screen.Pixels() + 240 * 320));
}

TEST(HostScreenshot, WrittenOnceIdleThenTheApplicationIsAskedToQuit) {
    std::string folder = MakeTemporaryFolder("velka-shot");
    host::DeviceConfig config;
    config.root = folder;
    config.SelectProfile("vga");
    config.screenshot = folder + "/shot.png";
    {
        // The inner block destroys the window system before the picture is read and its folder
        // removed.
        host::WindowSystem system(config);
        host::Message message;
        EXPECT_FALSE(host::GetMessage(message));  // no window: the quit request is the quit message
        EXPECT_EQ(message.id, host::kWmQuit);
    }
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(ReadPng(config.screenshot, width, height, pixels));
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 640);
    std::filesystem::remove_all(folder);
}

}  // namespace
