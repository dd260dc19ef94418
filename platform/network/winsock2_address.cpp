/*
 * Holds one endpoint as raw system address bytes plus a length, and converts it to and from text.
 * The port lives in two places: port_ is what SetPort, GetPort, Assign and Equals use, while the
 * port inside the structure is what FromString writes and ToString prints. GetSockaddrWithPort
 * overwrites the structure's port with port_ in a copy. Assign and the comparisons cast the other
 * address, which must be a Winsock2Address too.
 */
#include "platform/network/winsock2_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/text/uni_string.h"

namespace velka {

namespace {

constexpr int kMaxAddressText = 1023;

const sockaddr_in& AsIpv4(const sockaddr_storage& storage) {
    return reinterpret_cast<const sockaddr_in&>(storage);
}

// The 16-byte address of a family other than IPv4 (IPv6: sin6_addr).
const unsigned char* WideAddressBytes(const sockaddr_storage& storage) {
    return reinterpret_cast<const sockaddr_in6&>(storage).sin6_addr.s6_addr;
}

}  // namespace

Winsock2Address::Winsock2Address() {
    Clear();
}

void Winsock2Address::Clear() {
    std::memset(&storage_, 0, sizeof(storage_));
    storage_.ss_family = AF_INET;
    length_ = kStorageSize;
}

// Text parsing yields IPv4 only, so the length is that of sockaddr_in instead of the full 128
// bytes.
void Winsock2Address::ClearToIpv4() {
    Clear();
    length_ = sizeof(sockaddr_in);
}

void Winsock2Address::ToString(UniString& out) const {
    char host[INET6_ADDRSTRLEN] = "";
    unsigned port = 0;
    bool wide = storage_.ss_family == AF_INET6;
    bool written = false;
    if (storage_.ss_family == AF_INET) {
        written = inet_ntop(AF_INET, &AsIpv4(storage_).sin_addr, host, sizeof(host)) != nullptr;
        port = ntohs(AsIpv4(storage_).sin_port);
    } else if (wide) {
        const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(storage_);
        written = inet_ntop(AF_INET6, &ipv6.sin6_addr, host, sizeof(host)) != nullptr;
        port = ntohs(ipv6.sin6_port);
    }
    char text[kMaxAddressText + 1] = "";
    if (written) {
        // A port of 0 is left out. IPv6 text holds colons itself, so brackets set it apart from
        // the port: [host]:80 rather than host:80.
        if (port)
            std::snprintf(text, sizeof(text), wide ? "[%s]:%u" : "%s:%u", host, port);
        else
            std::snprintf(text, sizeof(text), "%s", host);
    }
    if (out.SetLatin1(text) < 0) (void)out.SetLatin1("");
}

void Winsock2Address::FromString(const char16_t* text) {
    ClearToIpv4();
    char narrow[kMaxAddressText + 1];
    int length = 0;
    for (; text && text[length]; ++length) {
        // Returning early leaves the cleared IPv4 address, for which IsValid is false; the same
        // holds for a bad port or host below.
        if (length == kMaxAddressText || text[length] > 0x7F) return;
        narrow[length] = static_cast<char>(text[length]);
    }
    narrow[length] = 0;
    unsigned long port = 0;
    if (char* colon = std::strchr(narrow, ':')) {
        *colon = 0;
        char* end = nullptr;
        port = std::strtoul(colon + 1, &end, 10);
        // Rejects a colon without digits, trailing characters as in "80x", and numbers above
        // 65535, which would not fit the 16-bit field.
        if (end == colon + 1 || *end || port > 0xFFFF) return;
    }
    sockaddr_in parsed{};
    if (inet_pton(AF_INET, narrow, &parsed.sin_addr) != 1) return;
    parsed.sin_family = AF_INET;
    parsed.sin_port = htons(static_cast<std::uint16_t>(port));
    std::memcpy(&storage_, &parsed, sizeof(parsed));
}

bool Winsock2Address::IsValid() const {
    if (storage_.ss_family == AF_INET) return AsIpv4(storage_).sin_addr.s_addr != 0;
    const unsigned char* bytes = WideAddressBytes(storage_);
    for (int i = 0; i < 16; ++i)
        if (bytes[i]) return true;
    return false;
}

void Winsock2Address::Assign(const SocketAddress& other) {
    const auto& source = static_cast<const Winsock2Address&>(other);
    storage_ = source.storage_;
    length_ = source.length_;
    port_ = other.GetPort();
}

bool Winsock2Address::Equals(const SocketAddress& other) const {
    return SameHost(other) && port_ == other.GetPort();
}

bool Winsock2Address::SameHost(const SocketAddress& other) const {
    const auto& that = static_cast<const Winsock2Address&>(other);
    // The lengths take part in the comparison, and the family test makes any pair other than IPv4
    // unequal.
    return length_ == that.length_ && storage_.ss_family == that.storage_.ss_family &&
           storage_.ss_family == AF_INET && AsIpv4(storage_).sin_addr.s_addr == AsIpv4(that.storage_).sin_addr.s_addr;
}

void Winsock2Address::SetSockaddr(const sockaddr* address, socklen_t length) {
    if (!address || length > static_cast<socklen_t>(kStorageSize)) return;
    // Clearing first keeps bytes of a longer earlier address from surviving behind a shorter new
    // one. port_ stays as it was, so callers set it with SetPort.
    std::memset(&storage_, 0, sizeof(storage_));
    std::memcpy(&storage_, address, length);
    length_ = length;
}

void Winsock2Address::GetSockaddrWithPort(sockaddr_storage& out) const {
    out = storage_;
    if (storage_.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in&>(out).sin_port = htons(port_);
    else if (storage_.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6&>(out).sin6_port = htons(port_);
}

}  // namespace velka
