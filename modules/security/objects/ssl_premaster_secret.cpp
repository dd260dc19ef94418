/*
 * Builds the premaster secret and handles the list of compression methods, whose count byte limits
 * it to 255 entries.
 */
#include "security/objects/ssl_premaster_secret.h"

#include <algorithm>

#include "security/objects/ssl_fields.h"
#include "security/protocol/ssl_protocol_version.h"
#include "security/random/random_seed.h"

namespace velka {

// The base only stores the address of bytes_, which is initialized after it; the body then fills
// the array.
SslPremasterSecret::SslPremasterSecret(const SslProtocolVersion& version) : SslLoadableRecord(kSize, bytes_) {
    bytes_[0] = version.Major();
    bytes_[1] = version.Minor();
    FillPremasterRandom(bytes_);
}

SslPremasterSecret::~SslPremasterSecret() {
    WipeBytes(bytes_, sizeof bytes_);
}

unsigned char* SslCompressionList::WriteTo(unsigned char* output) const {
    output = WriteUint8(output, count_);
    for (std::uint32_t i = 0; i < count_; ++i) output = WriteUint8(output, static_cast<std::uint32_t>(methods_[i]) & 0xFF);
    return output;
}

void SslCompressionList::Add(int method) {
    // A 256th method is dropped silently, as the count would no longer fit its single byte.
    if (count_ < kMaxMethods) methods_[count_++] = method;
}

bool SslCompressionList::Contains(int method) const {
    return std::find(methods_, methods_ + count_, method) != methods_ + count_;
}

int SslCompressionList::GetAt(std::uint32_t index) const {
    return index < count_ ? methods_[index] : -1;
}

void SslCompressionList::CopyFrom(const SslCompressionList& other) {
    count_ = other.count_;
    // Entries past count_ may stay from before; the other methods stop at count_.
    std::copy(other.methods_, other.methods_ + other.count_, methods_);
}

}  // namespace velka
