#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/text/byte_string.h"
#include "url/auth/auth_element.h"

namespace velka {

// A credential the user gave: realm, user name, port, URL type and kind,
// and the aliases that make it count for further paths (deleted with it).
// The secret and the header value belong to the scheme's own classes.
class AuthCredential : public AuthElement {
public:
    AuthCredential(std::uint16_t port, int type, int url_type) : type_(type), port_(port), url_type_(url_type) {}
    // Deletes the aliases, which leave their lists.
    ~AuthCredential() override;

    // Copies of the realm and user name (null: empty); 0 or -2.
    [[nodiscard]] int SetNames(const char* realm, const char* user_name);

    int GetUrlType() const override { return url_type_; }
    std::uint16_t GetPort() const override { return port_; }
    const char* GetRealm() const override { return realm_.Text(); }
    const char* GetUserName() const override { return user_name_.Text(); }
    int GetType() const override { return type_; }
    // 0; -1 for a null alias or one already registered; -2 when out of
    // memory.
    [[nodiscard]] int AddAlias(AuthCredentialAlias* alias) override;
    // Forgets the alias without deleting it.
    void RemoveAlias(AuthCredentialAlias* alias) override;

private:
    ListHead aliases_;
    int type_;
    std::uint16_t port_;
    int url_type_;
    ByteString realm_;
    ByteString user_name_;
};

// Stands for a credential at another place (a Digest protection space that
// covers paths on other hosts): every question goes to the target. An alias
// whose registration failed keeps no target and answers empty values.
class AuthCredentialAlias : public AuthElement {
public:
    explicit AuthCredentialAlias(AuthCredential* target);
    // Leaves its target first.
    ~AuthCredentialAlias() override;

    AuthCredential* Target() const { return target_; }
    // The target is being deleted.
    void ForgetTarget() { target_ = nullptr; }

    std::uint32_t GetTargetId() const override;
    int GetUrlType() const override { return target_ ? target_->GetUrlType() : kAuthUnknownUrlType; }
    std::uint16_t GetPort() const override { return target_ ? target_->GetPort() : 0; }
    const char* GetRealm() const override { return target_ ? target_->GetRealm() : nullptr; }
    const char* GetUserName() const override { return target_ ? target_->GetUserName() : nullptr; }
    int GetType() const override { return target_ ? target_->GetType() : kAuthNone; }
    [[nodiscard]] int GetAuthorizationFor(ByteString& value, const AuthorizationInput& input) override;
    [[nodiscard]] int SetSecret(const char* password) override;
    [[nodiscard]] int ProcessAuthenticationInfo(const HeaderParameterList& header) override;
    [[nodiscard]] int TakeChallenge(const HeaderParameterList& challenge) override;

private:
    AuthCredential* target_ = nullptr;
};

}  // namespace velka
