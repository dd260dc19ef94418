/*
 * Turns the menu commands of a full-screen bookmark list into changes of the bookmark tree. The
 * list works on ListEntry objects that point to the tree's items without owning them, so each
 * change is followed by making the affected entries again. New and edited items pass through
 * BookmarkPropertiesDialog first, and the tree is touched only when that was accepted. Deleting or
 * reloading destroys items or entries, so whatever is needed afterwards is fetched beforehand.
 */
#include "platform/bookmarks/dialogs/manage_bookmarks_dialog.h"

#include <new>

#include "core/status.h"
#include "platform/bookmarks/bookmark.h"
#include "platform/bookmarks/bookmark_folder.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/bookmarks/dialogs/bookmark_properties_dialog.h"
#include "platform/dialogs/language_text.h"
#include "platform/host/dialog_box.h"
#include "platform/host/list_view.h"
#include "platform/host/message_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/windows/menu_bar_resources.h"

namespace velka {

namespace {

constexpr int kManageBookmarksTemplateId = 111;
constexpr int kManageBookmarksList = 1010;

const host::DialogItem kManageBookmarksItems[] = {
    {host::kListViewClass, u"List1", kManageBookmarksList, 1, 1, 138, 111,
     host::kWsTabStop | host::kLvsReport | host::kLvsSingleSel | host::kLvsSortAscending | host::kLvsAutoArrange |
         host::kLvsNoColumnHeader | host::kLvsNoSortHeader},
};
const host::DialogTemplate kManageBookmarksTemplate{u"Manage bookmarks", 140, 113, kManageBookmarksItems, 1};

// Appends a new bookmark or folder with the texts to the folder: -3 for no
// folder, -2 out of memory, the failing status otherwise (the item is then
// deleted).
int AppendItem(BookmarkFolder* folder, bool is_folder, const std::u16string& name, const std::u16string& address) {
    if (!folder) return kStatusMissingArgument;
    BookmarkItem* item = is_folder ? static_cast<BookmarkItem*>(new (std::nothrow) BookmarkFolder())
                                   : new (std::nothrow) Bookmark();
    if (!item) return kStatusOutOfMemory;
    int status = is_folder ? item->SetName(name.c_str())
                           : static_cast<Bookmark*>(item)->SetAll(name.c_str(), u"", address.c_str(), u"");
    // Until AddChild succeeds the item belongs to this function, which deletes it on any failure;
    // afterwards the folder owns it.
    if (status >= 0) status = folder->AddChild(item);
    if (status < 0) delete item;
    return status;
}

// Climbs the parent links from the entry itself; a null entry gives false.
bool IsAncestorOrSelf(const ListEntry* ancestor, const ListEntry* entry) {
    for (; entry; entry = entry->Parent())
        if (entry == ancestor) return true;
    return false;
}

}  // namespace

ManageBookmarksDialog::ManageBookmarksDialog() : Dialog(kManageBookmarksTemplateId) {
    RegisterDialogTemplate(kManageBookmarksTemplateId, &kManageBookmarksTemplate);
}

void ManageBookmarksDialog::OnInit(host::WParam, host::LResult&) {
    host::WindowSystem::Current()->SetWindowText(GetWindow(), LanguageString(70815).c_str());
    if (!InitFullScreen(0, kManageBookmarksMenuBar, false)) return;
    list_view_.reset(new (std::nothrow) BookmarkListView());
    // With these flags the list's root entry stands for the bookmark root itself: its children are
    // the first level, without a "Bookmarks" folder around them, and ShownFolder gets the root
    // there.
    if (!list_view_ || list_view_->Attach(GetWindow(), kManageBookmarksList, kListBookmarks | kListBookmarksAtTop) < 0) {
        EndDialog(host::kEndFailed);
        return;
    }
    delete_bookmark_caption_ = LanguageStringOr(70837, u"Delete bookmark");
    delete_bookmark_question_ = LanguageStringOr(70838, u"Are you sure you want to delete this bookmark?");
    delete_folder_caption_ = LanguageStringOr(70839, u"Delete folder");
    delete_folder_question_ = LanguageStringOr(
        70840, u"Are you sure you want to delete this bookmark folder? All bookmarks inside it will be deleted as well.");
    (void)AddAnchor(list_view_->GetWindow(), kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom, 1, 1, 2, 2);
}

void ManageBookmarksDialog::OnMessage(unsigned message, host::WParam first, host::LParam, host::LResult& result) {
    // The high word is the notification code, 0 for menu commands, and the low word the command:
    // 0x00030005 is notification 3 of control 5 and is ignored.
    if (message != host::kWmCommand || (first >> 16) != 0 || !list_view_) return;
    switch (static_cast<int>(first & 0xFFFF)) {
        case kCommandOk:
        case kCommandOpenBookmark: {
            bool stayed = false;
            // Both commands end with the same answer, so the caller has one value to test. A
            // failure or a set stayed flag keeps the dialog open.
            if (list_view_->OpenSelected(chosen_address_, stayed) >= 0 && !stayed) EndDialog(kCommandOk);
            break;
        }
        case kCommandClose: EndDialog(kCommandClose); break;
        case kCommandNewBookmark: CreateItem(false); break;
        case kCommandCreateBookmarkFolder: CreateItem(true); break;
        case kCommandEditBookmark: EditSelected(); break;
        case kCommandDeleteBookmark: DeleteSelected(); break;
        // Leaves the result alone, unlike the commands above, which count as handled even when
        // they changed nothing.
        default: return;
    }
    result = 1;
}

BookmarkFolder* ManageBookmarksDialog::ShownFolder() const {
    ListEntry* shown = list_view_->Shown();
    // The cast relies on the shown entry being a container: its item is then a folder of the tree
    // or the bookmark root, which is a folder too.
    return shown ? static_cast<BookmarkFolder*>(shown->GetBookmarkItem()) : nullptr;
}

// A new folder goes into the shown folder, since folder mode offers no choice; a new bookmark goes
// into the folder picked in the list.
void ManageBookmarksDialog::CreateItem(bool folder) {
    BookmarkPropertiesDialog properties(ShownFolder());
    if (folder)
        properties.SetFolder(u"", true);
    else
        properties.SetBookmark(u"", u"");
    if (properties.Run(GetWindow()) != kRunAccepted) return;
    (void)AppendItem(properties.ChosenFolder(), folder, properties.GetName(), properties.Address());
    // Runs after a failed append too; a null folder just refreshes the shown level.
    ShowAgain(properties.ChosenFolder());
}

void ManageBookmarksDialog::EditSelected() {
    ListEntry* entry = list_view_->GetSelectedEntry();
    BookmarkItem* item = entry ? entry->GetBookmarkItem() : nullptr;
    // The root's entry has no parent entry and is never edited.
    if (!item || !entry->Parent() || !item->Parent()) return;
    BookmarkPropertiesDialog properties(ShownFolder());
    if (item->IsFolder())
        properties.SetFolder(item->GetName().Text(), true);
    else
        properties.SetBookmark(item->GetName().Text(), item->GetUrl().Text());
    if (properties.Run(GetWindow()) != kRunAccepted) return;
    (void)item->SetName(properties.GetName().c_str());
    if (!item->IsFolder()) (void)item->SetUrl(properties.Address().c_str());
    BookmarkFolder* target = properties.ChosenFolder();
    BookmarkFolder* source = item->Parent();
    // Only bookmarks move between folders. The item leaves its old folder before the new one takes
    // it, so it is never in two folders that would both delete it; when the new one refuses, it
    // goes back to the old one.
    if (!item->IsFolder() && target && target != source && source->RemoveChild(item) >= 0 && target->AddChild(item) < 0)
        (void)source->AddChild(item);
    ShowAgain(target);
}

void ManageBookmarksDialog::DeleteSelected() {
    ListEntry* entry = list_view_->GetSelectedEntry();
    BookmarkItem* item = entry ? entry->GetBookmarkItem() : nullptr;
    // Stops when nothing is selected, and at the bookmark root, which has no parent and cannot be
    // deleted.
    if (!item || !item->Parent()) return;
    bool folder = item->IsFolder();
    int answer = host::MessageBox(GetWindow(), (folder ? delete_folder_question_ : delete_bookmark_question_).c_str(),
                                  (folder ? delete_folder_caption_ : delete_bookmark_caption_).c_str(),
                                  host::kMbYesNo | host::kMbIconQuestion);
    if (answer != host::kIdYes) return;
    // Fetched now, because the item is gone once its parent has deleted it.
    BookmarkFolder* parent = item->Parent();
    // The ".." row's folder holds the shown level: the list goes up to the
    // level of the deleted folder's parent, whose entry is made again.
    ListEntry* shown = list_view_->Shown();
    // With root/A/B open at B, the ".." row is A: deleting it removes the shown level as well, so
    // the list goes to the root.
    if (IsAncestorOrSelf(entry, shown)) {
        // Not null here: the root entry's item is the bookmark root, which was turned away above.
        ListEntry* above = entry->Parent();
        (void)parent->DeleteChild(item);
        // Reload destroys the selected and the shown entry, so neither may be used from here on.
        if (above->Reload() >= 0) (void)list_view_->Show(above);
        return;
    }
    (void)parent->DeleteChild(item);
    (void)list_view_->Refresh(true);
}

// The list can show one folder while another one changed, so the place of the changed folder's
// entry decides what is made again.
void ManageBookmarksDialog::ShowAgain(BookmarkItem* changed_folder) {
    ListEntry* shown = list_view_->Shown();
    ListEntry* changed = changed_folder ? list_view_->FindFolderEntry(changed_folder) : nullptr;
    // An entry above the shown level takes the shown entries with it when it
    // is made again: that level is shown then.
    if (changed && changed != shown && IsAncestorOrSelf(changed, shown)) {
        // For example, A is shown and a bookmark was put into the root: reloading the root's entry
        // destroys A's entry, so the root is shown.
        if (changed->Reload() >= 0) (void)list_view_->Show(changed);
        return;
    }
    (void)list_view_->Refresh(true);
    // The refresh made the shown level's entries anew: the folder's entry is
    // looked for again.
    changed = changed_folder ? list_view_->FindFolderEntry(changed_folder) : nullptr;
    // A changed folder outside the shown level still holds its old child entries, which the
    // refresh did not renew; the shown level itself is already done.
    if (changed && changed != list_view_->Shown()) (void)changed->Reload();
}

}  // namespace velka
