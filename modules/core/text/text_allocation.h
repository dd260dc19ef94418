#pragma once

#include <cstddef>

#include "core/allocation.h"

namespace velka {

// Storage for texts and arrays comes from the program's allocation function;
// the plain (status-answering) methods need a null answer instead of the
// thrown -2, so they allocate through this.
template <typename T>
T* TryAllocateArray(std::size_t count) noexcept {
    try {
        return static_cast<T*>(AllocateOrThrow(count * sizeof(T)));
    } catch (int) {
        return nullptr;
    }
}

}  // namespace velka
