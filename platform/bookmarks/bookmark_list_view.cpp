/*
 * Shows one level of an entry tree in a list-view control. Each row's param is a raw pointer to an
 * entry owned by the tree under root_, and shown_ points to the container whose children are the
 * rows, so neither may outlive that tree. Attach builds the root and ends in Show; OpenSelected
 * and Refresh also go through Show, which empties the control and inserts the rows again. Because
 * sorting can move rows, an entry is found through its row's param and not by its row number.
 */
#include "platform/bookmarks/bookmark_list_view.h"

#include <new>

#include "core/status.h"
#include "platform/bookmarks/program_icons.h"
#include "platform/host/dialog_box.h"
#include "platform/host/list_view.h"
#include "platform/host/window_system.h"

namespace velka {

namespace {

constexpr int kIconSize = 16;

// The control passes the params of two rows. The ".." row takes part with the parent container it
// points to.
int CompareRows(host::LParam first, host::LParam second, host::LParam) {
    return ListEntry::CompareForSort(*reinterpret_cast<const ListEntry*>(first),
                                     *reinterpret_cast<const ListEntry*>(second));
}

int AddIcon(host::ImageList& images, int id) {
    return images.AddIcon(LoadProgramIcon(id));
}

// Searches depth-first through children that already exist. It fills nothing, so a folder below a
// container whose children are not made yet isn't found.
ListEntry* SearchContainers(ListEntry* entry, const BookmarkItem* folder) {
    for (int i = 0; i < entry->GetChildCount(); ++i) {
        ListEntry* child = entry->GetChild(i);
        if (!child->IsContainer()) continue;
        if (child->GetBookmarkItem() == folder) return child;
        if (ListEntry* found = SearchContainers(child, folder)) return found;
    }
    return nullptr;
}

}  // namespace

BookmarkListView::~BookmarkListView() {
    // The control may outlive this object: it must not draw with our images.
    if (window_ && host::IsWindow(window_)) host::SendMessage(window_, host::kLvmSetImageList, host::kLvsilSmall, 0);
}

int BookmarkListView::Attach(host::WindowHandle dialog, int control_id, int flags) {
    window_ = host::GetDlgItem(dialog, control_id);
    if (!window_) return kStatusFailed;
    // Cleared before the old root is replaced, since shown_ may point into the tree that is
    // deleted with it.
    shown_ = nullptr;
    root_.reset(new (std::nothrow) RootListEntry(flags));
    if (!root_) return kStatusOutOfMemory;
    images_ = host::ImageList::Create(kIconSize, kIconSize);
    if (!images_) return kStatusFailed;
    bookmark_image_ = AddIcon(*images_, kBookmarkIcon);
    folder_image_ = AddIcon(*images_, kFolderIcon);
    up_image_ = AddIcon(*images_, kUpIcon);
    host::SendMessage(window_, host::kLvmSetImageList, host::kLvsilSmall, reinterpret_cast<host::LParam>(images_.get()));
    host::Rect rect;
    if (!host::WindowSystem::Current()->GetWindowRect(window_, rect)) return kStatusFailed;
    // A starting width only: a control from x 10 to 210 gets a column of 199. Show later fits the
    // column to its contents.
    if (host::SendMessage(window_, host::kLvmInsertColumn, 0, rect.right - rect.left - 1) < 0) return kStatusFailed;
    return Show(root_.get());
}

int BookmarkListView::Show(ListEntry* container) {
    if (!window_ || !container) return kStatusFailed;
    if (!host::SendMessage(window_, host::kLvmDeleteAllItems, 0, 0)) return kStatusFailed;
    // Children are made on the first visit and reused after that. A container that turned out
    // empty is asked to fill again each time it is shown.
    if (container->GetChildCount() == 0) {
        int status = container->Fill();
        if (status < 0) return status;
    }
    int row = 0;
    if (ListEntry* up = container->Parent()) {
        host::ListViewItem item;
        item.index = row++;
        item.text = u"..";
        item.image = up_image_;
        item.param = reinterpret_cast<host::LParam>(up);
        if (host::SendMessage(window_, host::kLvmInsertItem, 0, reinterpret_cast<host::LParam>(&item)) < 0)
            return kStatusFailed;
    }
    // Changed only after the filling and the ".." row have succeeded; an earlier failure leaves
    // the previous container here, even though its rows are already gone.
    shown_ = container;
    for (int i = 0; i < container->GetChildCount(); ++i) {
        ListEntry* child = container->GetChild(i);
        host::ListViewItem item;
        item.index = row++;
        item.text = child->GetText();
        item.image = child->IsContainer() ? folder_image_ : bookmark_image_;
        item.param = reinterpret_cast<host::LParam>(child);
        if (host::SendMessage(window_, host::kLvmInsertItem, 0, reinterpret_cast<host::LParam>(&item)) < 0)
            return kStatusFailed;
    }
    if (!host::SendMessage(window_, host::kLvmSortItems, 0, reinterpret_cast<host::LParam>(&CompareRows)))
        return kStatusFailed;
    // Comes after the sort, so that the selection lands on the row that ends up on top.
    SelectRow(0, true);
    if (!host::SendMessage(window_, host::kLvmSetColumnWidth, 0, host::kLvscwAutosize)) return kStatusFailed;
    return kStatusOk;
}

ListEntry* BookmarkListView::GetSelectedEntry() const {
    if (!window_) return nullptr;
    host::ListViewItem item;
    // Starting at -1 searches from the first row; the answer is -1 when no row is selected.
    item.index = static_cast<int>(host::SendMessage(window_, host::kLvmGetNextItem, static_cast<host::WParam>(-1), host::kLvniSelected));
    if (item.index < 0 || !host::SendMessage(window_, host::kLvmGetItem, 0, reinterpret_cast<host::LParam>(&item)))
        return nullptr;
    return reinterpret_cast<ListEntry*>(item.param);
}

int BookmarkListView::OpenSelected(UniString& out, bool& stayed) {
    stayed = false;
    ListEntry* entry = GetSelectedEntry();
    if (!entry) return kStatusOk;
    if (entry->IsContainer()) {
        stayed = true;
        return Show(entry);
    }
    return out.SetText(entry->GetUrl());
}

int BookmarkListView::Refresh(bool keep_selection) {
    if (!shown_) return kStatusFailed;
    // The row number has to be read before Show, which deletes the rows and selects row 0.
    int row = keep_selection
                  ? static_cast<int>(host::SendMessage(window_, host::kLvmGetNextItem, static_cast<host::WParam>(-1), host::kLvniSelected))
                  : 0;
    int status = shown_->Reload();
    if (status >= 0) status = Show(shown_);
    if (keep_selection && row >= 0) {
        int count = static_cast<int>(host::SendMessage(window_, host::kLvmGetItemCount, 0, 0));
        // If row 4 of 5 was selected and one row is gone, the count is 4 and row 3 is selected. An
        // empty list gives -1, which SelectRow ignores.
        SelectRow(row < count ? row : count - 1, true);
    }
    return status;
}

void BookmarkListView::SelectRow(int row, bool scroll) {
    if (!window_ || row < 0) return;
    host::ListViewItem state;
    // The mask names the same bits as the state, so both are switched on and the row's other state
    // bits stay as they are.
    state.state = state.state_mask = host::kLvisSelected | host::kLvisFocused;
    host::SendMessage(window_, host::kLvmSetItemState, static_cast<host::WParam>(row), reinterpret_cast<host::LParam>(&state));
    if (scroll) host::SendMessage(window_, host::kLvmEnsureVisible, static_cast<host::WParam>(row), 0);
}

ListEntry* BookmarkListView::FindFolderEntry(const BookmarkItem* folder) const {
    if (!root_) return nullptr;
    // The root is compared here because SearchContainers looks only at the children of the entry
    // it is given.
    if (root_->GetBookmarkItem() == folder) return root_.get();
    return SearchContainers(root_.get(), folder);
}

}  // namespace velka
