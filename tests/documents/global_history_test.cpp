// The global history: visits, weights and intervals on a fixed clock, the
// capacity, and the history file with its damaged forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/disk_file.h"
#include "core/files/file_error.h"
#include "core/files/file_kind.h"
#include "documents/history/global_history.h"
#include "documents/history/global_history_item.h"
#include "platform/host/message_box.h"
#include "platform_fixture.h"

namespace velka {
namespace {

constexpr std::uint32_t kDay = 86400;
// The visit times written out in the expected strings are counted from this value, so changing it
// means changing them too.
constexpr std::uint32_t kStart = 1700000000;

// The time in seconds that the tests move by hand. It is shared by all tests of the file, so SetUp
// puts it back to kStart.
std::uint32_t GlobalClock = kStart;

// Each history gets this function as its clock, so moving GlobalClock also changes the time for a
// history that already exists.
std::uint32_t TestClock() {
    return GlobalClock;
}

// Bytes widened one by one (Latin-1).
std::u16string Wide(const std::string& text) {
    std::u16string wide;
    // Without the cast a signed char would be sign-extended: \xe9 would become U+FFE9 instead of
    // U+00E9.
    for (char c : text) wide.push_back(static_cast<unsigned char>(c));
    return wide;
}

// Null gives an empty string. Only the low byte of each unit is kept, which is exact for Latin-1
// text alone.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

// The items, most recent first, as "title url visit interval".
std::vector<std::string> Items(const GlobalHistory& history) {
    std::vector<std::string> items;
    for (int i = 0; i < history.GetItemCount(); ++i) {
        const auto* item = static_cast<const GlobalHistoryItem*>(history.GetItem(i));
        // A missing interval is shown as "-", so it cannot be mistaken for a number.
        items.push_back(Narrow(item->Title()) + " " + Narrow(item->Url()) + " " + std::to_string(item->LastVisit()) +
                        " " + (item->Interval() == GlobalHistoryItem::kNoInterval ? "-" : std::to_string(item->Interval())));
    }
    return items;
}

// Records a visit at the current GlobalClock without an interval of its own. The result 0 does not
// prove that an item was stored: ignored visits return it too.
int Visit(GlobalHistory& history, const std::string& url, const std::string& title) {
    return history.AddOrUpdate(Wide(url).c_str(), Wide(title).c_str(), GlobalClock, GlobalHistoryItem::kNoInterval, false);
}

class GlobalHistoryTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        GlobalClock = kStart;
    }
    void TearDown() override {
        // The answerer set by CatchMessageBoxes captures this fixture, so it must be gone before
        // the fixture is destroyed.
        host::SetMessageBoxAnswerer(nullptr);
        PlatformTest::TearDown();
    }
    // The host's path of the file that the tests open on the device as \global.dat.
    std::string HostPath() const { return root_ + "/global.dat"; }
    void WriteHostFile(const std::string& content) const {
        // Replaces any earlier content. The temporary stream closes at the end of the statement,
        // so the history can read the file at once.
        std::ofstream(HostPath(), std::ios::binary) << content;
    }
    std::string ReadHostFile() const {
        std::ifstream in(HostPath(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // Reads the device's history file into the history; the status.
    static int ReadFile(GlobalHistory& history) {
        DiskFile file;
        file.SetPath(u"\\global.dat");
        // A file that cannot be opened gives 1, so a test expecting 0 also fails when the file is
        // missing.
        if (file.Open(kFileKindData, kFileModeRead, 0, 0) < 0) return 1;
        int status = history.Read(file);
        file.Close();
        return status;
    }
    static bool WriteFile(const GlobalHistory& history) {
        DiskFile file;
        file.SetPath(u"\\global.dat");
        if (file.Open(kFileKindData, kFileModeWrite, 0, 0) < 0) return false;
        bool written = history.Write(file);
        file.Close();
        return written;
    }
    // Answers every message box, remembering its text.
    void CatchMessageBoxes() {
        host::SetMessageBoxAnswerer([this](const host::MessageBoxRequest& request) {
            boxes_.push_back(Narrow(request.text.c_str()));
            return 1;
        });
    }
    // Texts of the boxes shown since the last clear, in order. A test that runs several cases has
    // to clear it between them.
    std::vector<std::string> boxes_;
};

TEST_F(GlobalHistoryTest, VisitWeights) {
    GlobalHistoryItem* item = nullptr;
    // Create hands the item to the caller, who deletes it.
    ASSERT_EQ(GlobalHistoryItem::Create(u"t", u"u", kStart, GlobalHistoryItem::kNoInterval, item), 0);
    // 38 days in all, or 3283200 seconds, the interval that the revisit test below expects.
    EXPECT_EQ(item->GetVisitWeight(kStart + 10 * kDay), 10 * kDay + 28 * kDay) << "four weeks more without interval";
    delete item;
    ASSERT_EQ(GlobalHistoryItem::Create(u"t", u"u", kStart, 10 * kDay, item), 0);
    // The gap of 5 days is shorter than the interval of 10, so the old interval counts four times:
    // (5 + 4 * 10) / 5 = 9 days.
    EXPECT_EQ(item->GetVisitWeight(kStart + 5 * kDay), (5 * kDay + 40 * kDay) / 5) << "a fifth toward a shorter gap";
    // The gap of 20 days is longer than the interval, so the old one counts nine times: (20 + 9 *
    // 10) / 10 = 11 days.
    EXPECT_EQ(item->GetVisitWeight(kStart + 20 * kDay), (20 * kDay + 90 * kDay) / 10) << "a tenth toward a longer one";
    delete item;
    ASSERT_EQ(GlobalHistoryItem::Create(u"t", u"u", 10, 0xF0000000u, item), 0);
    // The gap is 0xF0000000 - 10, just below the interval, so the rule for shorter gaps applies.
    // Ten divided by five leaves the 2, but the sum before the division does not fit in 32 bits.
    EXPECT_EQ(item->GetVisitWeight(0xF0000000u), 0xF0000000u - 2) << "no overflow with huge values";
    delete item;
}

TEST_F(GlobalHistoryTest, RevisitsMoveToTheFrontWithTheirIntervals) {
    GlobalHistory history(10, &TestClock);
    GlobalClock = kStart - 10 * kDay;
    ASSERT_EQ(Visit(history, "http://a.test/", "A"), 0);
    GlobalClock = kStart - 5 * kDay;
    ASSERT_EQ(Visit(history, "http://b.test/", "B"), 0);
    GlobalClock = kStart;
    // The revisit replaces the title, moves the item to the front and gives it its first interval,
    // 864000 + 2419200 = 3283200 seconds.
    ASSERT_EQ(Visit(history, "http://a.test/", "A again"), 0);
    EXPECT_EQ(Items(history), (std::vector<std::string>{"A again http://a.test/ 1700000000 3283200",
                                                        "B http://b.test/ 1699568000 -"}))
        << "ten days ago plus four weeks";
    // B was last seen 5 days and 30 seconds ago, so its first interval is 432030 + 2419200 =
    // 2851230.
    GlobalClock = kStart + 30;
    ASSERT_EQ(Visit(history, "http://b.test/", "B"), 0);
    // A was last visited 59 seconds earlier: its time, title and place change, but not its
    // interval.
    GlobalClock = kStart + 59;
    ASSERT_EQ(Visit(history, "http://a.test/", "A"), 0);
    EXPECT_EQ(Items(history),
              (std::vector<std::string>{"A http://a.test/ 1700000059 3283200", "B http://b.test/ 1700000030 2851230"}))
        << "within a minute the interval stays";
    int index = -1;
    EXPECT_NE(history.FindByUrl(u"http://b.test/", 0, index), nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(history.FindByUrl(u"http://c.test/", 0, index), nullptr);
}

TEST_F(GlobalHistoryTest, CapacityAndEmptyVisits) {
    GlobalHistory history(3, &TestClock);
    // The fourth visit exceeds the capacity of three and pushes out the oldest item, a.
    for (const char* name : {"a", "b", "c", "d"}) {
        ++GlobalClock;
        ASSERT_EQ(Visit(history, std::string("http://") + name + ".test/", name), 0);
    }
    EXPECT_EQ(Items(history), (std::vector<std::string>{"d http://d.test/ 1700000004 -", "c http://c.test/ 1700000003 -",
                                                        "b http://b.test/ 1700000002 -"}));
    // A visit with an empty URL, an empty title or a null URL is ignored without an error, and the
    // count stays at three.
    EXPECT_EQ(Visit(history, "", "title"), 0);
    EXPECT_EQ(Visit(history, "http://e.test/", ""), 0);
    EXPECT_EQ(history.AddOrUpdate(nullptr, u"t", GlobalClock, 0, false), 0);
    EXPECT_EQ(history.GetItemCount(), 3);
    // With a capacity of zero or less, visits still succeed but nothing is kept.
    for (int capacity : {0, -5}) {
        GlobalHistory none(capacity, &TestClock);
        EXPECT_EQ(Visit(none, "http://a.test/", "a"), 0);
        EXPECT_EQ(none.GetItemCount(), 0);
    }
}

TEST_F(GlobalHistoryTest, PortAndCursor) {
    GlobalHistory history(5, &TestClock);
    ASSERT_EQ(Visit(history, "http://a.test/", "A"), 0);
    ++GlobalClock;
    ASSERT_EQ(Visit(history, "http://b.test/", "B"), 0);
    GlobalHistoryPort::Item item;
    const GlobalHistoryPort& port = history;
    ASSERT_TRUE(port.GetItem(0, item));
    EXPECT_EQ(Narrow(item.title), "B");
    EXPECT_EQ(item.visit_time, kStart + 1);
    // Two items exist, so index 2 is the first one past the end.
    EXPECT_FALSE(port.GetItem(2, item));
    // First puts the cursor on the most recent item and Next moves it to older ones. Past the last
    // item, both Next and the current title are null.
    EXPECT_EQ(Narrow(history.First()), "http://b.test/");
    EXPECT_EQ(Narrow(history.GetCurrentTitle()), "B");
    EXPECT_EQ(Narrow(history.Next()), "http://a.test/");
    EXPECT_EQ(history.GetCurrentLastVisit(), kStart);
    EXPECT_EQ(history.Next(), nullptr);
    EXPECT_EQ(history.GetCurrentTitle(), nullptr);
}

TEST_F(GlobalHistoryTest, RoundTripThroughTheFile) {
    GlobalHistory history(10, &TestClock);
    GlobalClock = kStart - 10 * kDay;
    ASSERT_EQ(Visit(history, "http://a.test/", "A"), 0);
    GlobalClock = kStart;
    ASSERT_EQ(Visit(history, "http://b.test/x?y=1&z", "B \xe9"), 0);
    // Both visits have the same time, so the order in the file comes from the list: A2 moved to
    // the front and is therefore written last.
    ASSERT_EQ(Visit(history, "http://a.test/", "A2"), 0);
    ASSERT_TRUE(WriteFile(history));
    EXPECT_EQ(ReadHostFile(),
              "B \xc3\xa9\nhttp://b.test/x?y=1&z\n1700000000\n-1\nA2\nhttp://a.test/\n1700000000\n3283200\n")
        << "oldest first, four lines each, UTF-8";
    GlobalHistory read(10, &TestClock);
    ASSERT_EQ(ReadFile(read), 0);
    // The file runs from oldest to newest and Items from newest to oldest, so reading has to
    // restore the order as well as the fields.
    EXPECT_EQ(Items(read), Items(history));
}

TEST_F(GlobalHistoryTest, ThreeLineFormReadAndWrittenBackWithFourLines) {
    // Here the line after a time is already the next title, so the reader must tell it from an
    // interval.
    WriteHostFile("Old\nhttp://old.test/\n1600000000\nNewer\nhttp://new.test/\n1600000100\n");
    GlobalHistory history(10, &TestClock);
    ASSERT_EQ(ReadFile(history), 0);
    EXPECT_EQ(Items(history), (std::vector<std::string>{"Newer http://new.test/ 1600000100 -",
                                                        "Old http://old.test/ 1600000000 -"}));
    ASSERT_TRUE(WriteFile(history));
    EXPECT_EQ(ReadHostFile(), "Old\nhttp://old.test/\n1600000000\n-1\nNewer\nhttp://new.test/\n1600000100\n-1\n");
}

TEST_F(GlobalHistoryTest, ReadingKeepsTheNewestAtTheCapacity) {
    // A is the oldest and stands first in the file, so it is the one dropped when C is read.
    WriteHostFile("A\nhttp://a.test/\n1\n-1\nB\nhttp://b.test/\n2\n-1\nC\nhttp://c.test/\n3\n-1\n");
    GlobalHistory history(2, &TestClock);
    ASSERT_EQ(ReadFile(history), 0);
    EXPECT_EQ(Items(history), (std::vector<std::string>{"C http://c.test/ 3 -", "B http://b.test/ 2 -"}));
}

TEST_F(GlobalHistoryTest, LongTitlesAreWrittenCut) {
    GlobalHistory history(10, &TestClock);
    std::string title(5000, 't');
    ASSERT_EQ(Visit(history, "http://a.test/", title), 0);
    ASSERT_TRUE(WriteFile(history));
    EXPECT_EQ(ReadHostFile(), std::string(4095, 't') + "\nhttp://a.test/\n1700000000\n-1\n");
}

TEST_F(GlobalHistoryTest, DamagedFilesCostNothingElse) {
    CatchMessageBoxes();
    // Lines are cut to 4094 characters when read, one fewer than a written title keeps. The rest
    // of the line is skipped, since the URL after the long title is still read properly.
    const std::string long_line(100000, 'x');
    // The message flag tells whether reading must show a box: a cut-off last entry is dropped
    // silently, while the binary content is reported.
    struct {
        const char* name;
        std::string content;
        std::vector<std::string> items;
        bool message;
    } cases[] = {
        {"empty", "", {}, false},
        {"truncated entry", "A\nhttp://a.test/\n5\n-1\nB\nhttp://b", {"A http://a.test/ 5 -"}, false},
        {"binary", std::string("\x00\x01\xff\xfe\n\x89PNG\r\n\x1a\n\x00\x00", 14), {}, true},
        {"100 KB lines", long_line + "\nhttp://a.test/\n5\n-1\nB\n" + long_line + "\n6\n" + long_line + "\n",
         {"B " + std::string(4094, 'x') + " 6 -", std::string(4094, 'x') + " http://a.test/ 5 -"}, false},
    };
    for (auto& test : cases) {
        WriteHostFile(test.content);
        boxes_.clear();
        // A new history for each case, so no items carry over from the one before.
        GlobalHistory history(10, &TestClock);
        // Even damaged content returns 0, so the status alone does not tell a caller that entries
        // were lost.
        EXPECT_EQ(ReadFile(history), 0) << test.name;
        EXPECT_EQ(Items(history), test.items) << test.name;
        EXPECT_EQ(boxes_.size(), test.message ? 1u : 0u) << test.name;
    }
}

TEST_F(GlobalHistoryTest, BadTimeLineEmptiesTheHistoryWithAMessage) {
    // Start-up reads the language file with the message.
    CreateMainWindow();
    CatchMessageBoxes();
    // The word "yesterday" stands where B's time belongs. The entries around it are well formed,
    // yet they are lost too: A, already read, and C, still to come.
    WriteHostFile("A\nhttp://a.test/\n5\n-1\nB\nhttp://b.test/\nyesterday\n-1\nC\nhttp://c.test/\n7\n-1\n");
    GlobalHistory history(10, &TestClock);
    EXPECT_EQ(ReadFile(history), 0);
    EXPECT_EQ(history.GetItemCount(), 0);
    // This has to stop the test on failure, because the next line reads boxes_[0].
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("history file is damaged"), std::string::npos) << boxes_[0];
}

}  // namespace
}  // namespace velka
