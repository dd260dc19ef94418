#pragma once

#include <cstdint>

#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_message_body.h"

namespace velka {

// A handshake body held as raw bytes (the hellos, Finished, the client key
// exchange): one embedded vector without prefix, whose length is the one the
// message header declares. The handshake code reads and fills the vector.
class SslOpaqueBody : public SslMessageBody {
public:
    // The vector's maximum length follows from its class; the derived class
    // owns it, drops its prefix and makes the body its parent.
    explicit SslOpaqueBody(SslByteVector& vector) : vector_(vector) {}

    void ClearError() override;
    [[nodiscard]] std::uint32_t GetLength() const override { return vector_.GetLength(); }
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override {
        return vector_.ReadFrom(input, remaining);
    }
    unsigned char* WriteTo(unsigned char* output) const override { return vector_.WriteTo(output); }
    [[nodiscard]] bool IsComplete() const override { return vector_.IsComplete(); }
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;
    // Above the vector's maximum: (511, 47).
    void SetDeclaredLength(std::uint32_t length) override { vector_.ExpectLength(length); }

    [[nodiscard]] SslByteVector& Bytes() { return vector_; }

private:
    SslByteVector& vector_;
};

// Opaque bodies over a vector of their own.
template <typename Vector>
class SslOpaqueBodyOf : public SslOpaqueBody {
public:
    SslOpaqueBodyOf() : SslOpaqueBody(vector_) {
        vector_.SetNoPrefix(true);
        vector_.SetParent(this);
    }

private:
    // Constructed before the base uses it: the base only keeps the reference.
    Vector vector_;
};

}  // namespace velka
