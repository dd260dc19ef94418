#pragma once

#include <gtest/gtest.h>

#include <ctime>

#include "core/memory/emergency_reserve.h"
#include "core/memory/memory_hooks.h"
#include "core/memory/memory_manager.h"
#include "core/memory/cached_document.h"

namespace velka::test {

// A settable clock for the throttles; every fixture starts it far beyond the
// previous one, so that runs of earlier tests are long past.
inline std::time_t GlobalClockNow = 1000000;
inline std::time_t TestClock() {
    return GlobalClockNow;
}

// Gives each test its own hooks, clock and memory manager, and puts the
// global state back afterwards.
class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_hooks_ = GetMemoryHooks();
        GlobalClockNow += 1000000;
        GetMemoryHooks().now = TestClock;
        ASSERT_EQ(MemoryManager::Create(manager_), 0);
        GlobalMemoryManager = manager_;
    }
    void TearDown() override {
        GlobalMemoryManager = nullptr;
        delete manager_;
        GetMemoryHooks() = saved_hooks_;
        (void)ReleaseEmergencyMemory();
    }

    MemoryManager* manager_ = nullptr;

private:
    MemoryHooks saved_hooks_;
};

// A cached document holding size bytes of document memory, which it gives
// back when asked to free its content, unless it refuses.
class TestDocument final : public CachedDocument {
public:
    TestDocument(MemoryManager* manager, std::uint32_t size, bool refuses = false)
        : manager_(manager), size_(size), refuses_(refuses) {
        manager_->AddUsed(size, false);
    }
    ~TestDocument() override { manager_->CachedDocuments().Remove(reinterpret_cast<std::uintptr_t>(this)); }

    void Hide() { ASSERT_EQ(manager_->CachedDocuments().MoveToEnd(reinterpret_cast<std::uintptr_t>(this)), 0); }

    int FreeCachedContent(int) override {
        ++asked;
        if (refuses_) return 0;
        manager_->SubtractUsed(size_);
        size_ = 0;
        return 1;
    }

    int asked = 0;

private:
    MemoryManager* manager_;
    std::uint32_t size_;
    bool refuses_;
};

}  // namespace velka::test
