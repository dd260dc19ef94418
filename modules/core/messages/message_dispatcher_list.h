#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"

namespace velka {

class MessageDispatcher;

class MessageDispatcherListEntry : public ListLink {
public:
    // The entry a link of the list is.
    static MessageDispatcherListEntry* Of(ListLink* link) { return static_cast<MessageDispatcherListEntry*>(link); }

    MessageDispatcher* dispatcher = nullptr;
    // Set when the dispatcher uses the URL as an inline resource.
    std::int32_t inline_flag = 0;
    std::int32_t flag_b = 0;
    std::int32_t flag_c = 0;
};

// The dispatchers (windows) that load one URL, with a few flags each, and
// the broadcast of the URL's loading events to them.
class MessageDispatcherList {
public:
    // Filter bits of Broadcast.
    static constexpr int kOnlyInline = 1;
    static constexpr int kOnlyNotInline = 2;
    static constexpr int kSkipFlagC = 4;
    static constexpr int kSkipFlagB = 8;

    ~MessageDispatcherList() { Clear(); }

    // 0, or -2 when memory ran out; a null dispatcher adds nothing. Without
    // add_always an entry of the same dispatcher only takes the new flags.
    [[nodiscard]] int Add(MessageDispatcher* dispatcher, std::int32_t inline_flag, std::int32_t flag_b,
                          std::int32_t flag_c, int add_always, int at_front);
    // Deletes the first entry of the dispatcher.
    void Remove(MessageDispatcher* dispatcher);
    void Clear();
    // Posts (or with a delay, posts delayed) the message to every entry the
    // filter bits admit; answers 1.
    int Broadcast(unsigned message, std::uintptr_t first, std::intptr_t second, int filter_bits, int delay_ms);
    // Whether the filter bits of Broadcast admit the entry.
    static bool Admits(const MessageDispatcherListEntry& entry, int filter_bits);
    MessageDispatcher* FirstHandler() const;
    int Contains(MessageDispatcher* dispatcher, std::int32_t inline_flag, std::int32_t flag_b,
                 std::int32_t flag_c) const;
    void SetFlagB(std::int32_t value);
    // Tells the owner window of every entry's dispatcher about a loading
    // event by its notification type: 1 to 9, 14 to 17 and 26 set the loading
    // state to the type; 18 sets the security level (low 8 bits of the value,
    // with the entry's inline flag); 19 adds progress bytes (the value) and
    // sets loading state 11; 20 sets loading state 11; 21 adds progress bytes
    // without the flag. Dispatchers without a window are passed over.
    void NotifyWindows(int type, std::int32_t value, void* data);

    const ListHead& Entries() const { return entries_; }

private:
    ListHead entries_;
};

}  // namespace velka
