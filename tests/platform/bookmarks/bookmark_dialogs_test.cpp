/*
 * Runs the bookmark properties and manage dialogs modally over a small bookmark tree, while a
 * script plays the user. Each step receives the handle of the dialog then in front, checks what it
 * shows and sends commands or keys; returning 0 lets the dialog go on, another value closes it
 * with that button. Steps are used up in order, so one dialog more or fewer than expected shifts
 * all later steps. After Run returns, the tests check the dialog's results and, where it was
 * edited, the tree.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/control_texts.h"
#include "dialogs/scripted_answers.h"
#include "platform/bookmarks/bookmark.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/bookmarks/dialogs/bookmark_properties_dialog.h"
#include "platform/bookmarks/dialogs/manage_bookmarks_dialog.h"
#include "platform/host/dialog_box.h"
#include "platform/host/keyboard.h"
#include "platform/host/list_view.h"
#include "platform/host/message_box.h"
#include "platform/host/window_messages.h"
#include "platform/windows/menu_commands_list.h"
#include "tests/host/golden_image.h"
#include "uni_text_strings.h"
#include "windows/window_fixture.h"

namespace {

using velka::BookmarkFolder;
using velka::BookmarkItem;
using Step = DialogStep;

// Each test gets a new manager with this tree: the root holds News, Example and Velka home, and
// News holds the folder World and the bookmark Daily. The two folder pointers only borrow from the
// tree and must not be used once their folder is deleted.
class BookmarkDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        velka::GlobalBookmarkManager = new velka::BookmarkManager();
        // The row checks count on the tree holding nothing but the entries added below, so the
        // manager is pointed at a folder meant not to exist.
        velka::GlobalBookmarkManager->SetFolder(u"\\no such folder\\");
        news_ = AddFolder(velka::GlobalBookmarkManager, u"News");
        inner_ = AddFolder(news_, u"World");
        AddBookmark(news_, u"Daily", u"http://daily.example/");
        AddBookmark(velka::GlobalBookmarkManager, u"Example", u"http://example.com/");
        AddBookmark(velka::GlobalBookmarkManager, u"Velka home", u"http://velka.example/");
    }
    void TearDown() override {
        host::SetDialogAnswerer(nullptr);
        velka::DestroyBookmarkManager();
        WindowTest::TearDown();
    }
    // Hands the new folder to its parent; nothing here deletes it, and the returned pointer serves
    // only to reach it.
    static BookmarkFolder* AddFolder(BookmarkItem* parent, const char16_t* name) {
        auto* folder = new BookmarkFolder();
        (void)folder->SetName(name);
        (void)parent->AddChild(folder);
        return folder;
    }
    static void AddBookmark(BookmarkItem* folder, const char16_t* name, const char16_t* url) {
        auto* bookmark = new velka::Bookmark();
        (void)bookmark->SetAll(name, u"", url, u"");
        (void)folder->AddChild(bookmark);
    }
    void Script(std::vector<DialogStep> steps) { ScriptDialogs(std::move(steps)); }
    // Sends the command with just its id and no control handle. SendMessage goes straight to the
    // dialog instead of queueing, so steps can send several commands in a row and rely on their
    // order.
    static void Command(host::WindowHandle dialog, int command) {
        host::SendMessage(dialog, host::kWmCommand, static_cast<host::WParam>(command), 0);
    }
    static std::vector<std::u16string> Rows(host::WindowHandle dialog) { return ListViewRows(host::GetDlgItem(dialog, 1010)); }
    // Only bits named in the mask are changed, so the same two bits go into both state and mask:
    // the row becomes selected and focused.
    static void Select(host::WindowHandle dialog, int row) {
        host::ListViewItem state;
        state.state = state.state_mask = host::kLvisSelected | host::kLvisFocused;
        host::SendMessage(host::GetDlgItem(dialog, 1010), host::kLvmSetItemState, static_cast<host::WParam>(row),
                          reinterpret_cast<host::LParam>(&state));
    }
    static std::vector<std::u16string> FolderList(host::WindowHandle dialog) { return ListBoxItems(host::GetDlgItem(dialog, 1020)); }

    BookmarkFolder* news_ = nullptr;
    BookmarkFolder* inner_ = nullptr;
};

using Texts = std::vector<std::u16string>;

TEST_F(BookmarkDialogTest, TheBookmarkDialogListsTheFoldersSortedAndReadsTheChoice) {
    // Starting from World, the dialog must preselect index 2: the list is sorted by path, with the
    // root as the empty path at 0, News at 1 and News/World at 2.
    velka::BookmarkPropertiesDialog dialog(inner_);
    dialog.SetBookmark(u"Name", u"http://a/");
    Script({[](host::WindowHandle d) {
        EXPECT_EQ(FolderList(d), (Texts{u"", u"News", u"News/World"}));
        EXPECT_EQ(host::SendMessage(host::GetDlgItem(d, 1020), host::kLbGetCurSel, 0, 0), 2);
        EXPECT_EQ(host::GetDlgItemText(d, 1014), u"http://a/");
        // The left arrow of the spin steps to the folder before.
        host::WindowHandle spin = host::GetDlgItem(d, 1022);
        // The last argument packs the click position, x in the low and y in the high 16 bits, so
        // this is (1, 1), inside the left arrow. The selection goes from 2 to 1, which is why
        // ChosenFolder is News at the end.
        host::SendMessage(spin, host::kWmLButtonDown, 0, 1 | 1 << 16);
        // Goes to the control with the focus, the name field, and is added after the existing
        // text: "Name" becomes "Named".
        Type(u"d");
        return 0;
    },
            [](host::WindowHandle d) {
                Command(d, 1);
                return 0;
            }});
    ASSERT_EQ(dialog.Run(nullptr), velka::kRunAccepted);
    EXPECT_EQ(dialog.GetName(), u"Named");
    EXPECT_EQ(dialog.Address(), u"http://a/");
    EXPECT_EQ(dialog.ChosenFolder(), news_);

    // Without a folder the root (the empty path) is selected; folder mode
    // shows only the name.
    velka::BookmarkPropertiesDialog folder_dialog(nullptr);
    folder_dialog.SetFolder(u"F", true);
    Script({[](host::WindowHandle d) {
        // In folder mode the list is hidden and reports no selection (-1), and ChosenFolder then
        // returns null.
        EXPECT_EQ(host::SendMessage(host::GetDlgItem(d, 1020), host::kLbGetCurSel, 0, 0), -1);
        EXPECT_FALSE(host::WindowSystem::Current()->IsWindowVisible(host::GetDlgItem(d, 1020)));
        Command(d, 1);
        return 0;
    }});
    ASSERT_EQ(folder_dialog.Run(nullptr), velka::kRunAccepted);
    EXPECT_EQ(folder_dialog.ChosenFolder(), nullptr);
    EXPECT_EQ(folder_dialog.GetName(), u"F");
}

TEST_F(BookmarkDialogTest, ManagingBookmarksCreatesEditsMovesAndDeletes) {
    velka::ManageBookmarksDialog dialog;
    Script({
        [](host::WindowHandle d) {
            // Folders come before bookmarks and each group is sorted by name. Later row numbers
            // depend on this: Archive will go to the top and Zed to the end.
            EXPECT_EQ(Rows(d), (Texts{u"News", u"Example", u"Velka home"}));
            Command(d, velka::kCommandNewBookmark);  // New: the bookmark dialog opens
            return 0;
        },
        [](host::WindowHandle) {
            Type(u"Zed");
            // A full key press needs both the down and the up event; the step after it still works
            // on the same properties dialog.
            host::WindowSystem::Current()->InjectKey(host::kVkTab, true);
            host::WindowSystem::Current()->InjectKey(host::kVkTab, false);
            return 0;
        },
        [](host::WindowHandle properties) {
            host::SetDlgItemText(properties, 1014, u"http://zed/");
            Command(properties, 1);
            return 0;
        },
        [](host::WindowHandle d) {
            EXPECT_EQ(Rows(d), (Texts{u"News", u"Example", u"Velka home", u"Zed"}));
            Command(d, velka::kCommandCreateBookmarkFolder);  // Create folder
            return 0;
        },
        [](host::WindowHandle properties) {
            host::SetDlgItemText(properties, 1013, u"Archive");
            Command(properties, 1);
            return 0;
        },
        [](host::WindowHandle d) {
            EXPECT_EQ(Rows(d), (Texts{u"Archive", u"News", u"Example", u"Velka home", u"Zed"}));
            // Example was row 1 until Archive was inserted above it.
            Select(d, 2);       // Example: moved into News under a new name
            Command(d, velka::kCommandEditBookmark);
            return 0;
        },
        [](host::WindowHandle properties) {
            host::SetDlgItemText(properties, 1013, u"Example moved");
            // The new Archive folder shifts this list too: the root is 0, Archive 1, News 2 and
            // News/World 3.
            host::SendMessage(host::GetDlgItem(properties, 1020), host::kLbSetCurSel, 2, 0);  // "News"
            Command(properties, 1);
            return 0;
        },
        [](host::WindowHandle d) {
            EXPECT_EQ(Rows(d), (Texts{u"Archive", u"News", u"Velka home", u"Zed"}));
            Select(d, 1);
            Command(d, velka::kCommandOpenBookmark);  // Open the folder
            return 0;
        },
        [](host::WindowHandle d) {
            // Inside a folder the first row is "..", which stands for the folder above, so World
            // is row 1 and Daily row 2.
            EXPECT_EQ(Rows(d), (Texts{u"..", u"World", u"Daily", u"Example moved"}));
            // No box may open for this command; it would take the answer meant for Daily, and the
            // title check in the next step would meet the wrong dialog.
            Command(d, velka::kCommandDeleteBookmark);  // ".." is the root here: nothing to delete
            Select(d, 2);
            Command(d, velka::kCommandDeleteBookmark);  // Delete "Daily": No
            return 0;
        },
        [](host::WindowHandle box) {
            EXPECT_EQ(host::WindowSystem::Current()->GetWindowText(box), u"Delete bookmark");
            return host::kIdNo;
        },
        [](host::WindowHandle d) {
            EXPECT_EQ(Rows(d), (Texts{u"..", u"World", u"Daily", u"Example moved"}));
            // No new Select is needed: after No the list is unchanged and Daily is still the
            // selected row.
            Command(d, velka::kCommandDeleteBookmark);  // again: Yes
            return 0;
        },
        [](host::WindowHandle) { return host::kIdYes; },
        [](host::WindowHandle d) {
            EXPECT_EQ(Rows(d), (Texts{u"..", u"World", u"Example moved"}));
            // With Daily gone, row 2 is now "Example moved".
            Select(d, 2);
            Command(d, 1);  // Open a bookmark: the dialog ends with its address
            return 0;
        },
    });
    ASSERT_EQ(dialog.Run(nullptr), velka::kRunAccepted);
    // The bookmark was renamed and moved, yet its address must be the one it had at the start.
    EXPECT_EQ(CharactersOf(dialog.ChosenAddress()), u"http://example.com/");
    // World and the moved bookmark remain. Daily is gone, so "Example moved" has index 1.
    ASSERT_EQ(news_->GetChildCount(), 2);
    EXPECT_EQ(CharactersOf(news_->GetChild(1)->GetName()), u"Example moved");
    EXPECT_EQ(velka::GlobalBookmarkManager->GetChildCount(), 4);  // News, Velka home, Zed, Archive
}

TEST_F(BookmarkDialogTest, DeletingTheFolderAboveFromInsideShowsTheLevelAboveIt) {
    velka::ManageBookmarksDialog dialog;
    Script({
        [](host::WindowHandle d) {
            // At the root row 0 is News; inside News, World is row 1, because ".." takes row 0.
            Select(d, 0);
            Command(d, velka::kCommandOpenBookmark);  // into News
            return 0;
        },
        [](host::WindowHandle d) {
            Select(d, 1);
            Command(d, velka::kCommandOpenBookmark);  // into World
            return 0;
        },
        [](host::WindowHandle d) {
            // The ".." row inside World stands for News: deleting it takes
            // News with World and shows the level above.
            EXPECT_EQ(Rows(d), (Texts{u".."}));
            // The step selects nothing itself, so the command acts on the row selected when the
            // folder was opened, here the only one.
            Command(d, velka::kCommandDeleteBookmark);
            return 0;
        },
        [](host::WindowHandle box) {
            EXPECT_EQ(host::WindowSystem::Current()->GetWindowText(box), u"Delete folder");
            return host::kIdYes;
        },
        [](host::WindowHandle d) {
            // News has left the tree and taken World with it, so from here on neither of the
            // fixture's folder pointers may be used.
            EXPECT_EQ(Rows(d), (Texts{u"Example", u"Velka home"}));
            // No row selected: Open ends the dialog with nothing to open.
            host::ListViewItem none;
            // The state stays 0 while the mask names the selected bit, which clears it; row -1
            // applies the change to all rows.
            none.state_mask = host::kLvisSelected;
            host::SendMessage(host::GetDlgItem(d, 1010), host::kLvmSetItemState, static_cast<host::WParam>(-1),
                              reinterpret_cast<host::LParam>(&none));
            Command(d, velka::kCommandOpenBookmark);
            return 0;
        },
    });
    ASSERT_EQ(dialog.Run(nullptr), velka::kRunAccepted);
    EXPECT_EQ(CharactersOf(dialog.ChosenAddress()), u"");
    EXPECT_EQ(velka::GlobalBookmarkManager->GetChildCount(), 2);
}

TEST_F(BookmarkDialogTest, TheBookmarkListLooksRight) {
    velka::ManageBookmarksDialog dialog;
    // Without this flag the test would pass without comparing anything if the dialog ended before
    // the second step.
    bool compared = false;
    Script({[](host::WindowHandle d) {
                // Selecting and comparing are separate steps, so the dialog gets control back in
                // between and can paint the new selection.
                Select(d, 1);
                return 0;
            },
            [&compared](host::WindowHandle) {
        compared = true;
        // Compares the whole screen, not just the dialog, so anything else drawn on it counts too.
        EXPECT_TRUE(MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(), "platform",
                                  "manage_bookmarks", 64));
        // Closes the dialog as Cancel would; the result of Run does not matter here and is
        // dropped.
        return 2;
    }});
    static_cast<void>(dialog.Run(nullptr));
    EXPECT_TRUE(compared);
}

}  // namespace
