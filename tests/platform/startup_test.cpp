/*
 * Brings the browser's start-up up and down on a temporary device folder and checks what it leaves
 * in files and in process-wide objects. Whole runs go through RunStartRoutine on a device that
 * quits by itself; the core tests instead start the core by creating the main window, and end it
 * by destroying that window and then calling ShutDownCore. Settings, language, style and bookmark
 * files carry state from one run to the next, so a test writes them before a run and reads them
 * back after it. The globals are shared by the whole process, so a port that a test registers has
 * to be taken out again before the final check. The cache limits and the choice of language file
 * are plain functions, checked from lists of values.
 */
#include <fstream>
#include <optional>
#include <sstream>

#include "core/language/language_table.h"
#include "core/memory/memory_manager.h"
#include "core/memory/memory_monitor.h"
#include "core/messages/delayed_message_queue.h"
#include "core/messages/message_dispatcher.h"
#include "core/prefs/preference_store.h"
#include "encodings/tables/abstract_char_table_store.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/graphics/color_depth_info.h"
#include "platform/graphics/screen_info.h"
#include "platform/network/resolver_manager.h"
#include "platform/network/socket_address_factory.h"
#include "platform/network/socket_factory.h"
#include "platform/platform_factory.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/start_routine.h"
#include "platform/startup/browser_windows_port.h"
#include "platform/startup/core_startup.h"
#include "platform/startup/platform_start.h"
#include "platform/startup/startup_settings.h"
#include "platform/system/system_info.h"
#include "platform_fixture.h"

namespace {

using velka::CacheLimits;

TEST(CacheLimitsTest, AutomaticLimitsAreATenthOfMemoryButAtLeast2000Kb) {
    // With 64 MB, a tenth of 65536 KB is 6553.6, cut to 6553. With 16 MB the tenth is only 1638
    // KB, so the floor of 2000 applies. Limits set by hand pass through as they are, even below
    // 2000 and with a memory size of 0.
    struct Case {
        bool automatic;
        std::uint32_t memory;
        // The figure setting becomes the image limit and the document setting the document limit;
        // the 300 and 150 case is the one that would show the two swapped.
        int figure, document;
        std::uint32_t image_kb, document_kb;
    } cases[] = {
        {true, 16u << 20, 0, 0, 2000, 2000},
        {true, 64u << 20, 0, 0, 6553, 6553},
        {false, 64u << 20, 200, 200, 200, 200},
        {false, 0, 300, 150, 300, 150},
    };
    for (const Case& c : cases) {
        CacheLimits limits = velka::ComputeCacheLimits(c.automatic, c.memory, c.figure, c.document);
        EXPECT_EQ(limits.image_kb, c.image_kb) << c.memory;
        EXPECT_EQ(limits.document_kb, c.document_kb) << c.memory;
    }
}

TEST(LanguageFileChoiceTest, GermanVariantsTakeTheGermanFile) {
    for (std::uint16_t id : {0x0407, 0x0807, 0x0C07, 0x1007, 0x1407})
        EXPECT_EQ(std::u16string(velka::LanguageFileNameFor(id)), u"de.lng") << id;
    // 0x1807 ends in the same byte as the German ids above and still gets the English file, so
    // comparing the low byte alone would not be enough. Id 0 falls back to English too.
    for (std::uint16_t id : {0x0409, 0x0809, 0x1807, 0x040C, 0})
        EXPECT_EQ(std::u16string(velka::LanguageFileNameFor(id)), u"english.lng") << id;
}

// Every process-wide object of the start-up stages is gone.
void ExpectNothingLeft() {
    EXPECT_EQ(velka::GlobalMemoryManager, nullptr);
    EXPECT_EQ(velka::GlobalPreferenceStore, nullptr);
    EXPECT_EQ(velka::GlobalLanguageTable, nullptr);
    EXPECT_EQ(velka::GlobalCharTableStore(), nullptr);
    EXPECT_EQ(velka::GlobalSystemInfo, nullptr);
    EXPECT_EQ(velka::GlobalMessageQueue, nullptr);
    EXPECT_EQ(velka::GlobalDispatcher, nullptr);
    EXPECT_EQ(velka::GlobalDelayedMessageQueue, nullptr);
    EXPECT_EQ(velka::GlobalBrowserWindowsPort, nullptr);
    EXPECT_EQ(velka::GlobalResolverManager, nullptr);
    EXPECT_EQ(velka::GlobalResolverMessageTarget, nullptr);
    EXPECT_EQ(velka::GlobalSocketFactory, nullptr);
    EXPECT_EQ(velka::GlobalSocketAddressFactory, nullptr);
    EXPECT_EQ(velka::MemoryMonitor::Running(), nullptr);
    EXPECT_EQ(velka::GlobalBookmarkManager, nullptr);
    EXPECT_EQ(velka::GlobalScreenInfo, nullptr);
    EXPECT_EQ(velka::GlobalColorDepthInfo, nullptr);
}

// Whole runs of the start routine on a device that quits after 300 ms.
class StartUpTest : public PlatformTest {
protected:
    void SetUp() override {
        // Set before the base SetUp so that the device made there gets the same time limit; Run()
        // reads the field again for each device it makes.
        exit_after_ms_ = 300;
        PlatformTest::SetUp();
        // Needs root_, so it comes after the base SetUp.
        data_folder_ = root_ + "/Storage Card/Application Data/Velka";
    }
    void TearDown() override {
        // Both globals outlive the run that set them; cleared here, they cannot lead a later test
        // to a dead window or a deleted factory.
        velka::GlobalMainWindowHandle = nullptr;
        velka::GlobalPlatformFactory = nullptr;  // deleted by the run
        PlatformTest::TearDown();
    }

    // One start on a fresh device, returning the start routine's exit code. The root folder stays
    // the same, so a second call in a test finds the files of the first, like a restart of the
    // program.
    int Run() {
        // The old window system has to go first: make_unique alone would build the new one while
        // the old one still exists.
        system_.reset();
        host::DeviceConfig config;
        config.root = root_;
        config.exit_after_ms = exit_after_ms_;
        system_ = std::make_unique<host::WindowSystem>(config);
        return velka::RunStartRoutine();
    }
    // Creates the data folder itself, because tests call this before any run has made it. Binary
    // mode keeps zero bytes and line ends as given.
    void WriteSettings(const std::string& bytes) {
        std::filesystem::create_directories(data_folder_);
        std::ofstream(data_folder_ + "/velka.ini", std::ios::binary) << bytes;
    }
    // A settings file that does not exist reads as empty text, not as an error.
    std::string ReadSettings() const {
        std::ifstream in(data_folder_ + "/velka.ini", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string data_folder_;
};

TEST_F(StartUpTest, TwoRunsInARowStartStopAndRecordACleanExit) {
    // The second round starts from the first one's files and globals, with the closing flag still
    // at 1, so anything the first stop left behind would show there.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run(), 0);
        // The shipped language file was put into the data folder.
        EXPECT_TRUE(std::filesystem::exists(data_folder_ + "/english.lng"));
        std::string settings = ReadSettings();
        EXPECT_NE(settings.find("[State]"), std::string::npos) << settings;
        EXPECT_NE(settings.find("Run=0"), std::string::npos) << settings;
        EXPECT_EQ(velka::GlobalClosingFlag, 1);
        ExpectNothingLeft();
    }
}

TEST_F(StartUpTest, TheEntityDeclarationsOfXhtmlPagesAreInstalledInTheStylesFolder) {
    const std::string declarations = data_folder_ + "/styles/html40_entities.dtd";
    EXPECT_EQ(Run(), 0);
    std::ifstream in(declarations, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<!ENTITY eacute \"&#233;\">"), std::string::npos) << declarations;
    // A file the user put there is kept.
    std::ofstream(declarations, std::ios::binary | std::ios::trunc) << "<!ENTITY eacute \"e\">";
    // The program brings the same file in both runs, so this start must leave the edited one
    // alone.
    EXPECT_EQ(Run(), 0);
    std::ifstream again(declarations, std::ios::binary);
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(kept.str(), "<!ENTITY eacute \"e\">");
    ExpectNothingLeft();
}

// The browser's sheets come with the program: without them a WML deck
// took none of its own styles (its paragraphs stood far apart).
TEST_F(StartUpTest, TheBrowserStyleSheetsAreInstalledInTheStylesFolder) {
    EXPECT_EQ(Run(), 0);
    for (const char* name : {"browser.css", "wml.css", "mime.css", "mimehead.css"}) {
        std::ifstream in(data_folder_ + "/styles/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("display"), std::string::npos) << name;
    }
    ExpectNothingLeft();
}

TEST_F(StartUpTest, AMissingEmptyOrDamagedSettingsFileStartsWithDefaults) {
    // No file, an empty file, and 27 bytes of damage. The length is spelled out because the zero
    // byte would otherwise end the string, and it stops before the last line feed, so the file
    // ends inside a line. The literal is split after \x01 because the e and f that follow would be
    // read as more hex digits.
    const std::optional<std::string> contents[] = {
        std::nullopt,
        std::string(),
        std::string("\xff\xfe[Us\0er Pr\x01" "efs\n=\n[[[\n\x80\x81\x82=\xc3\n", 27),
    };
    for (const std::optional<std::string>& bytes : contents) {
        SCOPED_TRACE(bytes ? bytes->size() : -1);
        // Clears what the previous case's run wrote; otherwise its Run=0 could satisfy the check
        // below.
        std::filesystem::remove_all(root_ + "/Storage Card");
        if (bytes) WriteSettings(*bytes);
        EXPECT_EQ(Run(), 0);
        EXPECT_NE(ReadSettings().find("Run=0"), std::string::npos);
        ExpectNothingLeft();
    }
}

// Sets LC_ALL for one scope.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* locale) {
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("LC_ALL")) saved_ = old;
        setenv("LC_ALL", locale, 1);
    }
    ~ScopedLocale() {
        if (saved_)
            setenv("LC_ALL", saved_->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    // Empty when LC_ALL was not set at all, which differs from being set to an empty text: the
    // destructor then removes the variable.
    std::optional<std::string> saved_;
};

TEST_F(StartUpTest, AFirstStartTakesTheLanguageFileOfTheLocale) {
    std::filesystem::create_directories(data_folder_);
    std::ofstream(data_folder_ + "/de.lng") << "[Info]\nLanguage=de\n[Translation]\n1=Eins\n";
    {
        // An English locale keeps the language file that was loaded: nothing
        // is recorded.
        ScopedLocale locale("en_US.UTF-8");
        // This run goes first because both share one settings file: as it records no language
        // file, the German run after it still counts as a first start.
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(ReadSettings().find("Language File"), std::string::npos) << ReadSettings();
    }
    {
        ScopedLocale locale("de_DE.UTF-8");
        EXPECT_EQ(Run(), 0);
        std::string settings = ReadSettings();
        // The recorded path is the device's own, with backslashes and without the test's root
        // folder.
        EXPECT_NE(settings.find("Language File=\\Storage Card\\Application Data\\Velka\\de.lng"), std::string::npos)
            << settings;
    }
}

TEST_F(StartUpTest, TheBookmarksAreReadAtTheStartAndWrittenAtTheEnd) {
    std::filesystem::create_directories(data_folder_);
    std::ofstream(data_folder_ + "/velka6.adr", std::ios::binary)
        << "Velka Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n#URL\n\tNAME=Example\n\tURL=http://example.com/\n";
    EXPECT_EQ(Run(), 0);
    // The file given above has one equals sign to a key, so finding two proves that the run read
    // the entry and wrote it back.
    std::ifstream in(data_folder_ + "/velka6.adr", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Written back in the system's own form, two equals signs to a key.
    EXPECT_NE(text.str().find("\tNAME==Example\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\tURL==http://example.com/\n"), std::string::npos) << text.str();
}

TEST_F(StartUpTest, AFailingSettingsStageEndsTheStartAndLeavesNothingBehind) {
    // The data folder is a file: the language file cannot be put there, so
    // the preferences cannot be read.
    std::filesystem::create_directories(root_ + "/Storage Card/Application Data");
    std::ofstream(data_folder_) << "not a folder";
    // The exit code is 0 even though a stage failed, so the objects that earlier stages had
    // already made are what is left to check.
    EXPECT_EQ(Run(), 0);
    ExpectNothingLeft();
}

// Derived from PlatformTest directly, since these tests drive the core step by step without a
// whole run.
class CoreStartUpTest : public PlatformTest {};

TEST_F(CoreStartUpTest, TheCoreStartsCompleteAndTheMainTimerCountsItsTicks) {
    CreateMainWindow();
    ASSERT_NE(velka::GlobalMemoryManager, nullptr);
    ASSERT_NE(velka::GlobalPreferenceStore, nullptr);
    ASSERT_NE(velka::GlobalLanguageTable, nullptr);
    EXPECT_NE(velka::GlobalCharTableStore(), nullptr);
    EXPECT_EQ(velka::GlobalResolverMessageTarget, velka::GlobalResolverManager);
    ASSERT_NE(velka::MemoryMonitor::Running(), nullptr);
    EXPECT_NE(velka::GlobalMainTimerId, 0u);
    ASSERT_NE(velka::GlobalScreenInfo, nullptr);
    EXPECT_EQ(velka::GlobalScreenInfo->GetWidth(), 240);

    // Without browser windows the housekeeping waits: no tick counts.
    (void)velka::OnMainTimer(velka::GlobalMainWindowHandle, host::kWmTimer, velka::GlobalMainTimerId, 0);
    EXPECT_EQ(velka::GlobalMainTimerTicks, 0);
    // The program's composition registers the windows' port; every ninth
    // tick is their pass. Timer 123 is swallowed and does not count.
    struct CountingPort : velka::BrowserWindowsPort {
        void OpenUrlInNewWindow(const char16_t*) override {}
        void OpenHomePage() override {}
        void RunWindowPass() override { ++passes; }
        int passes = 0;
    } port;
    // The port lives on this test's stack, so the global must be set back to null before the test
    // ends.
    velka::GlobalBrowserWindowsPort = &port;
    EXPECT_EQ(velka::OnMainTimer(velka::GlobalMainWindowHandle, host::kWmTimer, 123, 0), 0);
    EXPECT_EQ(velka::GlobalMainTimerTicks, 0);
    // The counter goes from 8 back to 0 on the ninth tick, which is also when the pass runs: ticks
    // 9 and 18 give the two passes expected below.
    for (int tick = 1; tick <= 18; ++tick) {
        (void)velka::OnMainTimer(velka::GlobalMainWindowHandle, host::kWmTimer, velka::GlobalMainTimerId, 0);
        EXPECT_EQ(velka::GlobalMainTimerTicks, tick % 9) << tick;
    }
    EXPECT_EQ(port.passes, 2);
    velka::GlobalBrowserWindowsPort = nullptr;
    // Destroying the window ends the main timer, whose id drops to 0, before ShutDownCore takes
    // the core apart.
    host::DestroyWindow(velka::GlobalMainWindowHandle);
    EXPECT_EQ(velka::GlobalMainTimerId, 0u);
    velka::ShutDownCore();
    ExpectNothingLeft();
}

TEST_F(CoreStartUpTest, TheColourDepthRecordTakesTheColoursOfThePreferences) {
    const std::string folder = root_ + "/Storage Card/Application Data/Velka";
    std::filesystem::create_directories(folder);
    // Written before the main window exists, because creating it starts the core, which reads the
    // preferences.
    std::ofstream(folder + "/velka.ini", std::ios::binary)
        << "[Background]\r\nRed=200\r\nGreen=100\r\nBlue=0\r\n[Link]\r\nRed=0\r\nGreen=0\r\nBlue=255\r\n";
    CreateMainWindow();
    ASSERT_NE(velka::GlobalColorDepthInfo, nullptr);
    const velka::ColorDepthInfo& info = *velka::GlobalColorDepthInfo;
    EXPECT_EQ(info.Depth(), 16);
    // The bytes run blue, green, red from high to low below a top byte of 02: red 200 is C8, green
    // 100 is 64, blue is 00.
    EXPECT_EQ(info.Background(), 0x020064C8u);
    EXPECT_EQ(info.Link(), 0x02FF0000u);
    // Each channel of the background halved: 200 gives 64 hex, 100 gives 32 hex, 0 stays 0.
    EXPECT_EQ(info.DarkShade(), 0x02003264u);
    // Half of each channel plus 128: 200 gives 228 (E4), 100 gives 178 (B2), 0 gives 128 (80).
    EXPECT_EQ(info.LightShade(), 0x0280B2E4u);
    host::DestroyWindow(velka::GlobalMainWindowHandle);
    velka::ShutDownCore();
    ExpectNothingLeft();
}

}  // namespace
