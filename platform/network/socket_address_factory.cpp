/*
 * Creates and deletes socket addresses, which are Winsock2Address objects; a failed allocation
 * becomes a thrown status, so callers need no null check.
 */
#include "platform/network/socket_address_factory.h"

#include <new>

#include "core/status.h"
#include "platform/network/winsock2_address.h"

namespace velka {

SocketAddress* SocketAddressFactory::CreateAddress() {
    auto* address = new (std::nothrow) Winsock2Address();
    if (!address) ThrowStatus(kStatusOutOfMemory);
    return address;
}

void SocketAddressFactory::DeleteAddress(SocketAddress* address) {
    delete address;
}

}  // namespace velka
