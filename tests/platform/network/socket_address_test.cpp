/*
 * Checks Winsock2Address on its own, without the platform fixture or a message loop: reading and
 * writing text, comparing host and port, assigning, and taking over system structures. Family,
 * length and validity are checked beside the text, because text that cannot be read still leaves a
 * proper IPv4 structure behind.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "address_text.h"
#include "core/text/uni_string.h"
#include "platform/network/winsock2_address.h"

namespace {

using velka::Winsock2Address;

TEST(SocketAddress, StartsAsAnEmptyIpv4Structure) {
    Winsock2Address address;
    EXPECT_EQ(address.GetFamily(), AF_INET);
    // A new address reports the full 128 bytes of its storage; FromString brings that down to the
    // size of sockaddr_in.
    EXPECT_EQ(address.GetSockaddrLength(), 128u);
    EXPECT_FALSE(address.IsValid());
    EXPECT_EQ(address.GetPort(), 0);
}

TEST(SocketAddress, ReadsAndWritesDottedText) {
    struct Case {
        const char16_t* text;
        bool valid;
        const char16_t* written;
    } cases[] = {
        {u"127.0.0.1", true, u"127.0.0.1"},
        {u"10.1.2.3:8080", true, u"10.1.2.3:8080"},
        {u"255.255.255.255", true, u"255.255.255.255"},
        {u"0.0.0.0", false, u"0.0.0.0"},
        {u"not an address", false, u"0.0.0.0"},
        {u"1.2.3", false, u"0.0.0.0"},
        {u"1.2.3.4:99999", false, u"0.0.0.0"},
        {u"1.2.3.4:", false, u"0.0.0.0"},
        {u"\u00e91.2.3.4", false, u"0.0.0.0"},
        {u"", false, u"0.0.0.0"},
    };
    for (const Case& c : cases) {
        Winsock2Address address;
        address.FromString(c.text);
        EXPECT_EQ(address.IsValid(), c.valid) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(AddressText(address), c.written);
        // Whatever the text, the structure is IPv4 of 16 bytes afterwards.
        EXPECT_EQ(address.GetFamily(), AF_INET);
        EXPECT_EQ(address.GetSockaddrLength(), sizeof(sockaddr_in));
    }
}

TEST(SocketAddress, SameHostIgnoresThePortButEqualsDoesNot) {
    Winsock2Address a, b;
    a.FromString(u"192.0.2.7");
    b.FromString(u"192.0.2.7");
    a.SetPort(80);
    b.SetPort(443);
    EXPECT_TRUE(a.SameHost(b));
    EXPECT_FALSE(a.Equals(b));
    b.SetPort(80);
    EXPECT_TRUE(a.Equals(b));
    b.FromString(u"192.0.2.8");
    // Both ports are 80 again, so only the host differs.
    b.SetPort(80);
    EXPECT_FALSE(a.SameHost(b));
}

TEST(SocketAddress, AssignCopiesTheHostAndThePort) {
    Winsock2Address source, copy;
    source.FromString(u"198.51.100.1");
    source.SetPort(21);
    copy.Assign(source);
    EXPECT_TRUE(copy.Equals(source));
    EXPECT_EQ(copy.GetPort(), 21);
    EXPECT_EQ(AddressText(copy), u"198.51.100.1");
}

TEST(SocketAddress, TakesSystemAddressesOfAtMost128Bytes) {
    sockaddr_in6 ipv6{};
    ipv6.sin6_family = AF_INET6;
    ASSERT_EQ(inet_pton(AF_INET6, "::1", &ipv6.sin6_addr), 1);
    ipv6.sin6_port = htons(8443);
    Winsock2Address a, b;
    a.SetSockaddr(reinterpret_cast<sockaddr*>(&ipv6), sizeof(ipv6));
    b.SetSockaddr(reinterpret_cast<sockaddr*>(&ipv6), sizeof(ipv6));
    EXPECT_EQ(a.GetFamily(), AF_INET6);
    EXPECT_TRUE(a.IsValid());
    // The brackets keep the colons of the IPv6 address apart from the one before the port.
    EXPECT_EQ(AddressText(a), u"[::1]:8443");
    // Only IPv4 addresses ever count as the same host.
    EXPECT_FALSE(a.SameHost(b));

    // Two of these make 256 bytes, over the limit, so the call must leave the address as
    // constructed. Had the zeros been copied, the family would read 0 instead of AF_INET.
    sockaddr_storage large[2] = {};
    Winsock2Address c;
    c.SetSockaddr(reinterpret_cast<sockaddr*>(large), sizeof(large));
    EXPECT_EQ(c.GetSockaddrLength(), 128u);
    EXPECT_EQ(c.GetFamily(), AF_INET);

    sockaddr_in6 zero{};
    zero.sin6_family = AF_INET6;
    c.SetSockaddr(reinterpret_cast<sockaddr*>(&zero), sizeof(zero));
    // The all-zero IPv6 address is not valid either, like 0.0.0.0.
    EXPECT_FALSE(c.IsValid());
}

}  // namespace
