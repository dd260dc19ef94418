#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "core/containers/typed_object.h"

namespace velka {

// One visited page of the global history: its title and URL, the time of
// the last visit and the smoothed interval between visits (seconds).
class GlobalHistoryItem final : public ListLink, public TypedObject {
public:
    static constexpr int kTypeCode = 195;
    static constexpr std::uint32_t kNoInterval = 0xFFFFFFFFu;

    // An item with copies of the texts; 0, or -2 when out of memory.
    [[nodiscard]] static int Create(const char16_t* title, const char16_t* url, std::uint32_t last_visit,
                                    std::uint32_t interval, GlobalHistoryItem*& out);
    ~GlobalHistoryItem() override;

    // TypedObject: the id is the item's sequence number, counted over every
    // item ever made.
    int GetType() const override { return kTypeCode; }
    int GetId() const override { return id_; }

    const char16_t* Title() const { return title_; }
    const char16_t* Url() const { return url_; }
    std::uint32_t LastVisit() const { return last_visit_; }
    std::uint32_t Interval() const { return interval_; }

    // How long, in seconds, the page is typically left between visits, as
    // of now: without an interval the time since the last visit plus four
    // weeks; with one, the interval moved toward the time since the last
    // visit (by a fifth while that is shorter, by a tenth otherwise).
    std::uint32_t GetVisitWeight(std::uint32_t now) const;

private:
    GlobalHistoryItem() = default;

    int id_ = 0;
    char16_t* title_ = nullptr;
    char16_t* url_ = nullptr;
    std::uint32_t last_visit_ = 0;
    std::uint32_t interval_ = kNoInterval;
};

}  // namespace velka
