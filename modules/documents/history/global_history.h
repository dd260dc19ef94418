#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_model.h"
#include "url/pages/global_history_port.h"

namespace velka {

class DiskFile;
class GlobalHistoryItem;

// Seconds since 1970.
using HistoryClock = std::uint32_t (*)();

// The pages visited in every window and across runs, most recent first, at
// most a capacity of them. Windows add the pages they show; the history
// page of the URL layer lists it through its port; the history file keeps
// it between runs. Every change is told to the list-model listeners.
// Main thread only.
class GlobalHistory final : public ListModel, public GlobalHistoryPort {
public:
    // A capacity below 1 keeps nothing; a null clock is the system's.
    explicit GlobalHistory(int capacity, HistoryClock clock = nullptr);
    ~GlobalHistory() override;

    // ListModel
    int GetItemCount() const override { return count_; }
    TypedObject* GetItem(int index) const override;
    // GlobalHistoryPort
    bool GetItem(int position, Item& item) const override;

    int Capacity() const { return capacity_; }
    std::uint32_t Now() const { return clock_(); }

    // Records a visit, the new item first. Nothing for a null or empty URL
    // or title, or a capacity of 0. Unless no_search is set, an item of the
    // same URL goes and gives the new one its interval, or, when its last
    // visit lies more than a minute back, its visit weight as the interval.
    // At the capacity the oldest item goes. 0, or -2 when out of memory.
    [[nodiscard]] int AddOrUpdate(const char16_t* url, const char16_t* title, std::uint32_t visit_time,
                                  std::uint32_t interval, bool no_search);
    // Removes and deletes one item, the listeners told before and after.
    void Remove(GlobalHistoryItem* item);
    void RemoveAll();
    // With id 0 the first item of exactly that URL, else the first item of
    // that id; its index from the front goes to index. Null when none.
    GlobalHistoryItem* FindByUrl(const char16_t* url, int id, int& index) const;

    // The cursor the history page walks with: the URL of the first or next
    // item, null at the end; the title and last visit of the cursor's item
    // (null and 0 without one).
    const char16_t* First();
    const char16_t* Next();
    const char16_t* GetCurrentTitle() const;
    std::uint32_t GetCurrentLastVisit() const;

    // The history file: four lines an entry, oldest first (title, URL, last
    // visit and interval as decimal seconds, -1 for none); files with three
    // lines an entry are read too. Reading adds the entries to the items;
    // a last visit that is no time empties the history with a message box.
    // 0, or -2 when out of memory.
    [[nodiscard]] int Read(DiskFile& file);
    // Titles and URLs longer than 4095 characters are cut. Answers whether
    // every write went well.
    bool Write(DiskFile& file) const;

private:
    GlobalHistoryItem* ItemAt(int index) const;
    int IndexOf(const GlobalHistoryItem* item) const;

    ListHead items_;
    GlobalHistoryItem* current_ = nullptr;
    int capacity_;
    int count_ = 0;
    HistoryClock clock_;
};

// The program's global history, made at start-up (history_files.h).
inline GlobalHistory* GlobalPageHistory = nullptr;

}  // namespace velka
