#pragma once

#include <cstdint>

#include "security/objects/ssl_loadable_record.h"

namespace velka {

// Base of the record lists and of the handshake message bodies.
class SslMessageBody : public SslLoadableRecord {
public:
    // Valid when the body holds no error and no read is pending.
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;
    // The handshake header tells the body the length it declares; the base
    // ignores it.
    virtual void SetDeclaredLength(std::uint32_t /*length*/) {}
};

}  // namespace velka
