/*
 * Ties credentials to the aliases that stand for them. A credential owns its aliases through link
 * objects in its list, while each alias points back at its target and forwards calls to it. Either
 * side may be destroyed first, so each teardown path cuts the pointer that would lead back into
 * the other.
 */
#include "url/auth/auth_credential.h"

#include "core/status.h"
#include "url/auth/auth_element.h"

namespace velka {

namespace {

// The link by which a credential owns one of its aliases.
class AuthAliasLink : public ListLink, public UrlAllocated {
public:
    explicit AuthAliasLink(AuthCredentialAlias* alias) : alias(alias) {}
    // The alias must forget its target before it is deleted; otherwise its destructor would call
    // RemoveAlias, which would find and delete this same link again.
    ~AuthAliasLink() override {
        if (alias) {
            alias->ForgetTarget();
            delete alias;
        }
    }
    AuthAliasLink(const AuthAliasLink&) = delete;
    AuthAliasLink& operator=(const AuthAliasLink&) = delete;

    AuthCredentialAlias* alias;
};

AuthAliasLink* FindLink(const ListHead& aliases, const AuthCredentialAlias* alias) {
    for (ListLink* link = aliases.First(); link; link = link->Next())
        if (static_cast<AuthAliasLink*>(link)->alias == alias) return static_cast<AuthAliasLink*>(link);
    return nullptr;
}

}  // namespace

AuthCredential::~AuthCredential() {
    aliases_.DeleteAll();
}

// The realm is set first, so a failure on the user name leaves the new realm in place.
int AuthCredential::SetNames(const char* realm, const char* user_name) {
    if (realm_.SetText(realm) != kStatusOk || user_name_.SetText(user_name) != kStatusOk) return kStatusOutOfMemory;
    return kStatusOk;
}

// Duplicates are refused because two links to one alias would delete it twice.
int AuthCredential::AddAlias(AuthCredentialAlias* alias) {
    if (!alias || FindLink(aliases_, alias)) return kStatusFailed;
    auto* link = NewOrNull<AuthAliasLink>(alias);
    if (!link) return kStatusOutOfMemory;
    link->AppendTo(&aliases_);
    return kStatusOk;
}

void AuthCredential::RemoveAlias(AuthCredentialAlias* alias) {
    AuthAliasLink* link = FindLink(aliases_, alias);
    if (!link) return;
    // Clearing the pointer keeps the link's destructor from deleting the alias, which may be in
    // its own destructor already.
    link->alias = nullptr;
    link->Unlink();
    delete link;
}

AuthCredentialAlias::AuthCredentialAlias(AuthCredential* target) {
    if (target && target->AddAlias(this) == kStatusOk) target_ = target;
}

AuthCredentialAlias::~AuthCredentialAlias() {
    if (target_) target_->RemoveAlias(this);
}

// A target that answers 0 is itself the credential, so its own id is used: alias 7 of credential 3
// gives 3.
std::uint32_t AuthCredentialAlias::GetTargetId() const {
    if (!target_) return 0;
    const std::uint32_t id = target_->GetTargetId();
    return id ? id : target_->Id();
}

int AuthCredentialAlias::GetAuthorizationFor(ByteString& value, const AuthorizationInput& input) {
    if (!target_) {
        value.Empty();
        return kStatusOk;
    }
    return target_->GetAuthorizationFor(value, input);
}

int AuthCredentialAlias::SetSecret(const char* password) {
    return target_ ? target_->SetSecret(password) : kStatusOk;
}

int AuthCredentialAlias::ProcessAuthenticationInfo(const HeaderParameterList& header) {
    return target_ ? target_->ProcessAuthenticationInfo(header) : kStatusOk;
}

// Unlike the calls above, this fails without a target, as no credential is there to take the
// challenge.
int AuthCredentialAlias::TakeChallenge(const HeaderParameterList& challenge) {
    return target_ ? target_->TakeChallenge(challenge) : kStatusFailed;
}

}  // namespace velka
