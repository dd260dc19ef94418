#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"

namespace velka {

// An element of an IdList: one pointer-sized value the list does not own.
class IdLink final : public ListLink {
public:
    explicit IdLink(std::uintptr_t value) : value(value) {}
    std::uintptr_t value;
};

// A list of pointer-sized values, each at most once; the list owns its
// elements but not what the values point to.
class IdList final : public ListHead {
public:
    ~IdList() override;

    // Moves the entry holding the value to the end, or appends a new one;
    // -2 when it cannot be allocated.
    [[nodiscard]] int MoveToEnd(std::uintptr_t value);
    // Deletes the entry holding the value, if any.
    void Remove(std::uintptr_t value);
    // The entry holding the value, null when none.
    IdLink* Find(std::uintptr_t value) const;
};

}  // namespace velka
