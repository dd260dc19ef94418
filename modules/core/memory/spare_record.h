#pragma once

#include <cstdint>

#include "core/containers/list_link.h"

namespace velka {

// A list record with a pointer-sized value and a small number, lent out and
// recycled by the MemoryManager so that frequently built short lists (the
// matched rules of the style cascade) cause no heap traffic.
class SpareRecord final : public ListLink {
public:
    std::uintptr_t value = 0;
    std::int32_t number = 0;
};

}  // namespace velka
