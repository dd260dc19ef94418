/*
 * Shows bookmarks and visited pages in a BookmarkListView and compares its rows while folders are
 * opened, left and refreshed. The view needs a window with a list control, so a test hands its
 * steps to a ListDialog, which runs them from OnInit once the window is there; the steps finish
 * with EndDialog so that Run returns. The data reaches the view through two globals, the bookmark
 * manager and the visited pages, which the fixture fills in SetUp and takes away in TearDown.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/bookmarks/bookmark.h"
#include "platform/bookmarks/bookmark_list_view.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/bookmarks/visited_pages.h"
#include "platform/dialogs/dialog.h"
#include "platform/host/dialog_box.h"
#include "platform/host/list_view.h"
#include "dialogs/control_texts.h"
#include "windows/window_fixture.h"

namespace {

using velka::BookmarkListView;
using velka::ListEntry;

constexpr int kListDialog = 9101;
constexpr int kListViewId = 1010;

const host::DialogItem kListViewItems[] = {
    {host::kListViewClass, u"List1", kListViewId, 1, 1, 138, 111, host::kWsTabStop | host::kLvsReport | host::kLvsSingleSel},
};
// The last number is the count of entries in kListViewItems and must follow that array when
// controls are added.
const host::DialogTemplate kListViewTemplate{u"List", 140, 113, kListViewItems, 1};

// Holds its own copies of the texts. The pointers handed out stay good only while the entry lives
// and is not moved, so the list of pages must not change while a view may be reading it.
struct VisitedEntry : velka::VisitedPage {
    VisitedEntry(std::u16string t, std::u16string u, std::uint32_t v) : title(std::move(t)), url(std::move(u)), visit(v) {}
    const char16_t* GetTitle() const override { return title.c_str(); }
    const char16_t* GetUrl() const override { return url.c_str(); }
    std::uint32_t GetLastVisit() const override { return visit; }
    std::u16string title, url;
    std::uint32_t visit;
};

struct VisitedEntries : velka::VisitedPages {
    int GetItemCount() const override { return static_cast<int>(pages.size()); }
    const velka::VisitedPage* GetItem(int index) const override {
        return index >= 0 && index < GetItemCount() ? &pages[index] : nullptr;
    }
    std::vector<VisitedEntry> pages;
};

// A dialog with one list view that runs the test's steps while it is open.
class ListDialog : public velka::Dialog {
public:
    explicit ListDialog(std::function<void(ListDialog&)> steps) : Dialog(kListDialog), steps_(std::move(steps)) {}
    // A failed ASSERT_ inside the steps returns from the lambda only, so the rest of the steps,
    // EndDialog among them, is skipped. The view is a local of the lambda and goes while the
    // dialog's window still exists.
    void OnInit(host::WParam, host::LResult&) override { steps_(*this); }
    std::vector<std::u16string> Rows() const { return ListViewRows(host::GetDlgItem(GetWindow(), kListViewId)); }

private:
    std::function<void(ListDialog&)> steps_;
};

class BookmarkListViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        velka::RegisterDialogTemplate(kListDialog, &kListViewTemplate);
        velka::GlobalBookmarkManager = new velka::BookmarkManager();
        // There is no such folder, so a save made when the manager is destroyed writes no file.
        velka::GlobalBookmarkManager->SetFolder(u"\\no such folder\\");
        auto* news = new velka::BookmarkFolder();
        (void)news->SetName(u"news");
        auto* inner = new velka::BookmarkFolder();
        (void)inner->SetName(u"Inner");
        AddBookmark(inner, u"deep", u"http://deep/");
        (void)news->AddChild(inner);
        AddBookmark(news, u"in news", u"http://news/");
        (void)velka::GlobalBookmarkManager->AddChild(news);
        // The top level is filled out of order on purpose: a folder, three bookmarks, then another
        // folder. Alpha and alpha differ only in case, and Alpha is added first, which shows
        // whether the sort keeps the order of equal names.
        AddBookmark(velka::GlobalBookmarkManager, u"zeta", u"http://zeta/");
        AddBookmark(velka::GlobalBookmarkManager, u"Alpha", u"http://alpha/");
        AddBookmark(velka::GlobalBookmarkManager, u"alpha", u"http://alpha2/");
        auto* archive = new velka::BookmarkFolder();
        (void)archive->SetName(u"Archive");
        (void)velka::GlobalBookmarkManager->AddChild(archive);
        // The visits are neither rising nor falling (100, 300, 200), so a list that merely copied
        // this order, or turned it round, would fail the history test.
        pages_.pages = {{u"Old", u"http://old/", 100}, {u"Newest", u"http://newest/", 300}, {u"Middle", u"http://mid/", 200}};
        velka::GlobalVisitedPages = &pages_;
    }
    // The global points at the fixture's member pages_ and has to be cleared before the fixture
    // goes. The manager was made with new in SetUp and is destroyed here, ahead of the base
    // class's part.
    void TearDown() override {
        velka::GlobalVisitedPages = nullptr;
        velka::DestroyBookmarkManager();
        WindowTest::TearDown();
    }
    static void AddBookmark(velka::BookmarkItem* folder, const char16_t* name, const char16_t* url) {
        auto* bookmark = new velka::Bookmark();
        (void)bookmark->SetAll(name, u"", url, u"");
        (void)folder->AddChild(bookmark);
    }
    VisitedEntries pages_;
};

using Rows = std::vector<std::u16string>;

TEST_F(BookmarkListViewTest, TheBookmarksLevelShowsFoldersThenBookmarksByNameAndOpensFolders) {
    ListDialog dialog([](ListDialog& d) {
        BookmarkListView view;
        // With kListBookmarksAtTop the view opens on the content of the bookmark tree. Without it,
        // as in the next test, the tree sits behind a row called Bookmarks.
        ASSERT_EQ(view.Attach(d.GetWindow(), kListViewId, velka::kListBookmarks | velka::kListBookmarksAtTop), 0);
        // Names equal without regard to case keep the order they had.
        EXPECT_EQ(d.Rows(), (Rows{u"Archive", u"news", u"Alpha", u"alpha", u"zeta"}));
        EXPECT_EQ(view.GetSelectedEntry()->GetText(), u"Archive");
        velka::UniString address;
        bool stayed = false;
        view.SelectRow(1, true);
        ASSERT_EQ(view.OpenSelected(address, stayed), 0);
        // The flag tells the two results apart: true means that a folder was opened and the view
        // now shows other rows, false that no folder was entered and an address may have been
        // given.
        EXPECT_TRUE(stayed);
        EXPECT_EQ(d.Rows(), (Rows{u"..", u"Inner", u"in news"}));
        EXPECT_EQ(view.GetSelectedEntry(), view.Root());  // ".." is selected first
        // A bookmark row gives its address.
        view.SelectRow(2, false);
        // Row 2 is "in news", since ".." takes row 0 and the folder Inner row 1.
        ASSERT_EQ(view.OpenSelected(address, stayed), 0);
        EXPECT_FALSE(stayed);
        EXPECT_EQ(std::u16string(address.Text()), u"http://news/");
        // ".." leads back up, sorted again with row 0 selected.
        view.SelectRow(0, false);
        ASSERT_EQ(view.OpenSelected(address, stayed), 0);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(d.Rows(), (Rows{u"Archive", u"news", u"Alpha", u"alpha", u"zeta"}));
        // A new bookmark shows after a refresh, the selected row kept.
        view.SelectRow(3, false);
        AddBookmark(velka::GlobalBookmarkManager, u"beta", u"http://beta/");
        ASSERT_EQ(view.Refresh(true), 0);
        // The new bookmark sorts in at row 4, just below the selected row 3, so the selection
        // still stands on alpha.
        EXPECT_EQ(d.Rows(), (Rows{u"Archive", u"news", u"Alpha", u"alpha", u"beta", u"zeta"}));
        EXPECT_EQ(view.GetSelectedEntry()->GetText(), u"alpha");
        // Folders are found among the entries made so far.
        velka::BookmarkItem* news = velka::GlobalBookmarkManager->GetChild(0);
        ASSERT_NE(view.FindFolderEntry(news), nullptr);
        EXPECT_EQ(view.FindFolderEntry(velka::GlobalBookmarkManager), view.Root());
        // Inner is the first child of news. It was a row while news was open, but after the way
        // back up and the refresh no entry is found for it.
        EXPECT_EQ(view.FindFolderEntry(news->GetChild(0)), nullptr);
        d.EndDialog(2);
    });
    static_cast<void>(dialog.Run(nullptr));
}

TEST_F(BookmarkListViewTest, TheGoToListHasABookmarksAndAHistoryFolderWithTheNewestPageFirst) {
    ListDialog dialog([](ListDialog& d) {
        BookmarkListView view;
        ASSERT_EQ(view.Attach(d.GetWindow(), kListViewId, velka::kListBookmarks | velka::kListVisitedPages), 0);
        EXPECT_EQ(d.Rows(), (Rows{u"Bookmarks", u"History"}));
        view.SelectRow(1, false);
        velka::UniString address;
        bool stayed = false;
        ASSERT_EQ(view.OpenSelected(address, stayed), 0);
        // Sorted by last visit and not by name: 300, 200, 100.
        EXPECT_EQ(d.Rows(), (Rows{u"..", u"Newest", u"Middle", u"Old"}));
        view.SelectRow(1, false);
        ASSERT_EQ(view.OpenSelected(address, stayed), 0);
        EXPECT_EQ(std::u16string(address.Text()), u"http://newest/");
        // Nothing selected: nothing opened.
        host::ListViewItem none;
        // The mask names the selected bit as the one to change, and the state itself is left as it
        // was constructed, which clears the bit. Index -1 applies the change to every row.
        none.state_mask = host::kLvisSelected;
        host::SendMessage(view.GetWindow(), host::kLvmSetItemState, static_cast<host::WParam>(-1), reinterpret_cast<host::LParam>(&none));
        EXPECT_EQ(view.GetSelectedEntry(), nullptr);
        (void)address.SetText(u"kept");
        // Opening without a selection is no error: the call returns 0 and leaves the text in
        // address alone.
        ASSERT_EQ(view.OpenSelected(address, stayed), 0);
        EXPECT_FALSE(stayed);
        EXPECT_EQ(std::u16string(address.Text()), u"kept");
        d.EndDialog(2);
    });
    static_cast<void>(dialog.Run(nullptr));
    // A missing control cannot be attached.
    ListDialog missing([](ListDialog& d) {
        BookmarkListView view;
        EXPECT_EQ(view.Attach(d.GetWindow(), 4242, velka::kListBookmarks), -1);
        d.EndDialog(2);
    });
    static_cast<void>(missing.Run(nullptr));
}

}  // namespace
