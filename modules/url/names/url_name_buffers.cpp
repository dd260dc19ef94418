/*
 * Keeps one program-wide pair of text buffers, grown ahead of the names printed into them, and
 * lets a name withdraw its remembered text before it changes or goes away.
 */
#include "url/names/url_name_buffers.h"

#include <new>

#include "core/status.h"

namespace velka {

namespace {

constexpr std::size_t kMargin = 256;

}  // namespace

UrlNameBuffers& UrlNameBuffers::Get() {
    static UrlNameBuffers buffers;
    return buffers;
}

int UrlNameBuffers::Reserve(std::size_t length) {
    // For length 300, 556 characters are wanted and 768 reserved, so slightly longer texts later
    // need no growth.
    std::size_t wanted = length + kMargin;
    if (narrow.capacity() >= wanted && wide.capacity() >= wanted) return kStatusOk;
    // The smallest multiple of 256 above the length, plus 256.
    std::size_t capacity = (length / kMargin + 1) * kMargin + kMargin;
    try {
        narrow.reserve(capacity);
        wide.reserve(capacity);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void UrlNameBuffers::Forget(const UrlName* name) {
    if (narrow_name == name) {
        narrow_name = nullptr;
        // No mode has the value -1; the text itself stays in the buffer.
        narrow_mode = -1;
    }
    if (wide_name == name) {
        wide_name = nullptr;
        wide_mode = -1;
    }
}

}  // namespace velka
