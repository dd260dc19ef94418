/*
 * Steps through a bookmark tree without recursion: positions_ holds one next-child index for each
 * open folder, and folder_ moves down and up in step with it.
 */
#include "platform/bookmarks/bookmark_tree_walker.h"

#include "platform/bookmarks/bookmark_folder.h"

namespace velka {

BookmarkItem* BookmarkTreeWalker::Next() {
    if (!started_) {
        started_ = true;
        folder_ = root_;
        positions_.push_back(0);
        return root_;
    }
    while (folder_) {
        while (!positions_.empty() && positions_.back() == kDone) {
            positions_.pop_back();
            folder_ = positions_.empty() ? nullptr : folder_->Parent();
        }
        if (!folder_) break;
        int& position = positions_.back();
        int count = folder_->GetChildCount();
        if (position >= count) {
            position = kDone;
            continue;
        }
        BookmarkItem* child = folder_->GetChild(position);
        // Advanced before the push_back below, which may move the vector's storage and leave this
        // reference dangling; with two children it goes 0, 1, kDone.
        position = position + 1 >= count ? kDone : position + 1;
        if (child && child->IsFolder()) {
            folder_ = child;
            positions_.push_back(0);
        }
        if (child) return child;
    }
    return nullptr;
}

}  // namespace velka
