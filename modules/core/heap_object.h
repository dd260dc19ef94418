#pragma once

#include <cstddef>
#include <new>

#include "core/allocation.h"
#include "core/status.h"

namespace velka {

// Base of objects that come from the program's allocation function, so that
// a refused allocation throws the status -2 that their factories hand back.
class HeapObject {
public:
    static void* operator new(std::size_t size) { return AllocateOrThrow(size); }
    static void operator delete(void* block) { Deallocate(block); }
};

// A new T made from the arguments, or null when its allocation is refused.
template <typename T, typename... Arguments>
T* NewOrNull(Arguments&&... arguments) {
    try {
        return new T(static_cast<Arguments&&>(arguments)...);
    } catch (int) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The factory of two-step construction: allocates a T, runs init on it and
// hands it out; when the allocation or init fails (by status, thrown status
// or refused standard allocation) the half-built object is deleted and the
// status answered. Classes with private constructors befriend it.
template <typename T, typename Init>
[[nodiscard]] int CreateInitialised(T*& out, Init init) {
    out = nullptr;
    T* object = nullptr;
    int status;
    try {
        object = new T;
        status = init(*object);
    } catch (int thrown) {
        status = thrown;
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    }
    if (status < 0) {
        delete object;
        return status;
    }
    out = object;
    return kStatusOk;
}

}  // namespace velka
