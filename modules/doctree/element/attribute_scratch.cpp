/*
 * Lends out one shared buffer for attribute texts and widens 8-bit texts into it.
 */
#include "doctree/element/attribute_scratch.h"

#include "core/memory/memory_manager.h"

namespace velka {

char16_t* AttributeScratch() {
    static_assert(kAttributeScratchUnits == MemoryManager::kScratchBufferUnits);
    static char16_t fallback[kAttributeScratchUnits];
    return GlobalMemoryManager ? GlobalMemoryManager->ScratchBuffer(1) : fallback;
}

const char16_t* WidenToAttributeScratch(const char* text) {
    if (!text) return nullptr;
    char16_t* buffer = AttributeScratch();
    int i = 0;
    // The cast keeps bytes from 0x80 up from being sign-extended; texts are cut at 1024 units to
    // leave room for the NUL.
    for (; text[i] && i < kAttributeScratchUnits - 1; ++i) buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[i] = 0;
    return buffer;
}

}  // namespace velka
