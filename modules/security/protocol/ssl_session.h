#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "core/heap_object.h"
#include "core/text/uni_string.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_fixed_records.h"
#include "security/objects/ssl_record_list.h"
#include "security/protocol/ssl_protocol_version.h"

namespace velka {

class CipherSuite;
class HostRecord;

// What a handshake negotiated with a server: the session id, suite, version
// and master secret a later connection may resume with, the certificate
// chains of both sides, the security level and its description, and
// whether an empty client certificate may be (and was) sent. The session
// cache files sessions per server port (SslPortInfo); connection states
// count their references, and a session that is neither resumable nor
// referenced is deleted.
class SslSession : public ListLink, public HeapObject {
public:
    SslSession() = default;
    ~SslSession() override;
    SslSession(const SslSession&) = delete;
    SslSession& operator=(const SslSession&) = delete;

    // Binds the suite (counted; null: none), releasing the previous one.
    void BindSuite(CipherSuite* bound);

    HostRecord* server = nullptr;
    std::uint16_t port = 0;
    SslVector8 session_id;
    SslCipherSuiteCode suite_code;
    // SSL 2.0: the cipher kind and the key argument (the IV) of the session.
    Ssl2CipherKind cipher_kind;
    SslVector16 key_argument;
    SslProtocolVersion version{0, 0};
    int compression = 0;
    SslVector24List server_chain;
    SslVector24List client_chain;
    SslSecretVector16 master_secret;
    // An empty client certificate was sent under TLS with this session.
    bool empty_certificate_mark = false;
    // An empty client certificate may be sent under TLS.
    bool empty_certificate_permission = true;
    bool resumable = true;
    // The handshake that made the session finished.
    bool complete = false;
    // The connection states that refer to the session.
    int references = 0;
    // The suite in use (counted through BindSuite).
    CipherSuite* suite = nullptr;
    int security_level = 10;
    UniString description;
};

}  // namespace velka
