#pragma once

#include <memory>

#include "core/text/uni_string.h"
#include "platform/bookmarks/list_entry.h"
#include "platform/host/host_types.h"
#include "platform/host/image_list.h"

namespace velka {

class BookmarkItem;

// Binds a list-view control of a dialog to a tree of list entries: shows
// one level at a time, sorted, with a ".." row leading back up, and opens
// folders in place.
class BookmarkListView {
public:
    BookmarkListView() = default;
    ~BookmarkListView();
    BookmarkListView(const BookmarkListView&) = delete;
    BookmarkListView& operator=(const BookmarkListView&) = delete;

    // Takes the dialog's control of the id with a new root of the content
    // flags, its icons and one column, and shows the root: a status (-1
    // for a missing control or a failed column, -2 out of memory).
    [[nodiscard]] int Attach(host::WindowHandle dialog, int control_id, int flags);
    // Shows the container's children (filling it first): a status.
    [[nodiscard]] int Show(ListEntry* container);
    ListEntry* GetSelectedEntry() const;
    // A selected container is shown (stayed = true); a selected leaf's
    // address goes to out. Nothing without a selected row. 0 or -2.
    [[nodiscard]] int OpenSelected(UniString& out, bool& stayed);
    // Makes the shown container again from what it shows and selects the
    // same row number when asked: a status, -1 when nothing is shown.
    [[nodiscard]] int Refresh(bool keep_selection);
    void SelectRow(int row, bool scroll);
    // The container entry made so far that shows the bookmark folder.
    ListEntry* FindFolderEntry(const BookmarkItem* folder) const;

    host::WindowHandle GetWindow() const { return window_; }
    ListEntry* Shown() const { return shown_; }
    ListEntry* Root() const { return root_.get(); }

private:
    host::WindowHandle window_ = nullptr;
    std::unique_ptr<ListEntry> root_;
    ListEntry* shown_ = nullptr;
    std::unique_ptr<host::ImageList> images_;
    int bookmark_image_ = -1;
    int folder_image_ = -1;
    int up_image_ = -1;
};

}  // namespace velka
