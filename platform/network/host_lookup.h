#pragma once

#include <netdb.h>
#include <sys/socket.h>

#include <string>

namespace velka {

// One lookup's name and results, kept apart from the request that asked for
// it so that a worker thread never touches the request: a worker that is
// given up on and detached can then never write into freed memory.
struct LookupWork {
    static constexpr int kMaxAddresses = 24;

    std::string name;
    // How many addresses may be kept (the request's free address holders).
    int capacity = kMaxAddresses;
    int count = 0;
    sockaddr_storage addresses[kMaxAddresses];
    socklen_t lengths[kMaxAddresses];
};

struct LookupOutcome {
    int status;  // 0, -3 for an empty name, -1 for any other failure
    int code;    // the result code for the listener
};

// Looks the name up (IPv4), trying again while the system says "try again",
// at most three attempts. Blocking: runs on a worker thread, or on the caller's
// thread for names that need no lookup service and for synchronous lookups.
LookupOutcome RunLookup(LookupWork& work);

// True for "localhost" and numeric addresses: their answer needs no name
// service and is given at once.
bool IsImmediateName(const char* name);

// The system's lookup function; tests replace it (null: getaddrinfo).
using AddressLookupFunction = int (*)(const char* name, const char* service, const addrinfo* hints,
                                      addrinfo** results);
void SetAddressLookupFunction(AddressLookupFunction function);

}  // namespace velka
