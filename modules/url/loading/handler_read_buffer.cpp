#include "url/loading/handler_read_buffer.h"

#include <cstring>

#include "core/allocation.h"

namespace velka {

namespace {

constexpr std::uint32_t kLeastSize = 1024;

char* buffer = nullptr;
std::uint32_t buffer_size = 0;

}  // namespace

char* GetHandlerReadBuffer(std::uint32_t size, std::uint32_t& capacity) {
    if (size < kLeastSize) size = kLeastSize;
    if (size > buffer_size) {
        auto* grown = static_cast<char*>(AllocateOrNull(size));
        if (!grown) {
            capacity = buffer_size;
            return nullptr;
        }
        FreeHandlerReadBuffer();
        buffer = grown;
        buffer_size = size;
    }
    capacity = buffer_size;
    return buffer;
}

void FreeHandlerReadBuffer() {
    if (buffer) std::memset(buffer, 0, buffer_size);
    Deallocate(buffer);
    buffer = nullptr;
    buffer_size = 0;
}

}  // namespace velka
