#pragma once

#include "core/containers/list_link.h"

namespace velka {

class SocketAddress;

// A list element that owns one socket address, given back to the address
// factory when the holder is deleted unless it was taken out first.
class AddressHolder final : public ListLink {
public:
    // Takes an address from the address factory; throws -2 when memory runs out.
    AddressHolder();
    ~AddressHolder() override;

    SocketAddress* Address() const { return address_; }
    // The address, now the caller's.
    SocketAddress* TakeAddress();

private:
    SocketAddress* address_;
};

}  // namespace velka
