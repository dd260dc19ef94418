#pragma once

#include "core/containers/pointer_vector.h"
#include "platform/bookmarks/bookmark_item.h"

namespace velka {

// A folder of the bookmark tree: owns its children, in display and file
// order.
class BookmarkFolder : public BookmarkItem {
public:
    BookmarkFolder() : BookmarkItem(kFolder) {}
    // Deletes every child.
    ~BookmarkFolder() override;

    [[nodiscard]] int AddChild(BookmarkItem* item) override;
    [[nodiscard]] int RemoveChild(BookmarkItem* item) override;
    int GetChildCount() const override { return static_cast<int>(children_.Count()); }
    BookmarkItem* GetChild(int index) const override;

private:
    PointerVector children_{10};
};

}  // namespace velka
