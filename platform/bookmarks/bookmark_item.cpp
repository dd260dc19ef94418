/*
 * Holds what folders and bookmarks share and supplies the default answers for members that a kind
 * lacks: a failing status, null or an empty text. Subclasses override those they support, so
 * callers can work through the base class without casting.
 */
#include "platform/bookmarks/bookmark_item.h"

#include <vector>

#include "core/status.h"
#include "platform/bookmarks/bookmark_folder.h"
#include "platform/clib/time_functions.h"

namespace velka {

namespace {

int GlobalNextItemId = 10;

// The empty text of the members an item kind does not have; kept for the
// process's life.
const UniString& EmptyText() {
    static const UniString* empty = new UniString();
    return *empty;
}

}  // namespace

BookmarkItem::BookmarkItem(Kind kind)
    : kind_(kind), id_(GlobalNextItemId++), creation_time_(clib::time(nullptr)) {}

int BookmarkItem::AddChild(BookmarkItem*) {
    return kStatusFailed;
}

int BookmarkItem::RemoveChild(BookmarkItem*) {
    return kStatusFailed;
}

int BookmarkItem::DeleteChild(BookmarkItem* item) {
    // The item is deleted only once it has left the child list, so the folder never keeps a
    // pointer to it. On failure it stays alive.
    int status = RemoveChild(item);
    if (status < 0) return status;
    delete item;
    return kStatusOk;
}

BookmarkItem* BookmarkItem::GetChild(int) const {
    return nullptr;
}

const UniString& BookmarkItem::GetShortName() const {
    return EmptyText();
}

const UniString& BookmarkItem::GetUrl() const {
    return EmptyText();
}

const UniString& BookmarkItem::GetDescription() const {
    return EmptyText();
}

int BookmarkItem::SetShortName(const char16_t*) {
    return kStatusFailed;
}

int BookmarkItem::SetUrl(const char16_t*) {
    return kStatusFailed;
}

int BookmarkItem::SetDescription(const char16_t*) {
    return kStatusFailed;
}

int BookmarkItem::GetFolderPath(UniString& out) const {
    std::vector<const UniString*> names;
    if (IsFolder() && parent_ && !name_.IsEmpty()) names.push_back(&name_);
    // The walk goes upwards and stops before the folder without a parent, so the root's name is
    // left out. For a bookmark in B inside A below the root it collects B, A; the reverse loop
    // then writes "A/B".
    for (const BookmarkItem* folder = parent_; folder && folder->Parent(); folder = folder->Parent())
        names.push_back(&folder->GetName());
    if (out.SetText(u"") < 0) return kStatusOutOfMemory;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.IsEmpty() && out.AppendText(u"/") < 0) return kStatusOutOfMemory;
        if (out.Append(**it) < 0) return kStatusOutOfMemory;
    }
    return kStatusOk;
}

}  // namespace velka
