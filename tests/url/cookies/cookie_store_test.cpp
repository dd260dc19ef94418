/*
 * Exercises the cookie store through received headers, request headers and the cookie file. The
 * first tests fill the store past its limits and look at which cookies were evicted; the later
 * ones save, damage or hand-build the file and compare what a fresh store loads from it. The
 * fixture supplies the store, a data folder on disk and a clock that stands still until a test
 * moves it, so expiry offsets come out exact. Asking for a request header also counts as sending
 * the cookies, which the eviction order depends on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cookie_test_support.h"

namespace velka {
namespace {

using testing::CookieTest;

// Starts with "; " so that it can be appended directly to a name=value pair. The date lies
// 262304000 seconds after the start of the test clock, the offset the dumps show.
const char kFuture[] = "; expires=Fri, 01 Jan 2010 00:00:00 GMT";

TEST_F(CookieTest, ADomainNodeKeepsThirtyCookiesEvictingANeverSentOne) {
    for (int i = 0; i < 30; ++i) ASSERT_EQ(SetCookie("http://h.example.com/", "c" + std::to_string(i) + "=v"), 0);
    ASSERT_EQ(SetCookie("http://h.example.com/", "c30=v"), 0);
    EXPECT_EQ(Store().Count(), 30u);
    std::string dump = Dump();
    EXPECT_EQ(dump.find(" c0=v"), std::string::npos) << "the first cookie never sent goes";
    EXPECT_NE(dump.find(" c30=v"), std::string::npos) << "the cookie just stored stays";
}

TEST_F(CookieTest, ADomainNodeEvictsTheCookieSentLongestAgo) {
    for (int i = 0; i < 30; ++i) ASSERT_EQ(SetCookie("http://h.example.com/", "c" + std::to_string(i) + "=v"), 0);
    // Called for its side effect: it marks c0 to c29 as sent, all at the same clock time.
    Header("http://h.example.com/");
    testing::GlobalCookieTestNow += 10;
    // Replacing c0 leaves the count at 30 and makes it a cookie that has not been sent. The next
    // line adds a 31st cookie, and since c1 to c29 share one sending time, the walk order decides
    // and c29 goes.
    ASSERT_EQ(SetCookie("http://h.example.com/", "c0=new"), 0);
    ASSERT_EQ(SetCookie("http://h.example.com/", "c30=v"), 0);
    std::string dump = Dump();
    EXPECT_EQ(Store().Count(), 30u);
    EXPECT_NE(dump.find(" c0=new"), std::string::npos) << "a cookie never sent stays while others were sent";
    EXPECT_EQ(dump.find(" c29=v"), std::string::npos) << "of cookies sent together the last in the walk goes";
    EXPECT_NE(dump.find(" c28=v"), std::string::npos);
}

TEST_F(CookieTest, TheStoreKeepsThreeHundredCookies) {
    for (int domain = 0; domain < 11; ++domain) {
        // 28 cookies stay below the limit of 30 for one domain, so only the limit of the whole
        // store can evict. 11 domains with 28 cookies make 308, eight more than 300, which removes
        // c0 to c7 of d0 and leaves c8 as its first.
        for (int i = 0; i < 28; ++i) {
            std::string url = "http://d" + std::to_string(domain) + ".example.com/";
            ASSERT_EQ(SetCookie(url, "c" + std::to_string(i) + "=v"), 0);
        }
    }
    EXPECT_EQ(Store().Count(), 300u);
    EXPECT_EQ(Header("http://d10.example.com/").substr(0, 7), "c0=v; c") << "the new domain's cookies stay";
    EXPECT_EQ(Header("http://d0.example.com/").substr(0, 7), "c8=v; c") << "the oldest unsent ones went";
}

TEST_F(CookieTest, TheCookieFileKeepsLastingCookiesOverARestart) {
    ASSERT_EQ(SetCookie("http://www.example.com/a/b", std::string("lasting=1; path=/a/") + kFuture + "; secure"), 0);
    ASSERT_EQ(SetCookie("http://www.example.com/", std::string("parent=2; domain=example.com") + kFuture), 0);
    // Has neither an expiry date nor a Max-Age, so it must be absent after the restart, as must
    // "gone", which carries Discard.
    ASSERT_EQ(SetCookie("http://www.example.com/", "session=3"), 0);
    ASSERT_EQ(Receive("http://www.example.com:8080/x/", {"Set-Cookie2",
                                                         "v1=4; Version=1; Max-Age=1000; Comment=\"c\"; "
                                                         "CommentURL=\"http://c/\"; Port=\"8080\"; Path=/x",
                                                         "Set-Cookie2", "gone=5; Version=1; Max-Age=1000; Discard"}),
              0);
    ASSERT_EQ(SetCookie("http://intranet/", std::string("single=6") + kFuture), 0);
    ASSERT_EQ(Receive("http://intranet/", {"Set-Cookie2", "local=7; Version=1; Domain=local; Max-Age=1000"}), 0);
    Header("https://www.example.com/a/b");
    // Taken before the restart only to be printed when the comparison below fails.
    const std::string before = Dump();
    Restart();
    Store().EnsureCookiesLoaded();
    EXPECT_EQ(Dump(),
              "example.com / parent=2 +262304000\n"
              "www.example.com /a/ lasting=1 +262304000 secure host-only\n"
              "www.example.com /x v1=4 v1 +1000 host-only path=x port=8080\n"
              "intranet.local / single=6 +262304000 host-only\n")
        << "before the restart:\n" << before;
    // The secure cookie goes out over https, and the one with the longer path comes first. In the
    // next check it is missing because that URL is plain http and lies outside /a/.
    EXPECT_EQ(Header("https://www.example.com/a/b"), "lasting=1; parent=2");
    EXPECT_EQ(Header("http://www.example.com:8080/x"), "v1=4; $Path=\"/x\"; $Port=8080; parent=2");
    EXPECT_EQ(Header("http://www.example.com/x"), "parent=2") << "the port list holds after the restart";
}

TEST_F(CookieTest, AFileWithOnlyExpiredCookiesHoldsTheFinalRecordAlone) {
    // Expires 80 seconds after the clock's start at 01:46:40, so moving the clock by 100 seconds
    // puts it in the past before the file is written.
    ASSERT_EQ(SetCookie("http://h.example.com/", "n=v; expires=Sun, 09 Sep 2001 01:48:00 GMT"), 0);
    testing::GlobalCookieTestNow += 100;
    Store().WriteCookieFile();
    // Skips the first 12 bytes of the file; what remains must be exactly one byte. Clearing the
    // store has to leave the same content, and no second file in the folder.
    EXPECT_EQ(CookieFile().substr(12), "\x84");
    Store().ClearCookies();
    EXPECT_EQ(CookieFile().substr(12), "\x84");
    EXPECT_EQ(ListHostFolder(Host("data")), "cookies4.dat");
}

TEST_F(CookieTest, TheOldFileIsReadWhenTheCurrentOneIsMissing) {
    ASSERT_EQ(SetCookie("http://h.example.com/", std::string("n=v") + kFuture), 0);
    Store().WriteCookieFile();
    std::filesystem::rename(Host("data/cookies4.dat"), Host("data/cookies4.old"));
    Restart();
    EXPECT_EQ(Header("http://h.example.com/"), "n=v");
}

TEST_F(CookieTest, ATruncatedFileLoadsWhatIsReadable) {
    for (int i = 0; i < 3; ++i) {
        std::string host = "http://h" + std::to_string(i) + ".example.com/a/";
        ASSERT_EQ(SetCookie(host, "n" + std::to_string(i) + "=v; path=/a" + kFuture), 0);
        // Comment and a Port without a value add optional fields to the saved cookies, so that the
        // cuts below also fall inside those.
        ASSERT_EQ(Receive(host, {"Set-Cookie2", "m=1; Version=1; Max-Age=99; Comment=x; Port"}), 0);
    }
    ASSERT_EQ(Store().Count(), 6u);
    Store().WriteCookieFile();
    const std::string whole = CookieFile();
    // Cuts the file at each possible length, from empty to whole. A shortened file may give fewer
    // cookies but must not invent any; only the full length has to give all six, from three hosts
    // with two cookies each.
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        MakeFile("data/cookies4.dat", whole.substr(0, length));
        CookieStore* store = nullptr;
        // A separate store for each length starts empty, so the counts do not carry over from the
        // previous round.
        ASSERT_EQ(CookieStore::Create(store), 0);
        std::unique_ptr<CookieStore> owner(store);
        store->SetFolder(u"\\data\\");
        store->EnsureCookiesLoaded();
        EXPECT_LE(store->Count(), 6u) << length;
        if (length == whole.size()) {
            EXPECT_EQ(store->Count(), 6u);
        }
    }
}

TEST_F(CookieTest, TheOlderCookieFileIsReadOnce) {
    auto byte = [](int n) { return std::string(1, static_cast<char>(n)); };
    // Numbers are written with the high byte first: 1002 becomes 0x03 0xEA. Texts carry their
    // length in two such bytes and have no terminator.
    auto u16 = [&](int n) { return byte(n >> 8) + byte(n & 0xFF); };
    auto u32 = [&](std::uint32_t n) { return u16(static_cast<int>(n >> 16)) + u16(static_cast<int>(n & 0xFFFF)); };
    auto text = [&](const std::string& s) { return u16(static_cast<int>(s.size())) + s; };
    // A cookie record starts with byte 1, and so does a domain record below. The reader can tell
    // them apart only by position, so each end byte in the file matters.
    const std::string cookie = byte(1) + text("n") + text("v") + u32(testing::kCookieTestStart + 500) + byte(1) +
                               u32(0) + u16(1) + byte(1) + byte(0) + text("comment") + text("") + text("") + text("");
    const std::string end = byte(0);
    std::string file = u16(1002) +
                       // "com" without cookies of its own, "example" below it with one in the path "p".
                       byte(1) + text("com") + end + byte(1) + text("example") + byte(2) + text("p") + cookie + end +
                       end + end + end +
                       // "/localdomain/" becomes "local", which keeps no cookies of its own.
                       byte(1) + text("/localdomain/") + cookie + end + byte(1) + text("box") + cookie;
    // The file ends inside the last level.
    MakeFile("data/cookies.dat", file);
    Store().EnsureCookiesLoaded();
    EXPECT_EQ(Dump(), "example.com /p n=v v1 +500 secure host-only\nbox.local / n=v v1 +500 secure host-only\n");
    // The shut-down writes the cookies into the current file: without it
    // the older file is read again.
    delete manager_;
    // Cleared so that TearDown does not delete the same manager again if Start fails to create a
    // new one.
    manager_ = nullptr;
    std::filesystem::remove(Host("data/cookies4.dat"));
    // Only the two version bytes at the front change; the rest is the content that loaded
    // correctly above.
    MakeFile("data/cookies.dat", u16(8193) + file.substr(2));
    Start();
    Store().EnsureCookiesLoaded();
    EXPECT_FALSE(Store().IsRead()) << "a newer version than known is not read";
    EXPECT_EQ(Dump(), "");
}

}  // namespace
}  // namespace velka
