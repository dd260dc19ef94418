#pragma once

#include <cstddef>
#include <new>

#include "core/allocation.h"

namespace velka {

// Base of the style objects that are made with new (std::nothrow): their
// memory comes from the program's allocation function, so that they answer
// null under the same conditions (and failure injection) as texts.
class StyleAllocated {
public:
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        try {
            return AllocateOrThrow(size);
        } catch (int) {
            return nullptr;
        }
    }
    static void operator delete(void* block) noexcept { Deallocate(block); }
    static void operator delete(void* block, const std::nothrow_t&) noexcept { Deallocate(block); }
};

}  // namespace velka
