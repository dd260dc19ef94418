/*
 * Divides a document's height into a linked list of pages and tracks the one being filled.
 * GetPageAt selects the page for a position, and CrossesPageEnd tells whether a block would run
 * over its end. GetNextPage closes the page and moves on, relying on the closed height to place a
 * newly made successor.
 */
#include "documents/document/layout_pages.h"

#include <new>

namespace velka {

void LayoutPages::InitPage(LayoutPage* page, int view_width) {
    page->width = view_width;
    page->content_width = view_width;
    page->height = LayoutPage::kOpen;
    page->extent = LayoutPage::kOpen;
    page->left_margin = page->right_margin = page->top_margin = page->bottom_margin = 0;
}

LayoutPage* LayoutPages::NewPage(LayoutPage* after, int view_width) {
    auto* page = new (std::nothrow) LayoutPage;
    if (!page) return nullptr;
    page->top = after ? after->top + after->height : 0;
    if (after)
        page->InsertAfter(after);
    else
        page->AppendTo(&list_);
    InitPage(page, view_width);
    return page;
}

LayoutPage* LayoutPages::FindPage(std::int32_t y, bool create, int view_width) {
    for (LayoutPage* page = First(); page; page = static_cast<LayoutPage*>(page->Next()))
        if (y < page->top + page->height) return page;
    if (!create) return nullptr;
    LayoutPage* last = Last();
    for (;;) {
        LayoutPage* page = NewPage(last, view_width);
        if (!page) return nullptr;
        // With an empty list a negative y ends here: the first page starts at 0, so that page is
        // the answer.
        if (page->top > y) return last ? last : page;
        if (Holds(page, y)) return page;
        last = page;
    }
}

LayoutPage* LayoutPages::GetPageAt(std::int32_t y, int view_width) {
    // Holds measures by extent but FindPage by height, so on a closed page with margins a y just
    // past the extent misses here and is found by the walk.
    if (current_ && Holds(current_, y)) return current_;
    LayoutPage* page = FindPage(y, true, view_width);
    if (page) current_ = page;
    return page;
}

LayoutPage* LayoutPages::GetPageAfter(int view_width) {
    LayoutPage* holder = FindPage(current_->top, true, view_width);
    if (!holder) return nullptr;
    auto* next = static_cast<LayoutPage*>(holder->Next());
    return next ? next : NewPage(holder, view_width);
}

LayoutPage* LayoutPages::GetNextPage(std::int32_t y, int view_width, int view_height) {
    if (!current_ && !GetPageAt(y, view_width)) return nullptr;
    if (current_->extent == LayoutPage::kOpen) {
        std::int32_t extent = y - current_->top - 1;
        // With top 0 and a view 600 high, y 1000 gives an extent of 999, while y 500 gives 499,
        // raised to 600.
        current_->extent = extent < view_height ? view_height : extent;
        current_->height = current_->extent + current_->top_margin + current_->bottom_margin;
    }
    LayoutPage* next = GetPageAfter(view_width);
    if (next) current_ = next;
    return next;
}

int LayoutPages::CrossesPageEnd(std::int32_t y, std::int32_t height, std::int32_t origin_y) const {
    if (!current_) return 1;
    // A block taller than the page answers 0. With extent 600 and both origins 0, a block of 100
    // at 550 ends at 650 and answers 1.
    return y + height > current_->Bottom() - origin_y && current_->extent >= height ? 1 : 0;
}

void LayoutPages::Reset(int view_width) {
    if (!current_ || !First()) {
        Clear();
        current_ = NewPage(nullptr, view_width);
        return;
    }
    while (First() != Last()) delete Last();
    // The previous current page may be among those just deleted.
    current_ = First();
    current_->top = 0;
    InitPage(current_, view_width);
}

void LayoutPages::Clear() {
    current_ = nullptr;
    list_.DeleteAll();
}

// Each open page adds 0x3fffffff, so three of them would already overflow 32 bits.
std::int64_t LayoutPages::TotalExtent() const {
    std::int64_t total = 0;
    for (LayoutPage* page = First(); page; page = static_cast<LayoutPage*>(page->Next())) total += page->extent;
    return total;
}

}  // namespace velka
