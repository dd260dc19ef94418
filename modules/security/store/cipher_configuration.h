#pragma once

#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_record_list.h"

namespace velka {

// The suites a connection offers, shared by the store and the connections
// that took it at their start: the enabled SSL 3.0/TLS suites and SSL 2.0
// kinds in order of preference, the offered ones (the enabled ones that are
// available) and the compression methods (null compression alone).
class CipherConfiguration {
public:
    CipherConfiguration();
    CipherConfiguration(const CipherConfiguration&) = delete;
    CipherConfiguration& operator=(const CipherConfiguration&) = delete;

    void AddReference() { ++references_; }
    // The last reference deletes the configuration.
    void Release();

    SslCipherSuiteList enabled_suites;
    Ssl2CipherKindList enabled_kinds;
    SslCipherSuiteList offered_suites;
    Ssl2CipherKindList offered_kinds;
    SslVector8 compression_methods;

private:
    ~CipherConfiguration() = default;

    int references_ = 1;
};

}  // namespace velka
