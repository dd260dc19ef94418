/*
 * Keeps a single shared buffer that grows on demand and is never shrunk, only freed. Its bytes are
 * not carried over when it grows, so a caller must be done with the old pointer before asking
 * again.
 */
#include "url/loading/handler_read_buffer.h"

#include <cstring>

#include "core/allocation.h"

namespace velka {

namespace {

constexpr std::uint32_t kLeastSize = 1024;

char* GlobalBuffer = nullptr;
std::uint32_t GlobalBufferSize = 0;

}  // namespace

char* GetHandlerReadBuffer(std::uint32_t size, std::uint32_t& capacity) {
    if (size < kLeastSize) size = kLeastSize;
    if (size > GlobalBufferSize) {
        // The new block is allocated before the old one goes, so a failure leaves the old buffer
        // in place.
        auto* grown = static_cast<char*>(AllocateOrNull(size));
        if (!grown) {
            capacity = GlobalBufferSize;
            return nullptr;
        }
        FreeHandlerReadBuffer();
        GlobalBuffer = grown;
        GlobalBufferSize = size;
    }
    capacity = GlobalBufferSize;
    return GlobalBuffer;
}

void FreeHandlerReadBuffer() {
    if (GlobalBuffer) std::memset(GlobalBuffer, 0, GlobalBufferSize);
    Deallocate(GlobalBuffer);
    GlobalBuffer = nullptr;
    GlobalBufferSize = 0;
}

}  // namespace velka
