#pragma once

#include "security/objects/ssl_loadable_record.h"

namespace velka {

// A protocol version as it stands on the wire: the major byte, then the
// minor byte (2.0 for SSL 2.0, 3.0 for SSL 3.0, 3.1 for TLS 1.0). A new one
// holds 3.1.
class SslProtocolVersion : public SslLoadableRecord {
public:
    SslProtocolVersion() : SslProtocolVersion(3, 1) {}
    SslProtocolVersion(unsigned char major, unsigned char minor) : SslLoadableRecord(2, bytes_) { Set(major, minor); }
    SslProtocolVersion(const SslProtocolVersion& other) : SslProtocolVersion(other.Major(), other.Minor()) {}
    SslProtocolVersion& operator=(const SslProtocolVersion& other) {
        Set(other.Major(), other.Minor());
        return *this;
    }

    void Set(unsigned char major, unsigned char minor) {
        bytes_[0] = major;
        bytes_[1] = minor;
    }
    [[nodiscard]] unsigned char Major() const { return bytes_[0]; }
    [[nodiscard]] unsigned char Minor() const { return bytes_[1]; }
    // Major and minor as one number, for ordering (3.1 is 0x0301).
    [[nodiscard]] int Number() const { return (bytes_[0] << 8) | bytes_[1]; }

    friend bool operator==(const SslProtocolVersion& a, const SslProtocolVersion& b) {
        return a.Number() == b.Number();
    }

private:
    unsigned char bytes_[2] = {};
};

}  // namespace velka
