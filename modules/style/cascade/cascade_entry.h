#pragma once

#include <cstdint>
#include <new>

#include "core/containers/list_link.h"
#include "style/cascade/cascaded_props.h"

namespace velka {

class ContainerContent;
class FloatArea;
class MarkupElement;
class StackingList;

// One level of the cascade stack that layout walks: the element, its
// computed properties and the layout state of the level. Its next link is
// the child level, its previous link the parent level. Records come from a
// pool of at most 100 spare records.
class CascadeEntry : public ListLink {
public:
    static constexpr int kMaxPooledEntries = 100;

    CascadeEntry() = default;
    // Gives the saved copy back to its pool.
    ~CascadeEntry() override;

    // The memory of entries: taken from the pool of spare records, or new
    // (counted in the document memory); deleting puts it back unless the
    // pool is full.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }
    static void FreePool();
    static int PoolSize();

    MarkupElement* element = nullptr;
    CascadedProps properties{};
    std::int32_t skipped = 0;
    std::int32_t detached = 0;
    std::int32_t uses_first_line_props = 0;
    std::int32_t pending_resync = 0;
    std::int32_t in_linked_chain = 0;
    // When set, children inherit from this copy instead of the properties.
    CascadedProps* saved_props = nullptr;
    ContainerContent* container = nullptr;
    FloatArea* float_area = nullptr;
    StackingList* stacking_list = nullptr;
};

// A cleared entry from the pool or new; null when memory runs out.
CascadeEntry* AllocateCascadeEntry();

}  // namespace velka
