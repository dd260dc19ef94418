#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velka {

class BookmarkItem;
class VisitedPage;

// Content flags of a list's root entry.
inline constexpr int kListBookmarks = 1;
inline constexpr int kListVisitedPages = 2;
inline constexpr int kListBookmarksAtTop = 4;
inline constexpr int kListVisitedPagesAtTop = 8;

// An entry of the tree behind a bookmark or history list: a container (the
// root, a bookmark folder, the history folder) or a leaf (a bookmark, a
// visited page). Containers make their children the first time they are
// filled and own them.
class ListEntry {
public:
    explicit ListEntry(ListEntry* parent) : parent_(parent) {}
    virtual ~ListEntry() = default;
    ListEntry(const ListEntry&) = delete;
    ListEntry& operator=(const ListEntry&) = delete;

    virtual std::u16string GetText() const = 0;
    // The address the row opens; null for containers.
    virtual const char16_t* GetUrl() const { return nullptr; }
    virtual bool IsContainer() const { return false; }
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    ListEntry* GetChild(int index) const;
    // Containers: the children again from what they show; leaves -1.
    [[nodiscard]] int Reload();
    // Containers: makes the children (0, -2 keeping those made); leaves -1.
    [[nodiscard]] virtual int Fill() { return -1; }
    virtual BookmarkItem* GetBookmarkItem() const { return nullptr; }
    virtual const VisitedPage* GetHistoryItem() const { return nullptr; }
    bool IsBookmarkEntry() const { return GetBookmarkItem() != nullptr; }
    bool IsHistoryEntry() const { return GetHistoryItem() != nullptr; }

    // The order of two rows of a shown level, negative when a comes first:
    // the ".." row first, containers before leaves, then by text without
    // regard to case (visited pages: the latest visit first).
    static int CompareForSort(const ListEntry& a, const ListEntry& b);

    ListEntry* Parent() const { return parent_; }

protected:
    // Appends a child; -2 when out of memory.
    [[nodiscard]] int AddChild(std::unique_ptr<ListEntry> child);
    // A child for each item of the bookmark folder, or of the global
    // history.
    [[nodiscard]] int AddBookmarkChildren(BookmarkItem* folder);
    [[nodiscard]] int AddHistoryChildren();

private:
    static int CompareSameKind(const ListEntry& a, const ListEntry& b);

    ListEntry* parent_;
    std::vector<std::unique_ptr<ListEntry>> children_;
};

// The root of a list: what it holds comes from its content flags.
class RootListEntry : public ListEntry {
public:
    explicit RootListEntry(int flags) : ListEntry(nullptr), flags_(flags) {}
    std::u16string GetText() const override { return u"Root"; }
    bool IsContainer() const override { return true; }
    [[nodiscard]] int Fill() override;
    // The bookmark manager when the root shows its children directly.
    BookmarkItem* GetBookmarkItem() const override;

private:
    int flags_;
};

}  // namespace velka
