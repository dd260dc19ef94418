#pragma once

#include <vector>

namespace velka {

class BookmarkItem;

// Visits every item of a bookmark tree in pre-order: the root first, then
// each folder's children in order, a folder's contents right after it.
class BookmarkTreeWalker {
public:
    explicit BookmarkTreeWalker(BookmarkItem* root) : root_(root) {}

    // The next item, null when all were visited.
    BookmarkItem* Next();

private:
    // The position of the next child in each open folder, innermost last;
    // -1 marks a folder whose children are all visited.
    static constexpr int kDone = -1;

    BookmarkItem* root_;
    BookmarkItem* folder_ = nullptr;
    bool started_ = false;
    std::vector<int> positions_;
};

}  // namespace velka
