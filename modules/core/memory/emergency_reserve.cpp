#include "core/memory/emergency_reserve.h"

#include <mutex>
#include <new>

#include "core/allocation.h"

namespace velka {

namespace {

// Each reserve block starts with its own size and the next block.
struct ReserveBlock {
    std::size_t size;
    ReserveBlock* next;
};

// The failure handler can be run by an allocation on any thread, so the chain
// is guarded although filling happens on the main thread only.
std::mutex GlobalReserveLock;
ReserveBlock* GlobalReserveChain = nullptr;
std::size_t GlobalReserveTotal = 0;

void ReleaseOnAllocationFailure() {
    ReleaseEmergencyMemory();
}

}  // namespace

void ReserveEmergencyMemory() {
    bool holds_memory;
    {
        std::lock_guard<std::mutex> guard(GlobalReserveLock);
        while (GlobalReserveTotal < kEmergencyReserveSize) {
            std::size_t request = kEmergencyReserveSize - GlobalReserveTotal;
            void* block = nullptr;
            while (request >= sizeof(ReserveBlock) && !(block = AllocateOrNull(request))) request /= 2;
            if (!block) break;
            GlobalReserveChain = new (block) ReserveBlock{request, GlobalReserveChain};
            GlobalReserveTotal += request;
        }
        holds_memory = GlobalReserveTotal > 0;
    }
    if (holds_memory) std::set_new_handler(ReleaseOnAllocationFailure);
}

int ReleaseEmergencyMemory() {
    {
        std::lock_guard<std::mutex> guard(GlobalReserveLock);
        while (ReserveBlock* block = GlobalReserveChain) {
            GlobalReserveChain = block->next;
            Deallocate(block);
        }
        GlobalReserveTotal = 0;
    }
    // Only our own handler is removed: another one installed meanwhile stays.
    std::new_handler previous = std::set_new_handler(nullptr);
    if (previous != ReleaseOnAllocationFailure) std::set_new_handler(previous);
    return 1;
}

std::size_t EmergencyReserveTotal() {
    std::lock_guard<std::mutex> guard(GlobalReserveLock);
    return GlobalReserveTotal;
}

}  // namespace velka
