// The typed-URL history, the window's visits in the global history, and
// both history files as start-up and shut-down read and write them.
#include <string>
#include <vector>

#include "core/files/disk_file.h"
#include "core/files/file_error.h"
#include "core/files/file_kind.h"
#include "core/prefs/preference_store.h"
#include "core/text/uni_string.h"
#include "documents/history/global_history.h"
#include "documents/history/global_history_item.h"
#include "documents/history/history_files.h"
#include "documents/history/typed_url_history.h"
#include "documents_fixture.h"
#include "test_documents.h"
#include "url/pages/global_history_port.h"

namespace velka::testing {
namespace {

std::vector<std::string> Entries(const TypedUrlHistory& history) {
    std::vector<std::string> entries;
    for (int i = 0; i < history.Count(); ++i) entries.push_back(Narrow(history.Entry(i)));
    return entries;
}

class HistoryFilesTest : public DocumentsTest {
protected:
    void TearDown() override {
        ShutDownHistories();
        DocumentsTest::TearDown();
    }
    static const HistoryPrefs& Prefs() { return GlobalPreferenceStore->GetHistoryPrefs(); }
    // The content of a history file, "(none)" when it cannot be read.
    static std::string Content(const DiskFile& source) {
        DiskFile file;
        file.CopyState(source);
        if (file.Open(kFileKindData, kFileModeRead, 0, 0) < 0) return "(none)";
        std::string content;
        char block[512];
        while (file.Read(block, sizeof block) && file.BytesRead() > 0)
            content.append(block, static_cast<std::size_t>(file.BytesRead()));
        file.Close();
        return content;
    }
    static void Store(const DiskFile& target, const std::string& content) {
        DiskFile file;
        file.CopyState(target);
        ASSERT_EQ(file.Open(kFileKindData, kFileModeWrite, 0, 0), 0);
        ASSERT_TRUE(file.Write(content.data(), static_cast<int>(content.size())));
        file.Close();
    }
};

TEST_F(HistoryFilesTest, TypedAddressesMostRecentFirst) {
    TypedUrlHistory* history = TypedUrlHistory::Create(3);
    ASSERT_NE(history, nullptr);
    for (const char16_t* text : {u"a.test", u"b.test", u"c.test", u"d.test"}) history->Add(text);
    EXPECT_EQ(Entries(*history), (std::vector<std::string>{"d.test", "c.test", "b.test"}));
    history->Add(u"b.test");
    EXPECT_EQ(Entries(*history), (std::vector<std::string>{"b.test", "d.test", "c.test"}));
    history->Add(u"http://user:secret@e.test/");
    history->Add(u"ftp://user:@f.test/x");
    EXPECT_EQ(Entries(*history), (std::vector<std::string>{"ftp://user:@f.test/x", "b.test", "d.test"}))
        << "a password is never recorded, a user name without one is";
    history->Add(u" b.test");
    history->Add(u" b.test");
    EXPECT_EQ(Entries(*history), (std::vector<std::string>{"b.test", "b.test", "ftp://user:@f.test/x"}))
        << "stored trimmed, compared as typed";
    delete history;

    TypedUrlHistory* none = TypedUrlHistory::Create(-5);
    ASSERT_NE(none, nullptr);
    none->Add(u"a.test");
    EXPECT_EQ(none->Count(), 0);
    delete none;
}

TEST_F(HistoryFilesTest, WindowsRecordPagesWithTitles) {
    GlobalHistory history(10);
    GlobalPageHistory = &history;
    BrowserWindow* window = NewWindow();
    ASSERT_NE(window, nullptr);
    Navigate(window->Holder(), Url("http://a.test/page"));
    window->Holder()->SetCurrentUrl(Url("http://user:pw@a.test/page"));
    window->SetTitle(u"  A page ", false);
    window->SetTitle(u"A page", false);
    EXPECT_EQ(window->AddToGlobalHistory(Url("velka:history"), u"History"), 0);
    EXPECT_EQ(window->AddToGlobalHistory(Url("data:text/html,x"), u"Data"), 0);
    EXPECT_EQ(window->AddToGlobalHistory(Url("http://b.test/moved"), nullptr), 0);
    GlobalPageHistory = nullptr;
    ASSERT_EQ(history.GetItemCount(), 2) << "browser pages and data: URLs stay out, an unchanged title adds nothing";
    const auto* moved = static_cast<const GlobalHistoryItem*>(history.GetItem(0));
    EXPECT_EQ(Narrow(moved->Title()), "http://b.test/moved") << "the URL stands for a missing title";
    const auto* page = static_cast<const GlobalHistoryItem*>(history.GetItem(1));
    EXPECT_EQ(Narrow(page->Title()), "A page");
    EXPECT_EQ(Narrow(page->Url()), "http://a.test/page") << "without user name and password";
}

TEST_F(HistoryFilesTest, StartUpReadsAndShutDownWrites) {
    ASSERT_NE(GlobalPreferenceStore, nullptr);
    Store(Prefs().global_history_file, "Old\nhttp://old.test/\n1600000000\n-1\n");
    StartHistories();
    ASSERT_NE(GlobalPageHistory, nullptr);
    ASSERT_NE(GlobalTypedUrlHistory, nullptr);
    EXPECT_EQ(GetGlobalHistoryPort(), GlobalPageHistory);
    EXPECT_EQ(GlobalPageHistory->GetItemCount(), 1);
    ASSERT_EQ(GlobalPageHistory->AddOrUpdate(u"http://new.test/", u"New", 1600000100, GlobalHistoryItem::kNoInterval,
                                             false),
              0);
    AddTypedUrl(u"new.test");
    AddTypedUrl(u"http://me:pw@new.test/");
    ShutDownHistories();
    EXPECT_EQ(GlobalPageHistory, nullptr);
    EXPECT_EQ(GetGlobalHistoryPort(), nullptr);
    EXPECT_EQ(Content(Prefs().global_history_file),
              "Old\nhttp://old.test/\n1600000000\n-1\nNew\nhttp://new.test/\n1600000100\n-1\n");
    EXPECT_EQ(Content(Prefs().direct_history_file), "1\nnew.test\n");
}

TEST_F(HistoryFilesTest, ClearingWritesEmptyFiles) {
    StartHistories();
    ASSERT_EQ(GlobalPageHistory->AddOrUpdate(u"http://a.test/", u"A", 5, GlobalHistoryItem::kNoInterval, false), 0);
    AddTypedUrl(u"a.test");
    SaveHistories();
    EXPECT_EQ(Content(Prefs().direct_history_file), "1\na.test\n");
    ClearHistories();
    EXPECT_EQ(Content(Prefs().global_history_file), "");
    EXPECT_EQ(Content(Prefs().direct_history_file), "0\n");
}

TEST_F(HistoryFilesTest, MissingFileGivesAnEmptyHistory) {
    StartHistories();
    ASSERT_NE(GlobalPageHistory, nullptr);
    EXPECT_EQ(GlobalPageHistory->GetItemCount(), 0);
    EXPECT_EQ(GlobalPageHistory->Capacity(), GlobalPreferenceStore->GetMaxGlobalHistoryLines());
}

}  // namespace
}  // namespace velka::testing
