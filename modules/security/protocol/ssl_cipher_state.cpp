/*
 * Keeps the parts that protect one direction and ties their lifetime and error reporting to it: a
 * part set here gets the state as its parent, and the part it replaces is deleted.
 */
#include "security/protocol/ssl_cipher_state.h"

#include "security/objects/ssl_public_key.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl_mac.h"

namespace velka {

SslCipherState::SslCipherState() {
    md5_.SetParent(this);
    sha1_.SetParent(this);
    pass_through_.SetParent(this);
}

SslCipherState::~SslCipherState() {
    delete cipher_;
    delete mac_;
    delete key_object_;
}

void SslCipherState::ClearError() {
    SslErrorStatus::ClearError();
    if (cipher_) cipher_->ClearError();
    if (mac_) mac_->ClearError();
    if (key_object_) key_object_->ClearError();
    md5_.ClearError();
    sha1_.ClearError();
    pass_through_.ClearError();
}

void SslCipherState::SetCipher(SslCipher* cipher) {
    // Setting the cipher already held must change nothing; without this test it would be deleted
    // and then kept as a dangling pointer.
    if (cipher == cipher_) return;
    delete cipher_;
    cipher_ = cipher;
    if (cipher_) cipher_->SetParent(this);
}

void SslCipherState::SetMac(SslMac* mac) {
    if (mac == mac_) return;
    delete mac_;
    mac_ = mac;
    if (mac_) mac_->SetParent(this);
}

void SslCipherState::SetKeyObject(SslPublicKey* key) {
    if (key == key_object_) return;
    delete key_object_;
    key_object_ = key;
    if (key_object_) key_object_->SetParent(this);
}

SslPublicKey* SslCipherState::TakeKeyObject() {
    SslPublicKey* key = key_object_;
    key_object_ = nullptr;
    // The key can outlive this state, so it must not go on reporting errors to it.
    if (key) key->SetParent(nullptr);
    return key;
}

SslCipher& SslCipherState::Cipher() {
    if (cipher_) return *cipher_;
    return pass_through_;
}

SslSymmetricCipher* SslCipherState::SymmetricCipher() const {
    return dynamic_cast<SslSymmetricCipher*>(cipher_);
}

}  // namespace velka
