// Decoded messages through the whole program: the launcher opens a message
// file headless, as a user would from the command line, and the screen
// below the task bar (which shows the file's temporary path) must match
// its golden picture: a mail with quotes and a signature, a saved page
// whose pictures come from its own parts, and a mail with attachments.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "launcher_run.h"
#include "page_golden.h"
#include "platform_fixture.h"

namespace {

// Rows of the screen under the task bar and above the soft keys.
constexpr int kFirstRow = 26;
constexpr int kEndRow = 294;

// An 8 by 8 PNG of one colour, Base64-coded.
const char kRedPng[] = "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEklEQVR4nGP4z8CAFWEXHbQSACj/P8Fu7N9hAAAAAElFTkSuQmCC";
const char kBluePng[] = "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEElEQVR4nGNgYPiPAw0pCQCpcD/BFMrqcwAAAABJRU5ErkJggg==";

const char kQuotedMail[] =
    "From: Ann Example <ann@example.com>\r\n"
    "To: bob@example.com\r\n"
    "Subject: =?utf-8?q?Lunch_on_Friday_=E2=80=93_caf=C3=A9?=\r\n"
    "Date: Tue, 15 Dec 2026 10:00:00 +0000\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "Hi Bob,\r\n"
    "\r\n"
    "> Shall we meet at the caf=C3=A9?\r\n"
    ">> Only if it is sunny.\r\n"
    "\r\n"
    "Friday at noon suits me.\r\n"
    "\r\n"
    "-- \r\n"
    "Ann\r\n";

const std::string kSavedPage = std::string(
    "From: <saved@example.com>\r\n"
    "Subject: A saved page\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/related; boundary=\"page-parts\"\r\n"
    "\r\n"
    "--page-parts\r\n"
    "Content-Type: text/html; charset=us-ascii\r\n"
    "Content-Location: http://mht.example/page.html\r\n"
    "\r\n"
    "<html><body><h1>Saved page</h1><p>By its address: <img src=\"http://mht.example/red.png\" width=40 "
    "height=20> by its id: <img src=\"cid:blue@mht.example\" width=40 height=20></p></body></html>\r\n"
    "--page-parts\r\n"
    "Content-Type: image/png\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-Location: http://mht.example/red.png\r\n"
    "\r\n") + kRedPng + "\r\n"
    "--page-parts\r\n"
    "Content-Type: image/png\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-ID: <blue@mht.example>\r\n"
    "\r\n" + kBluePng + "\r\n"
    "--page-parts--\r\n";

const char kMailWithAttachments[] =
    "From: Ann Example <ann@example.com>\r\n"
    "To: bob@example.com\r\n"
    "Subject: The notes\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"mail-parts\"\r\n"
    "\r\n"
    "--mail-parts\r\n"
    "Content-Type: text/plain; charset=us-ascii\r\n"
    "\r\n"
    "The notes and the plan are attached.\r\n"
    "--mail-parts\r\n"
    "Content-Type: text/plain; charset=us-ascii\r\n"
    "Content-Disposition: attachment; filename=\"notes.txt\"\r\n"
    "\r\n"
    "First note.\r\n"
    "--mail-parts\r\n"
    "Content-Type: application/octet-stream\r\n"
    "Content-Disposition: attachment; filename=\"plan.bin\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "AAECAwQF\r\n"
    "--mail-parts--\r\n";

class MimeScreenshotTest : public PlatformTest {
protected:
    // Shows the message file in a launcher of its own device root, with
    // "Fit to screen" off when desktop is set (the message's own layout)
    // or in the small-screen layout: the part of the screen to compare,
    // empty when the run failed.
    std::string Shoot(const std::string& name, const std::string& file, bool desktop) {
        const std::string base = root_ + "/" + name;
        const std::string shot = base + ".png";
        int status = -1;
        const std::string output =
            RunCommand(std::string(VELKA_LAUNCHER_PATH) + " --headless --exit-after 60000 --profile qvga" +
                           (desktop ? " --menu-command 40036" : "") + " --screenshot '" + shot + "' --root '" +
                           base + "_device' '" + root_ + "/" + file + "' 2>&1",
                       status);
        const std::string part = base + "_part.png";
        if (status != 0 || !CropPicture(shot, part, kFirstRow, kEndRow)) {
            ADD_FAILURE() << name << ": status " << status << "\n" << output;
            return "";
        }
        return part;
    }
};

TEST_F(MimeScreenshotTest, MessagesLookAsTheyShould) {
    std::ofstream(root_ + "/quoted.mime", std::ios::binary) << kQuotedMail;
    std::ofstream(root_ + "/page.mht", std::ios::binary) << kSavedPage;
    std::ofstream(root_ + "/attachments.mime", std::ios::binary) << kMailWithAttachments;
    struct Case {
        std::string name;
        std::string file;
        bool desktop;
    };
    const std::vector<Case> cases = {
        {"mime_quoted", "quoted.mime", true},
        {"mime_saved_page", "page.mht", true},
        {"mime_attachments", "attachments.mime", true},
        // The small screen shows the saved page too.
        {"mime_saved_page_small", "page.mht", false},
    };
    std::vector<std::future<std::string>> shots;
    for (const Case& c : cases)
        shots.push_back(std::async(std::launch::async, [this, c] { return Shoot(c.name, c.file, c.desktop); }));
    const std::string golden = std::string(VELKA_SOURCE_DIR) + "/tests/network/golden";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string part = shots[i].get();
        if (!part.empty()) {
            EXPECT_TRUE(MatchesPageGolden(part, golden, cases[i].name));
        }
    }
}

}  // namespace
