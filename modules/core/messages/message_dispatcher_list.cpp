/*
 * Keeps an ordered list of dispatchers, each with three flags, and reaches them in two ways.
 * Broadcast posts a message through each dispatcher the filter admits, while NotifyWindows
 * bypasses posting and calls the owner windows directly. The entries belong to the list but the
 * dispatchers do not: a dispatcher has to be removed here before it is deleted, since both walks
 * use the stored pointer.
 */
#include "core/messages/message_dispatcher_list.h"

#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"

namespace velka {

namespace {

// Loading state of a window whose loading goes on.
constexpr int kLoadingStateProgress = 11;

bool SetsLoadingState(int type) {
    return (type >= 1 && type <= 9) || (type >= 14 && type <= 17) || type == 26;
}

MessageDispatcherListEntry* EntryOf(ListLink* link) {
    return static_cast<MessageDispatcherListEntry*>(link);
}

}  // namespace

bool MessageDispatcherList::Admits(const MessageDispatcherListEntry& entry, int filter_bits) {
    // With both inline bits set neither comparison below matches, so entries of both sorts pass,
    // just as with neither bit set.
    int inline_bits = filter_bits & (kOnlyInline | kOnlyNotInline);
    if (inline_bits == kOnlyInline && !entry.inline_flag) return false;
    if (inline_bits == kOnlyNotInline && entry.inline_flag) return false;
    if ((filter_bits & kSkipFlagC) && entry.flag_c) return false;
    if ((filter_bits & kSkipFlagB) && entry.flag_b) return false;
    return true;
}

int MessageDispatcherList::Add(MessageDispatcher* dispatcher, std::int32_t inline_flag, std::int32_t flag_b,
                               std::int32_t flag_c, int add_always, int at_front) {
    if (!dispatcher) return kStatusOk;
    // Without add_always a known dispatcher keeps its place and only gets the new flags, whatever
    // at_front says. With it the search is skipped, so the same dispatcher may stand in the list
    // more than once.
    if (!add_always) {
        for (ListLink* link = entries_.First(); link; link = link->Next()) {
            MessageDispatcherListEntry* entry = EntryOf(link);
            if (entry->dispatcher != dispatcher) continue;
            entry->inline_flag = inline_flag;
            entry->flag_b = flag_b;
            entry->flag_c = flag_c;
            return kStatusOk;
        }
    }
    auto* entry = new (std::nothrow) MessageDispatcherListEntry();
    if (!entry) return kStatusOutOfMemory;
    entry->dispatcher = dispatcher;
    entry->inline_flag = inline_flag;
    entry->flag_b = flag_b;
    entry->flag_c = flag_c;
    if (at_front && !entries_.IsEmpty())
        entry->InsertBefore(entries_.First());
    else
        entry->AppendTo(&entries_);
    return kStatusOk;
}

// Takes out the first match only, so a dispatcher entered twice needs two calls.
void MessageDispatcherList::Remove(MessageDispatcher* dispatcher) {
    for (ListLink* link = entries_.First(); link; link = link->Next()) {
        if (EntryOf(link)->dispatcher != dispatcher) continue;
        link->Unlink();
        delete link;
        return;
    }
}

void MessageDispatcherList::Clear() {
    entries_.DeleteAll();
}

int MessageDispatcherList::Broadcast(unsigned message, std::uintptr_t first, std::intptr_t second, int filter_bits,
                                     int delay_ms) {
    for (ListLink* link = entries_.First(); link; link = link->Next()) {
        MessageDispatcherListEntry* entry = EntryOf(link);
        if (filter_bits && !Admits(*entry, filter_bits)) continue;
        if (delay_ms)
            entry->dispatcher->PostDelayedMessage(message, first, second, delay_ms);
        else
            entry->dispatcher->PostMessage(message, first, second);
    }
    // The answer is 1 even when the list is empty or a post was refused.
    return 1;
}

MessageDispatcher* MessageDispatcherList::FirstHandler() const {
    return entries_.IsEmpty() ? nullptr : EntryOf(entries_.First())->dispatcher;
}

// Looks for the exact combination: a dispatcher entered with inline_flag 1 is not found when asked
// for with 0.
int MessageDispatcherList::Contains(MessageDispatcher* dispatcher, std::int32_t inline_flag, std::int32_t flag_b,
                                    std::int32_t flag_c) const {
    for (ListLink* link = entries_.First(); link; link = link->Next()) {
        MessageDispatcherListEntry* entry = EntryOf(link);
        if (entry->dispatcher == dispatcher && entry->inline_flag == inline_flag && entry->flag_b == flag_b &&
            entry->flag_c == flag_c)
            return 1;
    }
    return 0;
}

void MessageDispatcherList::SetFlagB(std::int32_t value) {
    for (ListLink* link = entries_.First(); link; link = link->Next()) EntryOf(link)->flag_b = value;
}

// Types 1 to 9, 14 to 17 and 26 reach the window unchanged as its loading state; 18 to 21 are
// translated below, and other types, such as 10, have no effect.
void MessageDispatcherList::NotifyWindows(int type, std::int32_t value, void* data) {
    for (ListLink* link = entries_.First(); link; link = link->Next()) {
        MessageDispatcherListEntry* entry = EntryOf(link);
        WindowPort* window = entry->dispatcher->Owner();
        if (!window) continue;
        if (SetsLoadingState(type)) {
            window->SetLoadingState(type, data);
        } else if (type == 18) {
            // Only the low eight bits of value are passed on: 0x102 arrives as 2.
            window->SetSecurityState(value & 0xFF, entry->inline_flag, data);
        } else if (type == 19) {
            // Types 19 and 21 both add progress and differ in the second argument, 1 or 0; of the
            // two, only 19 also sets the loading state to 11.
            window->AddProgress(value, 1, data);
            window->SetLoadingState(kLoadingStateProgress, data);
        } else if (type == 20) {
            window->SetLoadingState(kLoadingStateProgress, data);
        } else if (type == 21) {
            window->AddProgress(value, 0, data);
        }
    }
}

}  // namespace velka
