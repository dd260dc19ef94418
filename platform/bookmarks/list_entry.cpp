/*
 * Presents the bookmark tree and the visited pages as one tree of ListEntry objects. A container
 * makes its child entries in Fill, one level at a time, and Reload drops them and fills again.
 * Each entry owns its children but only points to its bookmark or page, so entries have to be
 * remade when those are deleted. The static compare methods give the order of the rows within a
 * level.
 */
#include "platform/bookmarks/list_entry.h"

#include <new>

#include "core/status.h"
#include "core/text/uni_text.h"
#include "platform/bookmarks/bookmark_item.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/bookmarks/visited_pages.h"
#include "platform/dialogs/language_text.h"

namespace velka {

namespace {

constexpr int kBookmarksText = 70834;
constexpr int kHistoryText = 70835;

std::u16string TextOf(const char16_t* text) {
    return text ? text : u"";
}

// A bookmark folder; the bookmark manager shows as "Bookmarks".
class BookmarkFolderEntry : public ListEntry {
public:
    BookmarkFolderEntry(ListEntry* parent, BookmarkItem* folder) : ListEntry(parent), folder_(folder) {}
    std::u16string GetText() const override {
        // The root has no name of its own, so it is recognised by its pointer and gets a
        // translated text, looked up once and kept.
        if (folder_ != GlobalBookmarkManager) return TextOf(folder_->GetName().Text());
        if (root_text_.empty()) root_text_ = LanguageStringOr(kBookmarksText, u"Bookmarks");
        return root_text_;
    }
    bool IsContainer() const override { return true; }
    // Subfolders are added as entries that are still empty; each waits for its own Fill.
    [[nodiscard]] int Fill() override { return AddBookmarkChildren(folder_); }
    BookmarkItem* GetBookmarkItem() const override { return folder_; }

private:
    BookmarkItem* folder_;
    mutable std::u16string root_text_;
};

class BookmarkEntry : public ListEntry {
public:
    BookmarkEntry(ListEntry* parent, BookmarkItem* bookmark) : ListEntry(parent), bookmark_(bookmark) {}
    std::u16string GetText() const override { return TextOf(bookmark_->GetName().Text()); }
    const char16_t* GetUrl() const override { return bookmark_->GetUrl().Text() ? bookmark_->GetUrl().Text() : u""; }
    BookmarkItem* GetBookmarkItem() const override { return bookmark_; }

private:
    BookmarkItem* bookmark_;
};

class HistoryFolderEntry : public ListEntry {
public:
    explicit HistoryFolderEntry(ListEntry* parent) : ListEntry(parent) {}
    std::u16string GetText() const override {
        if (text_.empty()) text_ = LanguageStringOr(kHistoryText, u"History");
        return text_;
    }
    bool IsContainer() const override { return true; }
    [[nodiscard]] int Fill() override { return AddHistoryChildren(); }

private:
    mutable std::u16string text_;
};

class HistoryEntry : public ListEntry {
public:
    // The page stays owned by the visited pages; the entry must not outlive it.
    HistoryEntry(ListEntry* parent, const VisitedPage* page) : ListEntry(parent), page_(page) {}
    std::u16string GetText() const override { return TextOf(page_->GetTitle()); }
    const char16_t* GetUrl() const override { return page_->GetUrl() ? page_->GetUrl() : u""; }
    const VisitedPage* GetHistoryItem() const override { return page_; }

private:
    const VisitedPage* page_;
};

int CompareIgnoringCase(const std::u16string& a, const std::u16string& b) {
    UniText first;
    first.SetTextOrThrow(a.c_str());
    return first.CompareTextNoCase(b.c_str());
}

}  // namespace

ListEntry* ListEntry::GetChild(int index) const {
    // With three children, indexes 0 to 2 are answered; -1 and 3 give null.
    return index >= 0 && index < GetChildCount() ? children_[index].get() : nullptr;
}

int ListEntry::Reload() {
    // An entry that cannot hold children is refused before anything is cleared.
    if (!IsContainer()) return kStatusFailed;
    // All entries below this one are destroyed here, so pointers to them are dead even when Fill
    // then fails; after a failure the children added so far remain.
    children_.clear();
    return Fill();
}

int ListEntry::AddChild(std::unique_ptr<ListEntry> child) {
    // A null child means that the caller's allocation failed, so callers can hand over the result
    // of new unchecked.
    if (!child) return kStatusOutOfMemory;
    try {
        children_.push_back(std::move(child));
    } catch (const std::bad_alloc&) {
        // The failed push_back did not take the child, which is freed when this function returns.
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int ListEntry::AddBookmarkChildren(BookmarkItem* folder) {
    // A null folder counts as empty and gives success.
    for (int i = 0; folder && i < folder->GetChildCount(); ++i) {
        BookmarkItem* item = folder->GetChild(i);
        std::unique_ptr<ListEntry> entry;
        if (item->IsFolder())
            entry.reset(new (std::nothrow) BookmarkFolderEntry(this, item));
        else
            entry.reset(new (std::nothrow) BookmarkEntry(this, item));
        if (AddChild(std::move(entry)) < 0) return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int ListEntry::AddHistoryChildren() {
    for (int i = 0; GlobalVisitedPages && i < GlobalVisitedPages->GetItemCount(); ++i) {
        const VisitedPage* page = GlobalVisitedPages->GetItem(i);
        // A null page is skipped and is not an error, while a failed allocation ends the loop.
        if (page && AddChild(std::unique_ptr<ListEntry>(new (std::nothrow) HistoryEntry(this, page))) < 0)
            return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int ListEntry::CompareForSort(const ListEntry& a, const ListEntry& b) {
    // Containers come before other rows. The ".." row is a container too, so the two tests below
    // only have to put it ahead of its fellow folders.
    if (a.IsContainer() != b.IsContainer()) return a.IsContainer() ? -1 : 1;
    // The ".." row carries the grandparent of the level's entries.
    if (b.Parent() && b.Parent()->Parent() == &a) return -1;
    // In level B of root/A/B the ".." row is A; an entry C in B has B as parent and A as
    // grandparent, so A sorts before C.
    if (a.Parent() && a.Parent()->Parent() == &b) return 1;
    return CompareSameKind(a, b);
}

int ListEntry::CompareSameKind(const ListEntry& a, const ListEntry& b) {
    if (a.IsHistoryEntry() && b.IsHistoryEntry()) {
        std::uint32_t first = a.GetHistoryItem()->GetLastVisit();
        std::uint32_t second = b.GetHistoryItem()->GetLastVisit();
        // The latest visit comes first: for 100 and 200 the answer is 1, which puts 200 ahead. The
        // values are compared because an unsigned difference would wrap.
        return first < second ? 1 : first == second ? 0 : -1;
    }
    std::u16string first = a.GetText();
    std::u16string second = b.GetText();
    // Rows without text go to the end: an empty text against "a" gives 1, and two empty ones are
    // equal.
    if (first.empty()) return second.empty() ? 0 : 1;
    if (second.empty()) return -1;
    return CompareIgnoringCase(first, second);
}

// Visited pages are added before bookmarks, and a failure there ends the fill. For either kind the
// "at top" flag puts the items straight into this level; without it they sit behind one folder
// row.
int RootListEntry::Fill() {
    if (flags_ & kListVisitedPages) {
        int status = (flags_ & kListVisitedPagesAtTop) ? AddHistoryChildren()
                                                       : AddChild(std::unique_ptr<ListEntry>(new (std::nothrow) HistoryFolderEntry(this)));
        if (status < 0) return status;
    }
    if (!(flags_ & kListBookmarks)) return kStatusOk;
    if (flags_ & kListBookmarksAtTop) return AddBookmarkChildren(GlobalBookmarkManager);
    // Without a bookmark tree there is no "Bookmarks" row, and that is a success.
    if (!GlobalBookmarkManager) return kStatusOk;
    return AddChild(std::unique_ptr<ListEntry>(new (std::nothrow) BookmarkFolderEntry(this, GlobalBookmarkManager)));
}

BookmarkItem* RootListEntry::GetBookmarkItem() const {
    // Only when the bookmarks lie directly in this level does the root entry stand for their
    // folder; otherwise a separate folder entry does.
    return (flags_ & kListBookmarks) && (flags_ & kListBookmarksAtTop) ? GlobalBookmarkManager : nullptr;
}

}  // namespace velka
