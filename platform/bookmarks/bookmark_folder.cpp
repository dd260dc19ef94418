/*
 * Keeps a folder's children as owned pointers: AddChild takes an item over only when it succeeds,
 * and RemoveChild takes it out of the list without deleting it, so the caller must then free or
 * re-home it.
 */
#include "platform/bookmarks/bookmark_folder.h"

#include "core/status.h"

namespace velka {

BookmarkFolder::~BookmarkFolder() {
    for (int i = GetChildCount() - 1; i >= 0; --i) delete GetChild(i);
}

int BookmarkFolder::AddChild(BookmarkItem* item) {
    if (!item) return kStatusMissingArgument;
    if (children_.Add(item) < 0) return kStatusOutOfMemory;
    item->SetParent(this);
    return kStatusOk;
}

int BookmarkFolder::RemoveChild(BookmarkItem* item) {
    if (!item) return kStatusMissingArgument;
    return children_.RemoveItem(item) < 0 ? kStatusFailed : kStatusOk;
}

BookmarkItem* BookmarkFolder::GetChild(int index) const {
    return index < 0 ? nullptr : static_cast<BookmarkItem*>(children_.Get(static_cast<std::uint32_t>(index)));
}

}  // namespace velka
