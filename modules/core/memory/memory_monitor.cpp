/*
 * Runs a self-renewing check: Start subscribes one monitor and posts the first message, and
 * OnMessage frees memory according to the pressure level, then posts the next. The chain lasts
 * only while each check manages to post its successor. Stop breaks it by unsubscribing and
 * deleting the monitor.
 */
#include "core/memory/memory_monitor.h"

#include "core/allocation.h"
#include "core/memory/emergency_reserve.h"
#include "core/memory/free_memory.h"
#include "core/memory/memory_hooks.h"
#include "core/status.h"

namespace velka {

namespace {

constexpr std::uint32_t kCheckIntervalMs = 1000;

MemoryMonitor* GlobalRunningMonitor = nullptr;

int PostNextCheck() {
    auto post = GetMemoryHooks().post_memory_check;
    return post ? post(kCheckIntervalMs) : 0;
}

}  // namespace

int MemoryPressureLevel(std::uint32_t available_bytes) {
    int level = 0;
    // With 300 KB available, 1 MB and 512 KB are above it and 256 KB is not, so the level is 2.
    // With 0 bytes the loop ends when the threshold itself reaches 0, after 21 steps.
    for (std::uint32_t threshold = 1u << 20; available_bytes < threshold; threshold /= 2) ++level;
    return level;
}

int MemoryPressureLevel() {
    return MemoryPressureLevel(GetMemoryHooks().available_physical_memory());
}

void* MemoryMonitor::operator new(std::size_t size) {
    return AllocateOrThrow(size);
}

void MemoryMonitor::operator delete(void* block) {
    Deallocate(block);
}

int MemoryMonitor::OnMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message != MSG_MEMORY_CHECK) return kStatusOk;
    int level = MemoryPressureLevel();
    if (level >= 1) FreeMemoryThrottled(false, level >= 2);
    // A missing hook also makes PostNextCheck answer 0; the second test leaves the reserve alone
    // in that case.
    if (!PostNextCheck() && GetMemoryHooks().post_memory_check) {
        // The delayed-message queue had no room: give it the reserve, so the
        // period is not lost, and fill the reserve again.
        ReleaseEmergencyMemory();
        PostNextCheck();
        ReserveEmergencyMemory();
    }
    return kStatusOk;
}

void MemoryMonitor::Start() {
    MemoryHooks& hooks = GetMemoryHooks();
    if (!hooks.subscribe_memory_check) ThrowStatus(kStatusWrongState);
    auto* monitor = new MemoryMonitor();
    if (int status = hooks.subscribe_memory_check(monitor); status < 0) {
        delete monitor;
        ThrowStatus(status);
    }
    GlobalRunningMonitor = monitor;
    PostNextCheck();
}

void MemoryMonitor::Stop() {
    // The reserve is released even when no monitor is running.
    ReleaseEmergencyMemory();
    if (!GlobalRunningMonitor) return;
    // Unsubscribing comes before the deletion, so the dispatcher is not left with a deleted
    // monitor.
    if (auto unsubscribe = GetMemoryHooks().unsubscribe_memory_check) unsubscribe(GlobalRunningMonitor);
    delete GlobalRunningMonitor;
    GlobalRunningMonitor = nullptr;
}

MemoryMonitor* MemoryMonitor::Running() {
    return GlobalRunningMonitor;
}

}  // namespace velka
