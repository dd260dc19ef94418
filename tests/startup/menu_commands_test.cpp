// The menu commands that reach the layers above the platform, in the
// started program: "Go to homepage" loads the "Home URL" preference into the
// active window, "Delete cookies" empties the cookie file once the user
// says yes, and "View Page info" shows the current page's title, address,
// MIME type and size.

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "../platform/dialogs/control_texts.h"
#include "documents/document/document_base.h"
#include "documents/window/browser_window.h"
#include "documents/window/window_manager.h"
#include "platform/application/menu_commands.h"
#include "platform/host/dialog_box.h"
#include "platform/host/message_box.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/browser_windows_port.h"
#include "platform/windows/menu_commands_list.h"
#include "started_program_fixture.h"
#include "url/cookies/cookie_store.h"
#include "url/names/url_name.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace {

// Written as the address line shows them.
constexpr char16_t kFirstPage[] = u"data:text/html,%3Ctitle%3EFirst%20page%3C/title%3Efirst";
constexpr char16_t kHomePage[] = u"data:text/html,%3Ctitle%3EHome%3C/title%3Ehome";

// Cuts each 16-bit unit to one byte, so only ASCII text keeps its meaning; the escaped data URLs
// used here are ASCII. A null pointer gives an empty string.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
}

class MenuCommandsTest : public StartedProgramTest {
protected:
    // Starts the program with the settings, with one browser window showing
    // the first page.
    void StartWithWindow(const std::string& settings) {
        // The settings must be on disk before Start, which reads them.
        WriteSettings(settings);
        Start();
        host::SendMessage(velka::GlobalMainWindowHandle, velka::WM_BROWSER_START, velka::kStartWithoutHomePage, 0);
        velka::GlobalBrowserWindowsPort->OpenUrlInNewWindow(kFirstPage);
        // The page loads through the message loop, so its address has to be waited for. A failed
        // ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(RunUntil([this] { return Shown() == Narrow(kFirstPage); }));
        ASSERT_NE(velka::GlobalActiveTopLevelWindow, nullptr);
    }
    // Handles the program's messages until the condition holds (true) or
    // five seconds have passed (false).
    template <typename Condition>
    static bool RunUntil(Condition condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the clock, so a result brought by the last message still
        // counts when the time has just run out.
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            host::Message message;
            if (host::PeekMessage(message, nullptr, 0, 0, true)) {
                host::TranslateMessage(message);
                host::DispatchMessage(message);
                // Waiting host messages are handled one by one, with the condition tested after
                // each, before the program's own queue gets its kick.
                continue;
            }
            velka::GlobalMessageQueue->Kick();
            // With nothing waiting, a short sleep keeps the loop from spinning at full speed until
            // the deadline.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static velka::BrowserWindow* Window() { return velka::GlobalWindowManager->FirstWindow(); }
    // Gives an empty string while there is no window or no document, so RunUntil can poll it from
    // the moment a window is asked for.
    static std::string Shown() {
        velka::DocumentBase* document = Window() ? Window()->GetCurrentDocument() : nullptr;
        return document ? Narrow(document->Url().Record()->Name().GetUniName(velka::kUrlNameFull)) : "";
    }
    // Calls the command handler directly with the active window, so the command has been handled
    // when this returns; a page load it begins still needs RunUntil.
    static void Choose(int command) { velka::HandleMenuCommand(velka::GlobalActiveTopLevelWindow, command); }
    // Reads the file from disk on each call, in binary so that no byte is changed. A file that
    // can't be opened gives an empty string.
    std::string CookieFile() const {
        std::ifstream in(DataFolder() + "/cookies4.dat", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

TEST_F(MenuCommandsTest, HomePageLoadsTheHomeUrlIntoTheActiveWindow) {
    StartWithWindow("[User Prefs]\nHome URL=" + Narrow(kHomePage) + "\nConnect GPRS=0\n");
    Choose(velka::kCommandHomePage);
    ASSERT_TRUE(RunUntil([] { return Shown() == Narrow(kHomePage); }));
    // The first page holds history position 1 and the home page position 2, which shows that the
    // load added to the same window's history.
    EXPECT_EQ(Window()->HistoryCurrent(), 2) << "after the first page, in the same window";
    EXPECT_EQ(velka::WindowManager::NextWindow(Window()), nullptr);
}

TEST_F(MenuCommandsTest, DeleteCookiesEmptiesTheCookieFileWhenTheUserSaysYes) {
    StartWithWindow("[User Prefs]\nConnect GPRS=0\n");
    velka::UrlHandle url;
    velka::GlobalUrlManager->GetUrl(u"http://h.example.com/", url);
    velka::CookieStore& cookies = velka::GlobalUrlManager->Cookies();
    // The expiry date makes this a lasting cookie rather than a session one, so it belongs in the
    // cookie file.
    ASSERT_EQ(cookies.SetCookieFromText(url.Record(), "n=v; expires=Fri, 01 Jan 2100 00:00:00 GMT", false), 0);
    cookies.WriteCookieFile();
    const std::string stored = CookieFile();
    // A file without cookies has 13 bytes, 12 before the records and the one-byte final record, so
    // a longer file proves that the cookie was written.
    ASSERT_GT(stored.size(), 13u);

    std::vector<std::u16string> asked;
    // "No" comes first, while the cookie is still there to be kept; the "yes" after it then has
    // something to delete.
    for (int answer : {host::kIdNo, host::kIdYes}) {
        // The answer is captured by value because it changes with each pass, and the list by
        // reference so that both questions end up in it.
        host::SetMessageBoxAnswerer([&asked, answer](const host::MessageBoxRequest& request) {
            asked.push_back(request.text);
            return answer;
        });
        Choose(velka::kCommandDeleteCookies);
        if (answer == host::kIdNo) {
            EXPECT_EQ(CookieFile(), stored) << "no keeps the cookies";
        }
    }
    // The answerer refers to the local list, so it is taken away before the test ends.
    host::SetMessageBoxAnswerer(nullptr);
    EXPECT_EQ(asked.size(), 2u);
    // Skips the 12 bytes before the records. A file shorter than that makes substr throw, which
    // also fails the test.
    EXPECT_EQ(CookieFile().substr(12), "\x84") << "the file holds the final record alone";
    // The store in memory must be empty too, or the next write would bring the cookies back to the
    // file.
    EXPECT_EQ(cookies.Count(), 0u);
}

TEST_F(MenuCommandsTest, PageInformationShowsTheCurrentPage) {
    StartWithWindow("[User Prefs]\nConnect GPRS=0\n");
    std::vector<std::u16string> rows;
    // Runs in place of the user while the dialog is open, the only time its list can be read. The
    // rows are copied out for the checks below, and the returned number closes the dialog.
    host::SetDialogAnswerer([&rows](host::WindowHandle dialog) {
        rows = ListViewRows(host::GetDlgItem(dialog, 1042));
        return 2;
    });
    Choose(velka::kCommandPageInfo);
    host::SetDialogAnswerer(nullptr);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], u"First page");
    EXPECT_EQ(rows[2], kFirstPage);
    EXPECT_EQ(rows[6], u"text/html");
    // The size counts the data after unescaping: "<title>" 7, "First page" 10, "</title>" 8 and
    // "first" 5 make 30. The escaped form has five escapes of three characters and would be 40
    // long.
    EXPECT_EQ(rows[8], u"30 bytes") << "the data after the comma";
}

}  // namespace
