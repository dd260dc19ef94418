#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"

namespace velka {

// One layout page: a vertical band of the document in which layout places
// content. A page is open-ended until layout closes it at the point where
// content must begin on a new page.
struct LayoutPage : public ListLink {
    static constexpr std::int32_t kOpen = 0x3fffffff;

    ~LayoutPage() override { Unlink(); }
    // Bottom of the page for lookups.
    std::int32_t Bottom() const { return top + extent; }

    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = kOpen;
    std::int32_t content_width = 0;
    std::int32_t extent = kOpen;
    std::int16_t left_margin = 0;
    std::int16_t right_margin = 0;
    std::int16_t top_margin = 0;
    std::int16_t bottom_margin = 0;
};

// The layout pages of a document, made on demand as layout reaches them,
// with the page that layout fills now. Sizes are passed in from the
// document's view: pages take the visible width when made, and a page
// closed early is at least one view high.
class LayoutPages {
public:
    LayoutPages() = default;
    ~LayoutPages() { Clear(); }
    LayoutPages(const LayoutPages&) = delete;
    LayoutPages& operator=(const LayoutPages&) = delete;

    // The first page with y above its bottom (top + height); else, with
    // create, pages are appended until one holds y: that page, or the page
    // before a new page that begins below y. Null without create, or when
    // out of memory.
    LayoutPage* FindPage(std::int32_t y, bool create, int view_width);
    // Makes the page that holds y current (the current one when it holds
    // it) and answers it.
    LayoutPage* GetPageAt(std::int32_t y, int view_width);
    // Closes the current page at y when it is open-ended (its extent at
    // least one view high) and makes the page after it current.
    LayoutPage* GetNextPage(std::int32_t y, int view_width, int view_height);
    // 1 when there is no current page, or when a block at y of the height
    // reaches below the current page's bottom on a page at least that high.
    int CrossesPageEnd(std::int32_t y, std::int32_t height, std::int32_t origin_y) const;
    // Keeps only the first page, set up again; makes it when there is none.
    void Reset(int view_width);
    void Clear();

    int Count() const { return list_.Count(); }
    // The sum of the pages' extents.
    std::int64_t TotalExtent() const;
    LayoutPage* First() const { return static_cast<LayoutPage*>(list_.First()); }
    LayoutPage* Last() const { return static_cast<LayoutPage*>(list_.Last()); }
    LayoutPage* Current() const { return current_; }

private:
    // A new page below after (at the top without one), linked behind it.
    LayoutPage* NewPage(LayoutPage* after, int view_width);
    // The page after the one that holds the current page's top.
    LayoutPage* GetPageAfter(int view_width);
    static void InitPage(LayoutPage* page, int view_width);
    static bool Holds(const LayoutPage* page, std::int32_t y) { return y >= page->top && y < page->Bottom(); }

    ListHead list_;
    LayoutPage* current_ = nullptr;
};

}  // namespace velka
