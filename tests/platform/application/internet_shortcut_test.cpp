/*
 * Writes small shortcut files to the device root and checks which address reaches the calling
 * window and which status comes back.
 */
#include <fstream>

#include "platform/application/internet_shortcut.h"
#include "platform_fixture.h"
#include "windows/core_window_double.h"

namespace {

class InternetShortcutTest : public PlatformTest {
protected:
    void Write(const char* name, const std::string& bytes) const {
        std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
    }
    CoreWindowDouble window_;
};

TEST_F(InternetShortcutTest, TheShortcutsAddressOpensInTheCallingWindow) {
    // The BASEURL of another section stands first, so taking the first address in the file would
    // fail.
    Write("news.url", "[DEFAULT]\nBASEURL=http://other/\n[InternetShortcut]\nURL=http://example.com/news\nIconIndex=0\n");
    EXPECT_EQ(velka::OpenInternetShortcut(u"\\news.url", &window_), 0);
    ASSERT_EQ(window_.opened.size(), 1u);
    EXPECT_EQ(window_.opened[0], u"http://example.com/news");
    EXPECT_EQ(window_.open_flags[0], 1);

    // The window's answer is the shortcut's.
    window_.open_status = -2;
    EXPECT_EQ(velka::OpenInternetShortcut(u"\\news.url", &window_), -2);
}

TEST_F(InternetShortcutTest, FilesWithoutTheSectionOrKeyOpenNothing) {
    // A missing section or file gives -1. A section without a URL gives 0 when there is a window
    // and -1 when there is none; the window is asked to open nothing in any of these cases.
    Write("other.url", "[Other]\nURL=http://example.com/\n");
    Write("nokey.url", "[InternetShortcut]\nIconFile=x\n");
    EXPECT_EQ(velka::OpenInternetShortcut(u"\\other.url", &window_), -1);
    EXPECT_EQ(velka::OpenInternetShortcut(u"\\missing.url", &window_), -1);
    EXPECT_EQ(velka::OpenInternetShortcut(u"\\nokey.url", &window_), 0);
    EXPECT_EQ(velka::OpenInternetShortcut(u"\\nokey.url", nullptr), -1);
    EXPECT_TRUE(window_.opened.empty());
}

}  // namespace
