#pragma once

#include "platform/host/recursive_lock.h"

namespace velka {

// Enters a critical section for the lifetime of the guard.
class LockGuard {
public:
    explicit LockGuard(host::RecursiveLock* lock) : lock_(lock) { lock_->Enter(); }
    ~LockGuard() { lock_->Leave(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    host::RecursiveLock* lock_;
};

}  // namespace velka
