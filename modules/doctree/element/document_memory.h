#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/memory_manager.h"

namespace velka {

// The document-memory counter of the memory manager, for every element,
// attribute entry, text and record the document tree makes or frees.
inline void AddDocumentMemory(std::size_t bytes) {
    if (GlobalMemoryManager) GlobalMemoryManager->AddUsed(static_cast<std::uint32_t>(bytes), false);
}

inline void SubtractDocumentMemory(std::size_t bytes) {
    if (GlobalMemoryManager) GlobalMemoryManager->SubtractUsed(static_cast<std::uint32_t>(bytes));
}

}  // namespace velka
