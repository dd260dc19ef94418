#include "url/auth/auth_element.h"

namespace velka {

namespace {

// The ids of the elements made in this run; a 32-bit count does not wrap in
// the life of a program.
std::uint32_t GlobalLastAuthElementId = 0;

}  // namespace

void DigestUse::Clear() {
    filled = false;
    h_a1.Wipe();
    nonce.Wipe();
    client_nonce.Wipe();
    uri.Empty();
    nonce_count = 0;
}

AuthElement::AuthElement() : id_(++GlobalLastAuthElementId) {}

AuthElement::~AuthElement() {
    Unlink();
}

}  // namespace velka
