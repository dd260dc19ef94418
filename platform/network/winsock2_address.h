#pragma once

#include <sys/socket.h>

#include "platform/network/socket_address.h"

namespace velka {

// A socket address over the system's generic 128-byte address structure:
// IPv4 at creation (family AF_INET, all else zero, length 128). The port is
// kept apart from the structure; the socket writes it into the structure
// when it connects or binds.
class Winsock2Address final : public SocketAddress {
public:
    static constexpr int kStorageSize = 128;

    Winsock2Address();

    void ToString(UniString& out) const override;
    void FromString(const char16_t* text) override;
    bool IsValid() const override;
    void SetPort(std::uint16_t port) override { port_ = port; }
    std::uint16_t GetPort() const override { return port_; }
    void Assign(const SocketAddress& other) override;
    bool Equals(const SocketAddress& other) const override;
    bool SameHost(const SocketAddress& other) const override;

    // Copies a system address of at most 128 bytes (a longer one is ignored).
    void SetSockaddr(const sockaddr* address, socklen_t length);
    const sockaddr* GetSockaddr() const { return reinterpret_cast<const sockaddr*>(&storage_); }
    socklen_t GetSockaddrLength() const { return length_; }
    int GetFamily() const { return storage_.ss_family; }
    // The structure with the port written into it, for connect and bind.
    void GetSockaddrWithPort(sockaddr_storage& out) const;

private:
    void Clear();
    void ClearToIpv4();

    sockaddr_storage storage_;
    socklen_t length_;
    std::uint16_t port_ = 0;
};

static_assert(sizeof(sockaddr_storage) == Winsock2Address::kStorageSize);

}  // namespace velka
