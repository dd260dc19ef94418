#pragma once

#include <cstdint>

#include "core/text/uni_string.h"

namespace velka {

class BookmarkFolder;

// A node of the bookmark tree: a folder or a bookmark. Every item takes the
// next number of a process-wide counter (from 10) as its id when it is
// made, and the current time as its creation time. Items are owned by the
// folder that holds them.
class BookmarkItem {
public:
    enum Kind { kFolder = 0, kBookmark = 1 };

    explicit BookmarkItem(Kind kind);
    virtual ~BookmarkItem() = default;
    BookmarkItem(const BookmarkItem&) = delete;
    BookmarkItem& operator=(const BookmarkItem&) = delete;

    // Folders only: appends the item and becomes its parent (0, -3 for
    // null, -2); removes its first occurrence (0, -3, -1 when absent; the
    // item's parent is left as it was). Others answer -1.
    [[nodiscard]] virtual int AddChild(BookmarkItem* item);
    [[nodiscard]] virtual int RemoveChild(BookmarkItem* item);
    // RemoveChild, then deletes the item; RemoveChild's failure otherwise.
    [[nodiscard]] int DeleteChild(BookmarkItem* item);
    virtual int GetChildCount() const { return 0; }
    virtual BookmarkItem* GetChild(int index) const;

    // Bookmarks only; an empty text for folders. The setters answer 0 or -2
    // for bookmarks and -1 for folders.
    virtual const UniString& GetShortName() const;
    virtual const UniString& GetUrl() const;
    virtual const UniString& GetDescription() const;
    [[nodiscard]] virtual int SetShortName(const char16_t* text);
    [[nodiscard]] virtual int SetUrl(const char16_t* text);
    [[nodiscard]] virtual int SetDescription(const char16_t* text);

    [[nodiscard]] int SetName(const char16_t* text) { return name_.SetText(text); }
    // The names of the ancestors below the root joined by "/", outermost
    // first; a folder adds its own non-empty name. 0 or -2.
    [[nodiscard]] int GetFolderPath(UniString& out) const;

    Kind GetKind() const { return kind_; }
    bool IsFolder() const { return kind_ == kFolder; }
    int Id() const { return id_; }
    BookmarkFolder* Parent() const { return parent_; }
    void SetParent(BookmarkFolder* parent) { parent_ = parent; }
    const UniString& GetName() const { return name_; }
    std::int64_t CreationTime() const { return creation_time_; }
    void SetCreationTime(std::int64_t seconds) { creation_time_ = seconds; }

private:
    Kind kind_;
    int id_;
    BookmarkFolder* parent_ = nullptr;
    UniString name_;
    std::int64_t creation_time_;
};

}  // namespace velka
