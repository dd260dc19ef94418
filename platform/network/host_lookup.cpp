/*
 * Looks up the IPv4 addresses of a host name and reduces the result to a resolver status.
 * RunLookup repeats Attempt while the failure is temporary, and Attempt copies the addresses into
 * the caller's LookupWork. Lookups go through getaddrinfo or a replacement held in an atomic,
 * which may be changed while another thread is looking up.
 */
#include "platform/network/host_lookup.h"

#include <strings.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/network/host_resolver.h"
#include "platform/network/winsock_errors.h"

namespace velka {

namespace {

constexpr int kLookupAttempts = 3;

std::atomic<AddressLookupFunction> GlobalLookupFunction{nullptr};

int Lookup(const char* name, const addrinfo* hints, addrinfo** results) {
    // Loaded once, so the pointer tested is also the one called.
    AddressLookupFunction function = GlobalLookupFunction.load();
    return function ? function(name, nullptr, hints, results) : getaddrinfo(name, nullptr, hints, results);
}

// RFC 6761 6.4: names under "invalid." never exist, and lookup libraries
// answer so at once instead of asking a name server.
bool IsInvalidName(const std::string& name) {
    static constexpr char kSuffix[] = ".invalid";
    constexpr std::size_t kSuffixLength = sizeof(kSuffix) - 1;
    std::size_t length = name.size();
    if (length && name[length - 1] == '.') --length;  // fully qualified
    // The bare name is compared without the dot. For "a.invalid." the length drops from 10 to 9
    // and the last 8 characters match; "notinvalid" fails because the suffix includes the dot.
    if (length == kSuffixLength - 1) return strncasecmp(name.c_str(), kSuffix + 1, length) == 0;
    return length > kSuffixLength && strncasecmp(name.c_str() + length - kSuffixLength, kSuffix, kSuffixLength) == 0;
}

// One attempt: the Winsock error, 0 with the results copied into the work.
int Attempt(LookupWork& work) {
    if (IsInvalidName(work.name)) return WSAHOST_NOT_FOUND;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* results = nullptr;
    int status = Lookup(work.name.c_str(), &hints, &results);
    // For a system error getaddrinfo leaves the reason in errno, so it is read before any other
    // call can change it.
    if (status != 0) return WinsockErrorFromLookup(status, errno);
    if (!results) return WSANO_DATA;
    work.count = 0;
    // More addresses than holders: the first ones are kept.
    for (addrinfo* result = results; result && work.count < work.capacity; result = result->ai_next) {
        // An oversized entry is skipped without using up a place.
        if (result->ai_addrlen > sizeof(sockaddr_storage)) continue;
        std::memcpy(&work.addresses[work.count], result->ai_addr, result->ai_addrlen);
        work.lengths[work.count] = result->ai_addrlen;
        ++work.count;
    }
    freeaddrinfo(results);
    return 0;
}

}  // namespace

void SetAddressLookupFunction(AddressLookupFunction function) {
    GlobalLookupFunction = function;
}

bool IsImmediateName(const char* name) {
    if (!name || !*name) return false;
    if (strcasecmp(name, "localhost") == 0) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* results = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &results) != 0) return false;
    freeaddrinfo(results);
    return true;
}

LookupOutcome RunLookup(LookupWork& work) {
    work.count = 0;
    if (work.name.empty()) return {-3, kResolveNoSuchHost};
    // Starting with the temporary error lets the first attempt run. Two temporary failures
    // followed by a success make three attempts, with no pause between them; another error ends
    // the loop at once.
    int error = WSATRY_AGAIN;
    for (int attempt = 0; attempt < kLookupAttempts && error == WSATRY_AGAIN; ++attempt) error = Attempt(work);
    switch (error) {
        case 0:
            return {0, kResolveOk};
        // A failure that is still temporary after the last attempt is reported as an unknown host.
        case WSATRY_AGAIN:
        case WSAHOST_NOT_FOUND:
        case WSANO_DATA:
        case WSASERVICE_NOT_FOUND:
            return {-1, kResolveNoSuchHost};
        default:
            return {-1, kResolveFailed};
    }
}

}  // namespace velka
