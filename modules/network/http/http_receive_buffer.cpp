#include "network/http/http_receive_buffer.h"

#include <cstring>

#include "core/allocation.h"
#include "core/prefs/preference_store.h"

namespace velka {

namespace {

constexpr std::uint32_t kDefaultBufferKilobytes = 6;
constexpr std::uint32_t kMaxBufferKilobytes = 9999;

char* receive_buffer = nullptr;
std::uint32_t receive_capacity = 0;

}  // namespace

std::uint32_t NetworkBufferBytes() {
    std::uint32_t kilobytes = kDefaultBufferKilobytes;
    if (GlobalPreferenceStore) kilobytes = GlobalPreferenceStore->GetNetworkPrefs().network_buffer_size;
    if (kilobytes == 0) kilobytes = kDefaultBufferKilobytes;
    if (kilobytes > kMaxBufferKilobytes) kilobytes = kMaxBufferKilobytes;
    return kilobytes * 1024;
}

char* HttpReceiveBuffer(std::uint32_t& capacity) {
    const std::uint32_t wanted = NetworkBufferBytes();
    if (!receive_buffer || receive_capacity != wanted) {
        FreeHttpReceiveBuffer();
        receive_buffer = static_cast<char*>(AllocateOrThrow(wanted + 1));
        receive_capacity = wanted;
    }
    capacity = receive_capacity;
    return receive_buffer;
}

void FreeHttpReceiveBuffer() {
    if (receive_buffer) std::memset(receive_buffer, 0, receive_capacity + 1);
    Deallocate(receive_buffer);
    receive_buffer = nullptr;
    receive_capacity = 0;
}

}  // namespace velka
