// The URL manager writes its files every minute on the global dispatcher.
#include <filesystem>

#include "load_test_support.h"
#include "url/cookies/cookie_store.h"

namespace velka::testing {
namespace {

// Each test judges a write by whether the cookie file exists on disk, so the fixture points the
// cookie store at a data folder below the test's root.
class FileWritingTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        std::filesystem::create_directories(root_ + "/data");
        manager_->Cookies().SetFolder(u"\\data\\");
    }
    bool CookieFileExists() const { return std::filesystem::exists(root_ + "/data/cookies4.dat"); }
    void SetCookie(const char* text) {
        ASSERT_EQ(manager_->Cookies().SetCookieFromText(Get("http://h.test/").Record(), text, false), 0);
    }
    // Posting the message by hand runs the same write without waiting for the timer. The queue is
    // drained before returning, so the caller can look at the disk at once.
    static void WriteNow() {
        ASSERT_EQ(GlobalDispatcher->PostMessage(MSG_CACHE_WRITE_INDEX, 0, 0), 1);
        Drain();
    }
};

TEST_F(FileWritingTest, ThePeriodicWriteSavesCookiesOnlyWhenTheyChanged) {
    ASSERT_EQ(manager_->StartPeriodicWrites(), 0);
    // Starting again while the writes already run is no error and answers 0 as well.
    EXPECT_EQ(manager_->StartPeriodicWrites(), 0);
    SetCookie("a=1; expires=Fri, 01 Jan 2037 00:00:00 GMT");
    EXPECT_FALSE(CookieFileExists());
    WriteNow();
    EXPECT_TRUE(CookieFileExists());
    EXPECT_FALSE(manager_->Cookies().IsChanged());

    // With the file gone, a needless second write would show itself by bringing it back.
    std::filesystem::remove(root_ + "/data/cookies4.dat");
    WriteNow();
    EXPECT_FALSE(CookieFileExists()) << "nothing changed since the last write";

    SetCookie("b=2; expires=Fri, 01 Jan 2037 00:00:00 GMT");
    EXPECT_EQ(manager_->WriteAllFiles(), 0);
    EXPECT_TRUE(CookieFileExists());
}

TEST_F(FileWritingTest, AFailedWriteAnswersItsStatusAndKeepsTheCookies) {
    SetCookie("a=1; expires=Fri, 01 Jan 2037 00:00:00 GMT");
    // No such folder is created, so the write fails. The store must stay marked as changed, or the
    // next write would skip the cookies and lose them.
    manager_->Cookies().SetFolder(u"\\missing\\");
    EXPECT_LT(manager_->WriteAllFiles(), 0);
    EXPECT_TRUE(manager_->Cookies().IsChanged());
    manager_->Cookies().SetFolder(u"\\data\\");
    EXPECT_EQ(manager_->WriteFiles(), 0);
    EXPECT_TRUE(CookieFileExists());
}

}  // namespace
}  // namespace velka::testing
