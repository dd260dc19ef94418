/*
 * Keeps one shared read block whose size follows a preference: a call for it works out the wanted
 * size anew and replaces the block when that differs, so pointers from earlier calls may then
 * dangle.
 */
#include "network/http/http_receive_buffer.h"

#include <cstring>

#include "core/allocation.h"
#include "core/prefs/preference_store.h"

namespace velka {

namespace {

constexpr std::uint32_t kDefaultBufferKilobytes = 6;
constexpr std::uint32_t kMaxBufferKilobytes = 9999;

char* GlobalReceiveBuffer = nullptr;
std::uint32_t GlobalReceiveCapacity = 0;

}  // namespace

std::uint32_t NetworkBufferBytes() {
    std::uint32_t kilobytes = kDefaultBufferKilobytes;
    if (GlobalPreferenceStore) kilobytes = GlobalPreferenceStore->GetNetworkPrefs().network_buffer_size;
    // A stored 0 gives the default, 6 * 1024 = 6144 bytes; 20000 is cut to 9999.
    if (kilobytes == 0) kilobytes = kDefaultBufferKilobytes;
    if (kilobytes > kMaxBufferKilobytes) kilobytes = kMaxBufferKilobytes;
    return kilobytes * 1024;
}

char* HttpReceiveBuffer(std::uint32_t& capacity) {
    const std::uint32_t wanted = NetworkBufferBytes();
    if (!GlobalReceiveBuffer || GlobalReceiveCapacity != wanted) {
        // Freeing first resets pointer and capacity, so if the allocation throws, the next call
        // starts afresh.
        FreeHttpReceiveBuffer();
        GlobalReceiveBuffer = static_cast<char*>(AllocateOrThrow(wanted + 1));
        GlobalReceiveCapacity = wanted;
    }
    capacity = GlobalReceiveCapacity;
    return GlobalReceiveBuffer;
}

void FreeHttpReceiveBuffer() {
    if (GlobalReceiveBuffer) std::memset(GlobalReceiveBuffer, 0, GlobalReceiveCapacity + 1);
    Deallocate(GlobalReceiveBuffer);
    GlobalReceiveBuffer = nullptr;
    GlobalReceiveCapacity = 0;
}

}  // namespace velka
