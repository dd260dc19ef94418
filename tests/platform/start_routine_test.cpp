#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "core/files/folder_table.h"
#include "platform/host/utf16.h"
#include "platform/platform_factory.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/browser_windows_port.h"
#include "platform/startup/start_routine.h"
#include "platform/startup/platform_start.h"
#include "launcher_run.h"
#include "platform_fixture.h"

namespace {

TEST_F(PlatformTest, TheDataFolderIsCreatedOnceInsideTheApplicationDataFolder) {
    char16_t buffer[velka::kDataFolderCapacity] = u"unchanged";
    EXPECT_EQ(velka::EnsureDataFolder(nullptr, buffer, velka::kDataFolderCapacity), 0);
    EXPECT_EQ(std::u16string(buffer), u"\\Storage Card\\Application Data\\Velka");
    EXPECT_TRUE(std::filesystem::is_directory(root_ + "/Storage Card/Application Data/Velka"));
    EXPECT_EQ(velka::EnsureDataFolder(nullptr, buffer, velka::kDataFolderCapacity), 1);
}

TEST_F(PlatformTest, AMissingApplicationDataFolderLeadsToAFailedCreation) {
    host::SetSpecialFolderPath(host::kFolderApplicationData, u"\\Missing Card\\Application Data\\");
    char16_t buffer[velka::kDataFolderCapacity];
    EXPECT_EQ(velka::EnsureDataFolder(nullptr, buffer, velka::kDataFolderCapacity), -3);
    EXPECT_EQ(std::u16string(buffer), u"\\Missing Card\\Application Data\\Velka");
}

TEST_F(PlatformTest, ADataFolderPathThatDoesNotFitIsRefused) {
    // 253 characters still fit: 253 + 5 + 2 = 260.
    std::filesystem::create_directory(root_ + "/" + std::string(252, 'a'));
    host::SetSpecialFolderPath(host::kFolderApplicationData, u"\\" + std::u16string(252, u'a'));
    char16_t buffer[velka::kDataFolderCapacity] = u"unchanged";
    EXPECT_EQ(velka::EnsureDataFolder(nullptr, buffer, 1000), 0);
    host::SetSpecialFolderPath(host::kFolderApplicationData, u"\\" + std::u16string(253, u'a'));
    std::char_traits<char16_t>::copy(buffer, u"unchanged", 10);
    EXPECT_EQ(velka::EnsureDataFolder(nullptr, buffer, 1000), -2);
    EXPECT_EQ(std::u16string(buffer), u"unchanged");
    EXPECT_EQ(velka::EnsureDataFolder(nullptr, buffer, 20), -2);
}

class StartRoutineTest : public PlatformTest {
protected:
    void SetUp() override {
        exit_after_ms_ = 50;
        PlatformTest::SetUp();
    }
};

TEST_F(StartRoutineTest, ARunStartsQuitsCleanlyAndLeavesNothingBehind) {
    for (int run = 0; run < 2; ++run) {
        system_.reset();
        host::DeviceConfig config;
        config.root = root_;
        config.exit_after_ms = 50;
        system_ = std::make_unique<host::WindowSystem>(config);
        EXPECT_EQ(velka::RunStartRoutine(), 0);
        // One data folder for everything: the start routine's is the
        // preferences' built-in one, where the language file is installed.
        EXPECT_EQ(std::u16string(velka::GlobalDataFolderPath), velka::kDefaultDataFolder);
        EXPECT_TRUE(std::filesystem::is_regular_file(root_ + "/Storage Card/Application Data/Velka/english.lng"));
        EXPECT_EQ(velka::GlobalClosingFlag, 1);
        EXPECT_EQ(velka::GlobalMessageQueue, nullptr);
        EXPECT_FALSE(host::IsWindow(velka::GlobalMainWindowHandle));
    }
    velka::GlobalMainWindowHandle = nullptr;
    velka::GlobalPlatformFactory = nullptr;  // deleted by the run
}

TEST_F(PlatformTest, TheLauncherRunsHeadlessUntilItsTimeIsUpAndExitsZero) {
    std::string root = root_ + "/device";
    int status = -1;
    std::string command = std::string(VELKA_LAUNCHER_PATH) + " --headless --exit-after 500 --root '" + root + "' 2>&1";
    auto start = std::chrono::steady_clock::now();
    std::string output = RunCommand(command, status);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(status, 0) << output;
    EXPECT_GE(elapsed, std::chrono::milliseconds(450));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Storage Card/Application Data/Velka"));
}

// The running program is this process's own run of the start routine; the
// later start is the launcher. Each step waits for the one before it: the
// launcher starts once the program runs (its home page is asked for, after
// its socket is open), and the program quits once the launcher's URL has
// reached its windows.
TEST_F(PlatformTest, ALaterStartHandsItsUrlToTheRunningProgramAndEnds) {
    // Only a broken hand-over lets either run reach its exit time.
    constexpr int kExitAfterMs = 120000;
    const std::string socket = root_ + "/Storage Card/Application Data/Velka/velka.sock";
    struct ReceivingPort : velka::BrowserWindowsPort {
        void OpenHomePage() override {
            if (later_start.joinable()) return;
            later_start = std::thread([this] {
                auto start = std::chrono::steady_clock::now();
                output = RunCommand(launcher + " 2>&1", status);
                later_start_time = std::chrono::steady_clock::now() - start;
            });
        }
        void OpenUrlInNewWindow(const char16_t* url) override {
            received = url;
            host::PostMessage(velka::GlobalMainWindowHandle, host::kWmClose, 0, 0);
        }
        void RunWindowPass() override {}

        std::string launcher;
        std::thread later_start;
        int status = -1;
        std::string output;
        std::chrono::steady_clock::duration later_start_time{};
        std::u16string received;
    } port;
    port.launcher = std::string(VELKA_LAUNCHER_PATH) + " --headless --root '" + root_ + "' --exit-after " +
                    std::to_string(kExitAfterMs) + " http://example.org/";
    system_.reset();
    host::DeviceConfig config;
    config.root = root_;
    config.exit_after_ms = kExitAfterMs;
    system_ = std::make_unique<host::WindowSystem>(config);
    velka::GlobalBrowserWindowsPort = &port;
    EXPECT_EQ(velka::RunStartRoutine(), 0);
    velka::GlobalBrowserWindowsPort = nullptr;
    velka::GlobalMainWindowHandle = nullptr;
    velka::GlobalPlatformFactory = nullptr;  // deleted by the run
    ASSERT_TRUE(port.later_start.joinable()) << "the program never asked for its home page";
    port.later_start.join();
    EXPECT_EQ(port.received, u"http://example.org/");
    EXPECT_EQ(port.status, 0) << port.output;
    // It ended by handing its URL over, not at its exit time.
    EXPECT_LT(port.later_start_time, std::chrono::milliseconds(kExitAfterMs));
    EXPECT_FALSE(std::filesystem::exists(socket));
}

// The width and height of a PNG file, from its header; 0, 0 when it is none.
std::pair<int, int> PngSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[12] != 'I')
        return {0, 0};
    auto big_endian = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    return {big_endian(16), big_endian(20)};
}

TEST_F(PlatformTest, UnderADisplayTheLauncherOpensARealWindow) {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    // A display of our own, on a number no other test run uses at once.
    int display = 200 + getpid() % 500;
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        std::string name = ":" + std::to_string(display);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "640x720x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string shot = root_ + "/shown.png";
    // The system's D-Bus library, which SDL opens, keeps its blocks to the
    // end: leaks are checked by the headless runs, not by this one.
    int status = -1;
    std::string output = RunCommand("DISPLAY=:" + std::to_string(display) +
                                        " ASAN_OPTIONS=detect_leaks=0 VELKA_HEADLESS= " + VELKA_LAUNCHER_PATH +
                                        " --exit-after 20000 --screenshot '" + shot + "' --root '" + root_ +
                                        "/device' 2>&1",
                                    status);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("no display"), std::string::npos) << output;
    // The shot is read back from the window, which shows the QVGA screen
    // at twice its size.
    EXPECT_EQ(PngSize(shot), (std::pair<int, int>{480, 640}));
}

// The launcher opens its URL in a browser window and writes the screen
// once the page is shown; a file that is not there and a URL that cannot
// load end the same way, with the error shown instead of a crash.
TEST_F(PlatformTest, TheLauncherShowsItsUrlAndWritesTheScreenAtTheProfilesSize) {
    std::string page = root_ + "/page one.html";
    std::ofstream(page) << "<h1>Heading</h1><p>Paragraph</p>";
    struct Case {
        std::string profile;
        std::string url;
        std::pair<int, int> size;
    } cases[] = {
        {"qvga", "'" + page + "'", {240, 320}},
        {"vga", "'file://" + page + "'", {480, 640}},
        {"qvga", "'data:text/html,<p>Data</p>'", {240, 320}},
        {"qvga", "'" + root_ + "/missing.html'", {240, 320}},
        {"qvga", "'nosuchscheme:x'", {240, 320}},
    };
    for (const Case& c : cases) {
        std::string shot = root_ + "/shot.png";
        std::filesystem::remove(shot);
        int status = -1;
        std::string output = RunCommand(std::string(VELKA_LAUNCHER_PATH) + " --headless --exit-after 20000 --profile " +
                                            c.profile + " --screenshot '" + shot + "' --root '" + root_ +
                                            "/device' " + c.url + " 2>&1",
                                        status);
        EXPECT_EQ(status, 0) << c.url << "\n" << output;
        EXPECT_EQ(PngSize(shot), c.size) << c.url;
    }
}

// A marquee that scrolls for ever steps on while the page is otherwise
// done: the screen is written once the page is done, long before the
// longest wait (15 s) and the run's end.
TEST_F(PlatformTest, ARunningMarqueeDoesNotHoldTheScreenshot) {
    std::string page = root_ + "/marquee.html";
    std::ofstream(page) << "<p>Above</p><marquee scrollamount=\"3\">News that scrolls for ever</marquee><p>Below</p>";
    std::string shot = root_ + "/marquee.png";
    int status = -1;
    std::string output = RunCommand(std::string(VELKA_LAUNCHER_PATH) + " --headless --exit-after 10000 --profile qvga" +
                                        " --screenshot '" + shot + "' --root '" + root_ + "/device' '" + page + "' 2>&1",
                                    status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(PngSize(shot), std::make_pair(240, 320)) << output;
}

// The pixels of a PNG file close to the colour 0xRRGGBB (the screen may
// hold fewer bits of each channel); -1 when it cannot be read.
int CountPixelsOfColor(const std::string& path, std::uint32_t rgb) {
    constexpr int kChannelTolerance = 12;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
    const int wanted[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                           static_cast<int>(rgb & 0xFF)};
    int count = 0;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
        bool close = true;
        for (int channel = 0; channel < 3; ++channel)
            close = close && std::abs(pixels[i + channel] - wanted[channel]) <= kChannelTolerance;
        count += close ? 1 : 0;
    }
    return count;
}

// A 24-bit BMP file of one colour (0xRRGGBB), as the bytes of a file.
std::string PlainBmp(int width, int height, std::uint32_t rgb) {
    const int row = (width * 3 + 3) / 4 * 4;
    const int size = 54 + row * height;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    auto put = [&bytes](int at, int value, int count) {
        for (int i = 0; i < count; ++i) bytes[static_cast<std::size_t>(at + i)] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) put(54 + y * row + x * 3, static_cast<int>(rgb), 3);
    return bytes;
}

// A picture stored bottom-up decodes in several steps after its page has
// loaded, its rows out of order; the view paints them when its update delay
// ends (made long here): the screen is written only then, with the whole
// picture on it.
TEST_F(PlatformTest, TheScreenIsWrittenOnceTheWholeDecodedImageIsPainted) {
    const std::string data_folder = root_ + "/device/Storage Card/Application Data/Velka";
    std::filesystem::create_directories(data_folder);
    std::ofstream(data_folder + "/velka.ini") << "Velka Preferences version 2.0\n[User Prefs]\nUpdate Delay=2000\n";
    constexpr std::uint32_t kRed = 0xE01010;
    std::ofstream(root_ + "/red.bmp", std::ios::binary) << PlainBmp(200, 150, kRed);
    const std::string page = root_ + "/image.html";
    std::ofstream(page) << "<p>Above</p><p><img src=\"red.bmp\" width=\"200\" height=\"150\"></p><p>Below</p>";
    const std::string shot = root_ + "/image.png";
    int status = -1;
    std::string output = RunCommand(std::string(VELKA_LAUNCHER_PATH) + " --headless --exit-after 30000 --profile qvga" +
                                        " --screenshot '" + shot + "' --root '" + root_ + "/device' '" + page + "' 2>&1",
                                    status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_GE(CountPixelsOfColor(shot, kRed), 199 * 149) << output;
}

// A GIF file of single-colour frames (0xRRGGBB each) shown for the delay
// (hundredths of a second) each and played once, as the bytes of a file.
// Its pixels are written as literal codes, a clear code before every
// second one, so that the code width stays 3 bits.
std::string PlainAnimatedGif(int width, int height, const std::vector<std::uint32_t>& colors, int delay) {
    std::string bytes = "GIF89a";
    auto put16 = [&bytes](int value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8 & 0xFF);
    };
    put16(width);
    put16(height);
    bytes += '\x81';  // a global table of four colours
    bytes += std::string(2, '\0');
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t rgb = i < colors.size() ? colors[i] : 0;
        for (int shift : {16, 8, 0}) bytes += static_cast<char>(rgb >> shift & 0xFF);
    }
    constexpr int kClearCode = 4;
    constexpr int kEndCode = 5;
    constexpr int kCodeBits = 3;
    for (std::size_t frame = 0; frame < colors.size() && frame < 4; ++frame) {
        bytes += "\x21\xF9\x04\x04";  // left in place after its delay
        put16(delay);
        bytes += std::string(2, '\0');
        bytes += '\x2C';
        put16(0);
        put16(0);
        put16(width);
        put16(height);
        bytes += '\0';
        bytes += '\x02';  // the smallest code width
        std::string data;
        unsigned long bits = 0;
        int count = 0;
        auto code = [&](int value) {
            bits |= static_cast<unsigned long>(value) << count;
            count += kCodeBits;
            for (; count >= 8; count -= 8, bits >>= 8) data += static_cast<char>(bits & 0xFF);
        };
        for (int pixel = 0; pixel < width * height; ++pixel) {
            if (pixel % 2 == 0) code(kClearCode);
            code(static_cast<int>(frame));
        }
        code(kEndCode);
        if (count > 0) data += static_cast<char>(bits & 0xFF);
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::string block = data.substr(at, 255);
            bytes += static_cast<char>(block.size());
            bytes += block;
        }
        bytes += '\0';
    }
    return bytes + "\x3B";
}

// An animation that plays once and shows each frame longer than the quiet
// time that counts a page as done: the screen is written at its last frame,
// not at whichever frame stood when the page had loaded.
TEST_F(PlatformTest, TheScreenShowsTheLastFrameOfAnAnimationThatEnds) {
    constexpr std::uint32_t kRed = 0xE01010;
    constexpr std::uint32_t kGreen = 0x10B010;
    constexpr int kFrameDelay = 25;
    std::ofstream(root_ + "/steps.gif", std::ios::binary)
        << PlainAnimatedGif(60, 40, {kRed, kRed, kGreen}, kFrameDelay);
    const std::string page = root_ + "/animation.html";
    std::ofstream(page) << "<p>Above</p><p><img src=\"steps.gif\"></p><p>Below</p>";
    const std::string shot = root_ + "/animation.png";
    int status = -1;
    std::string output = RunCommand(std::string(VELKA_LAUNCHER_PATH) + " --headless --exit-after 30000 --profile qvga" +
                                        " --screenshot '" + shot + "' --root '" + root_ + "/device' '" + page + "' 2>&1",
                                    status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_GE(CountPixelsOfColor(shot, kGreen), 59 * 39) << output;
    EXPECT_EQ(CountPixelsOfColor(shot, kRed), 0) << output;
}

TEST_F(PlatformTest, TheLauncherRefusesUnknownOptions) {
    int status = -1;
    RunCommand(std::string(VELKA_LAUNCHER_PATH) + " --no-such-option 2>&1", status);
    EXPECT_EQ(status, 2);
    RunCommand(std::string(VELKA_LAUNCHER_PATH) + " --exit-after soon 2>&1", status);
    EXPECT_EQ(status, 2);
}

TEST(BrowserLibrary, ExportsOnlyTheStartRoutine) {
    int status = -1;
    std::string output = RunCommand(std::string("nm -D --defined-only '") + VELKA_LIBRARY_PATH + "'", status);
    ASSERT_EQ(status, 0);
    std::set<std::string> exported;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        std::size_t space = line.rfind(' ');
        if (space == std::string::npos || space < 2) continue;
        char kind = line[space - 1];
        if (kind == 'T' || kind == 'D' || kind == 'B' || kind == 'W' || kind == 'V' || kind == 'R' || kind == 'i')
            exported.insert(line.substr(space + 1));
    }
    EXPECT_EQ(exported, (std::set<std::string>{"_StartVelka"}));
}

// The shipped programs bring their own C++ runtime (the shared one would be
// mapped and have its symbol tables read at every start) except under the
// sanitizers, and the library's relative relocations are packed.
TEST(BrowserLibrary, ShipsWithItsOwnCxxRuntimeAndPackedRelocations) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kOwnRuntime = false;
#else
    constexpr bool kOwnRuntime = true;
#endif
    struct Program {
        const char* path;
        bool packed;
    };
    for (const Program& program : {Program{VELKA_LAUNCHER_PATH, false}, Program{VELKA_LIBRARY_PATH, true}}) {
        int status = -1;
        const std::string dynamic = RunCommand(std::string("readelf -dW '") + program.path + "'", status);
        ASSERT_EQ(status, 0) << program.path;
        EXPECT_NE(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
        if (kOwnRuntime) {
            EXPECT_EQ(dynamic.find("[libstdc++.so"), std::string::npos) << dynamic;
            EXPECT_EQ(dynamic.find("[libgcc_s.so"), std::string::npos) << dynamic;
        }
        if (program.packed) {
            EXPECT_EQ(dynamic.find("(RELR)") != std::string::npos, VELKA_PACKS_RELOCATIONS != 0) << dynamic;
        }
    }
}

}  // namespace
