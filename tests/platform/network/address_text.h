#pragma once

#include <string>

#include "core/text/uni_string.h"
#include "platform/network/socket_address.h"
#include "uni_text_strings.h"

// The address as its text ("127.0.0.1:80"); empty when it gives none.
inline std::u16string AddressText(const velka::SocketAddress& address) {
    velka::UniString text;
    address.ToString(text);
    return CharactersOf(text);
}
