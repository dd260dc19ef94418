#pragma once

#include <cstdint>

#include "core/heap_object.h"
#include "core/text/uni_string.h"
#include "security/objects/ssl_record_list.h"

namespace velka {

class CipherSuite;
class HostRecord;

// What a handshake negotiated with a server: the certificate chains of both
// sides, the suite, the security level and its description, and whether an
// empty client certificate may be (and was) sent. The session cache keeps
// sessions per server port for resumption.
class SslSession : public HeapObject {
public:
    SslSession() = default;
    SslSession(const SslSession&) = delete;
    SslSession& operator=(const SslSession&) = delete;

    HostRecord* server = nullptr;
    std::uint16_t port = 0;
    SslVector24List server_chain;
    SslVector24List client_chain;
    // An empty client certificate was sent under TLS with this session.
    bool empty_certificate_mark = false;
    // An empty client certificate may be sent under TLS.
    bool empty_certificate_permission = true;
    // The suite in use (not owned here).
    CipherSuite* suite = nullptr;
    int security_level = 10;
    UniString description;
};

// Whether the user accepted the certificate (DER) for the host after a
// warning. No acceptance is recorded yet: false.
[[nodiscard]] bool IsAcceptedServerCertificate(HostRecord* host, const SslByteVector& der);

}  // namespace velka
