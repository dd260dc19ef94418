#pragma once

#include <cstddef>
#include <cstdint>

namespace velka {

// The memory check, posted to the global dispatcher once a second.
inline constexpr std::uint32_t MSG_MEMORY_CHECK = 0x8810;

// Measures the free physical memory once a second and frees memory while
// little is left. It runs from core start-up to core shut-down and receives
// MSG_MEMORY_CHECK from the global dispatcher.
class MemoryMonitor {
public:
    virtual ~MemoryMonitor() = default;

    // Made with the program's allocation function: -2 is thrown when it fails.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // One check: level 1 frees memory (throttled), level 2 and above also
    // empties the URL cache; then the next check is posted for 1000 ms later.
    [[nodiscard]] virtual int OnMessage(std::uint32_t message, std::uintptr_t first, std::intptr_t second);

    // Creates the monitor, subscribes it for MSG_MEMORY_CHECK and posts the
    // first check. Throws the status when the subscription fails (-9 when
    // there is no global dispatcher).
    static void Start();
    // Empties the emergency reserve, removes the subscription and deletes
    // the monitor.
    static void Stop();
    // The running monitor, null outside Start and Stop.
    static MemoryMonitor* Running();
};

// The memory pressure: how often 1 MB must be halved until the available
// physical memory is no longer below it (0 from 1 MB up, 1 from 512 KB, 2
// from 256 KB, ... 21 when nothing is free).
int MemoryPressureLevel(std::uint32_t available_bytes);
// The same for the available physical memory of the system's memory status.
int MemoryPressureLevel();

}  // namespace velka
