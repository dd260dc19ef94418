/*
 * Builds the history's items and works out how long a page is left between visits. Create hands
 * out an item only once both texts are copied, and the destructor takes the item off its list
 * before freeing them, so an owner only has to delete it.
 */
#include "documents/history/global_history_item.h"

#include <new>

#include "core/allocation.h"
#include "core/status.h"
#include "core/text/text_duplicates.h"

namespace velka {

namespace {

constexpr std::int64_t kFourWeeks = 2419200;

int GlobalItemCounter = 0;

}  // namespace

int GlobalHistoryItem::Create(const char16_t* title, const char16_t* url, std::uint32_t last_visit,
                              std::uint32_t interval, GlobalHistoryItem*& out) {
    out = nullptr;
    auto* item = new (std::nothrow) GlobalHistoryItem();
    if (!item) return kStatusOutOfMemory;
    item->id_ = GlobalItemCounter++;
    item->title_ = DuplicateText(title);
    item->url_ = DuplicateText(url);
    item->last_visit_ = last_visit;
    item->interval_ = interval;
    if (!item->title_ || !item->url_) {
        delete item;
        return kStatusOutOfMemory;
    }
    out = item;
    return kStatusOk;
}

GlobalHistoryItem::~GlobalHistoryItem() {
    Unlink();
    Deallocate(title_);
    Deallocate(url_);
}

std::uint32_t GlobalHistoryItem::GetVisitWeight(std::uint32_t now) const {
    if (interval_ == kNoInterval) {
        // The difference is negative when the last visit lies over four weeks ahead of now; its
        // size is used then.
        std::int64_t weight = static_cast<std::int64_t>(now) + kFourWeeks - last_visit_;
        return static_cast<std::uint32_t>(weight < 0 ? -weight : weight);
    }
    // Sums in 64 bits: the mean of two 32-bit values fits in 32 bits again.
    std::uint64_t elapsed = static_cast<std::uint32_t>(now - last_visit_);
    std::uint64_t interval = interval_;
    // With an interval of 1000, an elapsed time of 500 gives (500 + 4000) / 5 = 900, and 3000
    // gives (3000 + 9000) / 10 = 1200.
    return static_cast<std::uint32_t>(elapsed < interval ? (elapsed + 4 * interval) / 5
                                                         : (elapsed + 9 * interval) / 10);
}

}  // namespace velka
