#pragma once

#include <functional>

namespace velka {

class SslByteVector;

// Where the issuer search of certificate verification finds the authorities
// the user trusts (the security store's authority certificates). Without a
// source the search finds nothing: a chain whose root is not given then
// ends at a missing issuer.
class AuthoritySource {
public:
    virtual ~AuthoritySource() = default;
    // Hands the DER of each authority whose subject name has the given DER to
    // visit, in the source's order, until visit answers true. False when the
    // authorities cannot be made available.
    virtual bool ForEachAuthorityBySubject(const SslByteVector& subject,
                                           const std::function<bool(const SslByteVector&)>& visit) = 0;
};

// The source the issuer search uses (not owned; null: none).
void SetAuthoritySource(AuthoritySource* source);
[[nodiscard]] AuthoritySource* GetAuthoritySource();

}  // namespace velka
