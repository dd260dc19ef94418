// The window history: one time line for a window and its frames, moves
// back and forward, trimming at the limit and the entries dropped after a
// new load from the middle.

#include "core/prefs/preference_store.h"
#include "documents/holder/window_history_entry.h"
#include "documents_fixture.h"
#include "test_documents.h"

namespace velka::testing {
namespace {

// Loads pages into a browser window and its frames, moves through the history and compares what is
// left. The window hands out one rising series of numbers, and its own holder and the frames'
// holders each keep entries carrying some of them. A move changes the window's current number, and
// the holders follow it. The tests rely on a fresh window, whose first page gets number 1.
class WindowHistoryTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
    }
    // "min current max" of the window.
    std::string Numbers() const {
        return std::to_string(window_->HistoryMin()) + " " + std::to_string(window_->HistoryCurrent()) + " " +
               std::to_string(window_->HistoryMax());
    }
    // The entries of a holder as "number:path", the current one marked "*".
    static std::string Entries(DocumentHolder* holder) {
        std::string out;
        for (WindowHistoryEntry* entry = holder->FirstEntry(); entry; entry = entry->NextEntry()) {
            if (!out.empty()) out += " ";
            out += std::to_string(entry->Number()) + ":" + Narrow(entry->Url().Record()->Name().GetUniName(0));
            if (entry == holder->CurrentEntry()) out += "*";
        }
        return out;
    }
    // An empty string stands for no document, so a missing page fails the comparison instead of
    // being dereferenced.
    std::string Shown(DocumentHolder* holder) {
        DocumentBase* document = holder->GetCurrentDocument();
        return document ? Text(document->Url()) : "";
    }
    // In a fresh window page n gets number n, so the tests can name a page by its number.
    void Pages(int count) {
        for (int i = 1; i <= count; ++i) Navigate(window_->Holder(), Url("http://a.test/" + std::to_string(i)));
    }

    // Not owned; a test that calls CloseAll must set it anew before using the helpers.
    BrowserWindow* window_ = nullptr;
};

TEST_F(WindowHistoryTest, TwoFramesShareTheWindowsTimeLine) {
    DocumentHolder* top = window_->Holder();
    Navigate(top, Url("http://a.test/start"));
    TestDocument* frameset = Navigate(top, Url("http://a.test/frames"));
    DocumentHolder* left = frameset->AddFrame(1, u"left");
    DocumentHolder* right = frameset->AddFrame(2, u"right");
    // The frames' first documents come with the frameset's number.
    Navigate(left, Url("http://a.test/l1"), false);
    Navigate(right, Url("http://a.test/r1"), false);
    // Each of these loads takes the window's next number, whichever frame it is in: l2 gets 3, r2
    // gets 4 and l3 gets 5.
    Navigate(left, Url("http://a.test/l2"));
    Navigate(right, Url("http://a.test/r2"));
    Navigate(left, Url("http://a.test/l3"));
    EXPECT_EQ(Numbers(), "1 5 5");
    EXPECT_EQ(Entries(left), "2:http://a.test/l1 3:http://a.test/l2 5:http://a.test/l3*");
    EXPECT_EQ(Entries(right), "2:http://a.test/r1 4:http://a.test/r2*");

    // Each row is the state after one more move. A holder shows its entry with the highest number
    // not above the current one: at 4 the left frame falls back to l2 (3) and the right one stays
    // at r2 (4). At 1 the frames have no such entry and keep l1 and r1. A second step back at 1,
    // the minimum, changes nothing.
    struct Move {
        bool back;
        const char* numbers;
        const char* left;
        const char* right;
        const char* top;
    } moves[] = {
        {true, "1 4 5", "http://a.test/l2", "http://a.test/r2", "http://a.test/frames"},
        {true, "1 3 5", "http://a.test/l2", "http://a.test/r1", "http://a.test/frames"},
        {true, "1 2 5", "http://a.test/l1", "http://a.test/r1", "http://a.test/frames"},
        {true, "1 1 5", "http://a.test/l1", "http://a.test/r1", "http://a.test/start"},
        {true, "1 1 5", "http://a.test/l1", "http://a.test/r1", "http://a.test/start"},
        {false, "1 2 5", "http://a.test/l1", "http://a.test/r1", "http://a.test/frames"},
        {false, "1 3 5", "http://a.test/l2", "http://a.test/r1", "http://a.test/frames"},
    };
    for (const Move& move : moves) {
        if (move.back)
            window_->GoBack();
        else
            window_->GoForward();
        SCOPED_TRACE(move.numbers);
        EXPECT_EQ(Numbers(), move.numbers);
        EXPECT_EQ(Shown(top), move.top);
        EXPECT_EQ(Shown(left), move.left);
        EXPECT_EQ(Shown(right), move.right);
    }

    // A jump to a number, then a new load in the right frame from the
    // middle of the time line: every entry after the new number's
    // predecessor goes, in both frames.
    window_->GoToHistoryNumber(3, true);
    EXPECT_EQ(Shown(left), "http://a.test/l2");
    Navigate(right, Url("http://a.test/r3"));
    // After the jump to 3, r3 takes 4; the old 4 (r2) and 5 (l3) are gone, so the maximum falls to
    // 4.
    EXPECT_EQ(Numbers(), "1 4 4");
    EXPECT_EQ(Entries(left), "2:http://a.test/l1 3:http://a.test/l2*");
    EXPECT_EQ(Entries(right), "2:http://a.test/r1 4:http://a.test/r3*");
    window_->GoForward();
    EXPECT_EQ(Numbers(), "1 4 4");
    window_->GoBack();
    EXPECT_EQ(Shown(right), "http://a.test/r1");
    EXPECT_EQ(Shown(left), "http://a.test/l2");
}

// From 4, two steps back make 2 current; the new load takes 3, and the old pages 3 and 4 go.
TEST_F(WindowHistoryTest, ANewLoadFromTheMiddleDropsTheEntriesAfterIt) {
    Pages(4);
    window_->GoBack();
    window_->GoBack();
    EXPECT_EQ(Numbers(), "1 2 4");
    Navigate(window_->Holder(), Url("http://a.test/new"));
    EXPECT_EQ(Numbers(), "1 3 3");
    EXPECT_EQ(Entries(window_->Holder()), "1:http://a.test/1 2:http://a.test/2 3:http://a.test/new*");
    EXPECT_EQ(window_->Holder()->EntryCount(), 3);
}

// A limit of n leaves at most n + 1 numbers, the current one among them. At 5 with limit 3, pages
// 1 to 4 and 9 go, so pages ahead are preferred to those behind; at 9 none lie ahead and 6 to 8
// stay.
TEST_F(WindowHistoryTest, TrimmingKeepsTheLimitAroundTheCurrentNumber) {
    struct Case {
        int current;
        int limit;
        const char* numbers;
        const char* first;
        const char* last;
    } cases[] = {
        {5, 3, "5 5 8", "5", "8"},
        {9, 3, "6 9 9", "6", "9"},
        {1, 3, "1 1 4", "1", "4"},
        {5, 20, "1 5 9", "1", "9"},
    };
    for (const Case& c : cases) {
        GlobalWindowManager->CloseAll();
        window_ = NewWindow();
        Pages(9);
        window_->GoToHistoryNumber(c.current, true);
        window_->TrimHistory(c.limit);
        SCOPED_TRACE(c.numbers);
        EXPECT_EQ(Numbers(), c.numbers);
        EXPECT_EQ(window_->Holder()->FirstEntry()->Number(), std::stoi(c.first));
        EXPECT_EQ(window_->Holder()->LastEntry()->Number(), std::stoi(c.last));
        EXPECT_EQ(Shown(window_->Holder()), "http://a.test/" + std::to_string(c.current));
    }
}

// An emptied history reports 0 as its current number, which no page has, since numbers start at 1.
TEST_F(WindowHistoryTest, RemovingTheOnlyEntryLeavesNoCurrentEntry) {
    Pages(1);
    window_->Holder()->RemoveEntry(1, false);
    EXPECT_EQ(window_->Holder()->CurrentEntry(), nullptr);
    EXPECT_EQ(window_->HistoryCurrent(), 0);
    EXPECT_EQ(window_->Holder()->EntryCount(), 0);
}

// Two entries point to one document, and the one that owns it frees it. Removing the owner must
// hand the ownership on, or the remaining entry would point to a freed document.
TEST_F(WindowHistoryTest, ASharedDocumentPassesToTheLaterEntryAndDiesWithTheLastOwner) {
    DocumentHolder* holder = window_->Holder();
    TestDocument* shared = Navigate(holder, Url("http://a.test/shared"));
    window_->SetHistoryNumberTaken(0);
    ASSERT_EQ(holder->AppendEntry(Url("http://a.test/shared#part"), shared, window_->TakeNewHistoryNumber(), false), 0);
    WindowHistoryEntry* first = holder->FirstEntry();
    WindowHistoryEntry* second = holder->LastEntry();
    EXPECT_TRUE(first->OwnsDocument());
    EXPECT_FALSE(second->OwnsDocument());
    holder->RemoveEntry(1, false);
    EXPECT_TRUE(second->OwnsDocument());
    EXPECT_EQ(second->GetDocument(), shared);
    EXPECT_EQ(holder->GetCurrentDocument(), shared);
    // ASan reports a document freed twice or never.
}

TEST_F(WindowHistoryTest, LeavingAnHttpsHostDropsTheHttpsEntriesOfOtherHosts) {
    ASSERT_EQ(GlobalPreferenceStore->WriteIntegerPref(kPrefCacheHTTPSAfterSessions, 0), 0);
    // Every new page prunes: on the way, c.test's page dropped b.test's
    // first page, and b.test's second page dropped c.test's.
    struct Case {
        const char* to;
        const char* kept;
    } cases[] = {
        {"https://b.test/2", "1:http://a.test/plain 4:https://b.test/x 5:https://b.test/2*"},
        {"https://c.test/1", "1:http://a.test/plain 5:https://c.test/1*"},
        {"http://b.test/3", "1:http://a.test/plain 4:https://b.test/x 5:http://b.test/3*"},
        {"http://d.test/", "1:http://a.test/plain 5:http://d.test/*"},
    };
    // Makes LoadUrl enter the page in the history before it returns, so the entries can be read
    // without running messages.
    DocumentHolder::LoadArguments immediately;
    immediately.create_immediately = true;
    for (const Case& c : cases) {
        GlobalWindowManager->CloseAll();
        window_ = NewWindow();
        for (const char* url : {"http://a.test/plain", "https://b.test/1", "https://c.test/2", "https://b.test/x", c.to})
            ASSERT_EQ(window_->Holder()->LoadUrl(Url(url), UrlHandle(), immediately), 0);
        EXPECT_EQ(Entries(window_->Holder()), c.kept) << c.to;
    }
}

// The holder keeps just the latest timer's id. A late call for 5 does not match 6 and must start
// nothing; the call for 6 matches and clears the id to 0.
TEST_F(WindowHistoryTest, ARefreshWhoseTimerWasReplacedDoesNothing) {
    Pages(1);
    DocumentHolder* holder = window_->Holder();
    holder->SetRefreshTimer(5, 10000);
    holder->SetRefreshTimer(6, 10000);
    holder->RunRefresh(5);
    EXPECT_EQ(holder->RefreshTimerId(), 6);
    EXPECT_EQ(holder->LoadState(), DocumentHolder::kIdle);
    holder->RunRefresh(6);
    EXPECT_EQ(holder->RefreshTimerId(), 0);
}

}  // namespace
}  // namespace velka::testing
