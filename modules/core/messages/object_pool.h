#pragma once

#include <cstddef>
#include <cstdint>

#include "core/allocation.h"
#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/memory/free_memory.h"
#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"

namespace velka {

// A record a pool hands out: a list element from the program's heap, deleted
// normally by its owner (it goes back to the heap, not to the pool).
class PooledRecord : public ListLink {
public:
    static void* operator new(std::size_t size) { return AllocateOrThrow(size); }
    static void operator delete(void* block) { Deallocate(block); }
};

// The next pool id: one counter shared by all pools (1, 2, 3, ...).
int NextPoolId();

// Records needed exactly when memory may be short: the pool first tries the
// heap and, when the heap fails, hands out one of a reserve of spare
// records, which is refilled later through MSG_REFILL_POOL on the global
// dispatcher (100 ms delayed, the pool id as first parameter).
template <typename Record>
class ObjectPool : public MessageTarget {
public:
    ~ObjectPool() override {
        if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
        reserve_.DeleteAll();
    }

    // Fills the reserve to the target (out of memory throws -2), takes the
    // next pool id and subscribes for its refill message; a failed
    // subscription is thrown.
    [[nodiscard]] int Init(int target_count) {
        target_count_ = target_count;
        while (spare_count_ < target_count_) {
            (new Record())->AppendTo(&reserve_);
            ++spare_count_;
        }
        pool_id_ = NextPoolId();
        if (!GlobalDispatcher) ThrowStatus(kStatusWrongState);
        ThrowIfFailed(GlobalDispatcher->Subscribe(this, MSG_REFILL_POOL, static_cast<std::uintptr_t>(pool_id_)));
        return kStatusOk;
    }

    // A record from the heap, else from the reserve; null when both are empty.
    Record* Allocate() {
        if (refill_failed_) PostRefill();
        if (Record* record = FromHeap()) return record;
        if (spare_count_ < target_count_ / 2 && !reported_) {
            reported_ = true;
            MemoryManager::ReportStatus(kStatusOutOfMemory);
        }
        if (reserve_.IsEmpty()) return nullptr;
        bool was_full = spare_count_ >= target_count_;
        auto* record = static_cast<Record*>(reserve_.First());
        record->Unlink();
        --spare_count_;
        if (was_full) PostRefill();
        return record;
    }

    // Posts the refill; guarded, because the delayed-message pool's own post
    // needs one of its records.
    int PostRefill() {
        if (posting_) return 0;
        posting_ = true;
        refill_failed_ = false;
        int posted = GlobalDispatcher ? GlobalDispatcher->PostDelayedMessage(
                                            MSG_REFILL_POOL, static_cast<std::uintptr_t>(pool_id_), 0, kRefillDelay)
                                      : 0;
        posting_ = false;
        if (!posted) refill_failed_ = true;
        return posted;
    }

    // The refill, reached only through the pool's own id.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t, std::intptr_t) override {
        if (message != MSG_REFILL_POOL) return 0;
        while (spare_count_ < target_count_) {
            Record* record = FromHeap();
            if (!record) {
                (void)FreeMemoryNow();
                PostRefill();
                return 0;
            }
            record->AppendTo(&reserve_);
            ++spare_count_;
        }
        reported_ = false;
        return 0;
    }

    int SpareCount() const { return spare_count_; }
    int PoolId() const { return pool_id_; }

private:
    static constexpr int kRefillDelay = 100;

    static Record* FromHeap() {
        try {
            return new Record();
        } catch (int) {
            return nullptr;
        }
    }

    ListHead reserve_;
    int spare_count_ = 0;
    int target_count_ = 0;
    int pool_id_ = 0;
    bool refill_failed_ = false;
    bool reported_ = false;
    bool posting_ = false;
};

}  // namespace velka
