/*
 * Keeps visited pages in a linked list, newest at the front, with count_ tracking its length so
 * that the capacity check needs no walk. AddOrUpdate takes out an earlier item of the same URL
 * and, when the list is full, the last one, both through Remove, before it puts the new item in
 * front. First and Next move a shared cursor, current_, which Remove clears when its item goes.
 */
#include "documents/history/global_history.h"

#include <ctime>
#include <string_view>

#include "core/status.h"
#include "documents/history/global_history_item.h"

namespace velka {

namespace {

constexpr std::uint32_t kRevisitSeconds = 60;

std::uint32_t SystemSeconds() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}

// A null link stays null through the cast, so the results of an empty list or of its end can be
// passed straight on.
GlobalHistoryItem* AsItem(ListLink* link) {
    return static_cast<GlobalHistoryItem*>(link);
}

}  // namespace

GlobalHistory::GlobalHistory(int capacity, HistoryClock clock)
    : capacity_(capacity < 1 ? 0 : capacity), clock_(clock ? clock : &SystemSeconds) {}

GlobalHistory::~GlobalHistory() {
    items_.DeleteAll();
}

GlobalHistoryItem* GlobalHistory::ItemAt(int index) const {
    if (index < 0) return nullptr;
    ListLink* link = items_.First();
    for (; link && index > 0; --index) link = link->Next();
    return AsItem(link);
}

int GlobalHistory::IndexOf(const GlobalHistoryItem* item) const {
    int index = 0;
    for (ListLink* link = items_.First(); link; link = link->Next(), ++index)
        if (link == item) return index;
    return -1;
}

TypedObject* GlobalHistory::GetItem(int index) const {
    return ItemAt(index);
}

bool GlobalHistory::GetItem(int position, Item& item) const {
    const GlobalHistoryItem* found = ItemAt(position);
    if (!found) return false;
    item.title = found->Title();
    item.url = found->Url();
    item.visit_time = found->LastVisit();
    return true;
}

int GlobalHistory::AddOrUpdate(const char16_t* url, const char16_t* title, std::uint32_t visit_time,
                               std::uint32_t interval, bool no_search) {
    if (!url || !*url || !title || !*title || capacity_ == 0) return kStatusOk;
    if (!no_search) {
        int index = 0;
        if (GlobalHistoryItem* old = FindByUrl(url, 0, index)) {
            interval = old->Interval();
            std::uint32_t now = Now();
            // The sum is made in 64 bits so that it cannot wrap. The clock decides here, not
            // visit_time: with a last visit at 1000, a time of 1060 keeps the old interval and
            // 1061 takes the visit weight.
            if (std::uint64_t{old->LastVisit()} + kRevisitSeconds < now) interval = old->GetVisitWeight(now);
            Remove(old);
        }
    }
    // An item of the same URL has already lowered count_, so revisiting a known page in a full
    // list costs no other item.
    if (count_ >= capacity_) Remove(AsItem(items_.Last()));
    GlobalHistoryItem* item = nullptr;
    if (int status = GlobalHistoryItem::Create(title, url, visit_time, interval, item); status < 0) return status;
    item->PrependTo(&items_);
    ++count_;
    BroadcastChanged(0);
    return kStatusOk;
}

void GlobalHistory::Remove(GlobalHistoryItem* item) {
    // Looked up before the delete, as both broadcasts need it. A null item or one not in this list
    // gives -1 and changes nothing.
    int index = IndexOf(item);
    if (index < 0) return;
    BroadcastItemsRemoving(-1, index, 0);
    if (current_ == item) current_ = nullptr;
    // The item's destructor unlinks it from items_, so the second broadcast goes out with list and
    // count_ in step.
    delete item;
    --count_;
    BroadcastItemsRemoved(-1, index, 0);
}

void GlobalHistory::RemoveAll() {
    while (!items_.IsEmpty()) Remove(AsItem(items_.First()));
}

GlobalHistoryItem* GlobalHistory::FindByUrl(const char16_t* url, int id, int& index) const {
    index = 0;
    for (ListLink* link = items_.First(); link; link = link->Next(), ++index) {
        GlobalHistoryItem* item = AsItem(link);
        if (id == 0 ? url && std::u16string_view(item->Url()) == url : item->GetId() == id) return item;
    }
    return nullptr;
}

const char16_t* GlobalHistory::First() {
    current_ = AsItem(items_.First());
    return current_ ? current_->Url() : nullptr;
}

const char16_t* GlobalHistory::Next() {
    // Once the cursor is null, at the end or because its item was removed, it stays null until
    // First is called.
    if (current_) current_ = AsItem(current_->Next());
    return current_ ? current_->Url() : nullptr;
}

const char16_t* GlobalHistory::GetCurrentTitle() const {
    return current_ ? current_->Title() : nullptr;
}

std::uint32_t GlobalHistory::GetCurrentLastVisit() const {
    return current_ ? current_->LastVisit() : 0;
}

}  // namespace velka
