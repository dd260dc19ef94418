/*
 * Gets a socket address from the global factory, or makes a Winsock2Address when there is none,
 * and chooses the same way when giving it back.
 */
#include "platform/network/address_holder.h"

#include "platform/network/socket_address.h"
#include "platform/network/socket_address_factory.h"
#include "platform/network/winsock2_address.h"

namespace velka {

AddressHolder::AddressHolder()
    : address_(GlobalSocketAddressFactory ? GlobalSocketAddressFactory->CreateAddress() : new Winsock2Address()) {}

AddressHolder::~AddressHolder() {
    if (GlobalSocketAddressFactory)
        GlobalSocketAddressFactory->DeleteAddress(address_);
    else
        delete address_;
}

SocketAddress* AddressHolder::TakeAddress() {
    SocketAddress* address = address_;
    // Ends the holder's ownership, so its destructor does not release the caller's address.
    address_ = nullptr;
    return address;
}

}  // namespace velka
