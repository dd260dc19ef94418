#pragma once

#include <cstdint>

namespace velka {

// What the history page reads of the global history, which the document
// layer keeps and registers; without one the history is empty.
class GlobalHistoryPort {
public:
    struct Item {
        const char16_t* title = nullptr;
        const char16_t* url = nullptr;
        // Seconds since 1970 of the visit.
        std::uint32_t visit_time = 0;
    };
    // The item at the position from the most recent (0); false past the
    // last.
    virtual bool GetItem(int position, Item& item) const = 0;

protected:
    ~GlobalHistoryPort() = default;
};

// Registers the history (null removes it); main thread only.
void SetGlobalHistoryPort(GlobalHistoryPort* history);
GlobalHistoryPort* GetGlobalHistoryPort();

}  // namespace velka
