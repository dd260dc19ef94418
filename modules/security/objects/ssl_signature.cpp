#include "security/objects/ssl_signature.h"

namespace velka {

void SslSignature::ClearError() {
    SslMessageBody::ClearError();
    signature_.ClearError();
}

std::uint32_t SslSignature::GetLength() const {
    return HasVector() ? signature_.GetLength() : 0;
}

const unsigned char* SslSignature::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    return HasVector() ? signature_.ReadFrom(input, remaining) : input;
}

unsigned char* SslSignature::WriteTo(unsigned char* output) const {
    return HasVector() ? signature_.WriteTo(output) : output;
}

bool SslSignature::IsValid(SslAlert* alert) const {
    return SslMessageBody::IsValid(alert) && IsComplete() && signature_.IsValid(alert);
}

}  // namespace velka
