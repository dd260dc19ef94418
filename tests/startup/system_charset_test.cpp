// A text file that names no charset is read in the charset the user's
// locale implies, or in the "Fallback HTML encoding" preference where the
// user set one.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <thread>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "documents/window/window_manager.h"
#include "platform/host/system_metrics.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/browser_windows_port.h"
#include "started_program_fixture.h"

namespace {

// "Привет, мир" in Windows-1251 and UTF-8, "Καλημέρα κόσμε" in
// Windows-1253.
const char kWindows1251[] = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0";
const char kUtf8[] = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80";
// The text expected from both the Windows-1251 and the UTF-8 bytes.
constexpr char16_t kRussian[] = u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440";
const char kWindows1253[] = "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1 \xEA\xFC\xF3\xEC\xE5";
// These letters have the same byte values in Windows-1253 and ISO-8859-7, so one byte string
// serves the tests of both.
constexpr char16_t kGreek[] = u"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03BA\u03CC\u03C3\u03BC\u03B5";

// Each test calls Shown once, which sets the locale, starts the program and gives back the text of
// the page. LC_ALL belongs to the whole process, so it is saved and put back around each test.
class SystemCharsetTest : public StartedProgramTest {
protected:
    void SetUp() override {
        StartedProgramTest::SetUp();
        const char* saved = std::getenv("LC_ALL");
        // Copied into a string, since a later setenv may invalidate the pointer from getenv.
        saved_locale_ = saved ? std::optional<std::string>(saved) : std::nullopt;
    }
    void TearDown() override {
        // The program shuts down first, still in the test's locale; only then is the environment
        // put back.
        StartedProgramTest::TearDown();
        if (saved_locale_)
            setenv("LC_ALL", saved_locale_->c_str(), 1);
        else
            unsetenv("LC_ALL");
        host::SetAnsiCodePage(0);
    }
    // The text the started program shows for a file of the bytes, in the
    // locale and with the settings.
    std::u16string Shown(const char* locale, const std::string& settings, const char* bytes) {
        // The locale, the settings and the charset tables must all be in place before Start.
        setenv("LC_ALL", locale, 1);
        host::SetAnsiCodePage(0);
        // Called even with empty settings, because it also creates the data folder that the copy
        // below needs. That copy throws if its target exists, so Shown can run only once in a
        // test.
        WriteSettings(settings);
        // The charset tables lie in the data folder, as on a device.
        std::filesystem::copy_file(VELKA_BINARY_DIR "/chartables.bin", DataFolder() + "/chartables.bin");
        std::ofstream(root_ + "/words.txt", std::ios::binary) << bytes;
        Start();
        host::SendMessage(velka::GlobalMainWindowHandle, velka::WM_BROWSER_START, velka::kStartWithoutHomePage, 0);
        velka::GlobalBrowserWindowsPort->OpenUrlInNewWindow(u"file:///words.txt");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        velka::MarkupElement* body = nullptr;
        // Handles messages until the parse has finished or five seconds have passed; Body is asked
        // first, so a page that is ready at the deadline still counts.
        while (!(body = Body()) && std::chrono::steady_clock::now() < end) {
            host::Message message;
            if (host::PeekMessage(message, nullptr, 0, 0, true)) {
                host::TranslateMessage(message);
                host::DispatchMessage(message);
                continue;
            }
            velka::GlobalMessageQueue->Kick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A page that never came fails the comparison with a readable text instead of a null
        // pointer.
        if (!body) return u"(nothing shown)";
        // One unit more than the text's length leaves room for a terminator; the text is then cut
        // to the count that GetText returns.
        std::u16string text(static_cast<std::size_t>(body->TextLength()) + 1, u'\0');
        text.resize(static_cast<std::size_t>(body->GetText(text.data(), static_cast<int>(text.size()))));
        while (!text.empty() && (text.back() == u'\n' || text.back() == u' ')) text.pop_back();
        // The line ends and spaces that follow the words in the body are gone by now, so the tests
        // compare the words alone.
        return text;
    }
    // The body of the loaded page, once its parse has finished.
    static velka::MarkupElement* Body() {
        // Polled from before the window exists, so each link from window to driver may still be
        // null.
        velka::BrowserWindow* window = velka::GlobalWindowManager ? velka::GlobalWindowManager->FirstWindow() : nullptr;
        velka::TopLevelDocument* document = window ? window->Holder()->GetCurrentTopLevelDocument() : nullptr;
        velka::ParserDriver* driver = document ? document->GetParserDriver() : nullptr;
        // A body whose parse is still running counts as none, or only part of the text might be
        // read.
        return driver && driver->IsFinished() ? driver->GetBodyElement() : nullptr;
    }

    // Empty when LC_ALL was not set at all, which TearDown restores by removing it; that differs
    // from a variable set to an empty string.
    std::optional<std::string> saved_locale_;
};

TEST_F(SystemCharsetTest, AGreekLocaleReadsWindows1253) {
    EXPECT_EQ(Shown("el_GR", "", kWindows1253), kGreek);
}

TEST_F(SystemCharsetTest, ARussianLocaleReadsWindows1251) {
    EXPECT_EQ(Shown("ru_RU", "", kWindows1251), kRussian);
}

// The language is the same as in the test before, so only the charset named in the locale can turn
// the result from Windows-1251 to UTF-8.
TEST_F(SystemCharsetTest, AUtf8LocaleReadsUtf8) {
    EXPECT_EQ(Shown("ru_RU.UTF-8", "", kUtf8), kRussian);
}

// The locale alone would give Windows-1252, where the first byte, CA, is a Latin letter. Greek
// text therefore proves that the preference won.
TEST_F(SystemCharsetTest, TheFallbackPreferenceWhereSetComesFirst) {
    EXPECT_EQ(Shown("en_US", "[User Prefs]\nFallback HTML encoding=iso-8859-7\n", kWindows1253), kGreek);
}

TEST_F(SystemCharsetTest, AWesternLocaleReadsWindows1252) {
    // Byte E9 is the same letter in ISO-8859-1, but 80 is the euro sign only in Windows-1252, so
    // the second word tells the two apart.
    EXPECT_EQ(Shown("en_US", "", "caf\xE9 \x80"), u"caf\u00E9 \u20AC");
}

}  // namespace
