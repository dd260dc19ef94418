/*
 * Keeps the session's suite reference balanced from binding through to destruction.
 */
#include "security/protocol/ssl_session.h"

#include "security/setup/cipher_suite.h"

namespace velka {

SslSession::~SslSession() {
    BindSuite(nullptr);
    Unlink();
}

void SslSession::BindSuite(CipherSuite* bound) {
    // Rebinding the same suite leaves its count unchanged.
    if (bound == suite) return;
    if (bound) bound->AddReference();
    if (suite) suite->Release();
    suite = bound;
}

}  // namespace velka
