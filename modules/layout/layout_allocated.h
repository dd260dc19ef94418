#pragma once

#include <cstddef>
#include <new>

namespace velka {

// Base of every layout object made with new (std::nothrow): the memory
// comes from the program's allocation function (null when it refuses) and
// is counted in the document memory while the object lives; deleting
// through the virtual destructor uncounts the size of the object's own
// class.
class LayoutAllocated {
public:
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;
};

}  // namespace velka
