/*
 * Reads and writes the bodies of SSL 2.0 handshake messages, in which the fixed fields and all
 * lengths come first and the bare vectors follow in the same order. Each body is the error parent
 * of its vectors, so an error in a part reaches the whole. The SERVER-HELLO is parsed by a
 * resumable state machine that may get its input in pieces, and its cipher kinds are decoded once
 * all bytes are in. GetLength gives the room that WriteTo needs, so the two must change together.
 */
#include "security/objects/ssl2_bodies.h"

#include <algorithm>

#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"

namespace velka {

namespace {

// Read steps of the SERVER-HELLO: each field k also uses k + 1.
constexpr int kReadHit = 1;
constexpr int kReadCertificateType = 3;
constexpr int kReadVersion = 5;
constexpr int kReadCertificateLength = 7;
constexpr int kReadSpecsLength = 9;
constexpr int kReadConnectionIdLength = 11;
// From here on a step is a single number, because a vector keeps track of its own progress.
constexpr int kReadCertificate = 13;
constexpr int kReadSpecs = 14;
constexpr int kReadConnectionId = 15;
constexpr std::uint32_t kKindSize = 3;

// The vectors of the SSL 2.0 bodies carry no prefix: their lengths stand
// together ahead of them.
void Unprefixed(SslByteVector& vector, SslErrorStatus* parent) {
    vector.SetNoPrefix(true);
    vector.SetParent(parent);
}

// Reads the vector to its expected length; true once it is whole.
bool ReadVectorField(SslByteVector& vector, const unsigned char*& input, std::uint32_t& remaining) {
    input = vector.ReadFrom(input, remaining);
    // An incomplete vector is no error: the caller stays at its step and goes on with the next
    // input.
    return !vector.IsRaised() && vector.IsComplete();
}

}  // namespace

int ReadSsl2CertificateType(std::uint32_t byte) {
    // Values 0 and 2 are kept and everything else becomes 1, so a byte of 7 reads as 1.
    return byte == 0 || byte == 2 ? static_cast<int>(byte) : 1;
}

bool IsSsl2CertificateType(int type, SslAlert* alert) {
    if (type >= 0 && type <= 2) return true;
    if (alert) alert->Set(kSslClassFatal, kSslIllegalParameter);
    return false;
}

const unsigned char* Ssl2SentBody::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    // The bytes are skipped, not stored. With 10 unread and 4 at hand, 4 are taken and 6 stay for
    // the next call; bytes beyond the body are left in the input.
    const std::uint32_t taken = std::min(unread_, remaining);
    unread_ -= taken;
    remaining -= taken;
    return input + taken;
}

Ssl2ClientHello::Ssl2ClientHello() {
    cipher_specs.SetParent(this);
    Unprefixed(session_id, this);
    Unprefixed(challenge, this);
}

void Ssl2ClientHello::ClearError() {
    // The parts hold errors of their own, so clearing the base alone would leave theirs standing.
    SslMessageBody::ClearError();
    cipher_specs.ClearError();
    session_id.ClearError();
    challenge.ClearError();
}

void Ssl2ClientHello::SetVersion(const SslProtocolVersion& version) {
    // Version 2.0 is kept as the plain number 2, later ones as their full number;
    // Ssl2ServerHello::GetVersion splits the same two forms.
    version_ = version.Major() > 2 ? static_cast<std::uint32_t>(version.Number()) : version.Major();
}

std::uint32_t Ssl2ClientHello::GetLength() const {
    // The 8 is four 16-bit fields: the version and three lengths. With 6 bytes of specs, no
    // session id and a 16-byte challenge the body takes 30.
    return 8 + cipher_specs.GetElementsLength() + session_id.Length() + challenge.Length();
}

unsigned char* Ssl2ClientHello::WriteTo(unsigned char* output) const {
    output = WriteUint16(output, version_);
    output = WriteUint16(output, cipher_specs.GetElementsLength());
    output = WriteUint16(output, session_id.Length());
    output = WriteUint16(output, challenge.Length());
    output = cipher_specs.WriteElements(output);
    output = session_id.WriteTo(output);
    return challenge.WriteTo(output);
}

Ssl2ClientMasterKey::Ssl2ClientMasterKey() {
    cipher_kind.SetParent(this);
    Unprefixed(clear_key, this);
    Unprefixed(encrypted_key, this);
    Unprefixed(key_argument, this);
    encrypted_key.SetWipe(true);
}

void Ssl2ClientMasterKey::ClearError() {
    SslMessageBody::ClearError();
    clear_key.ClearError();
    encrypted_key.ClearError();
    key_argument.ClearError();
}

std::uint32_t Ssl2ClientMasterKey::GetLength() const {
    // The cipher kind takes 3 bytes and the three lengths 6. Keys of 11 and 128 bytes with an
    // argument of 8 make 156.
    return kKindSize + 6 + clear_key.Length() + encrypted_key.Length() + key_argument.Length();
}

unsigned char* Ssl2ClientMasterKey::WriteTo(unsigned char* output) const {
    output = cipher_kind.WriteTo(output);
    output = WriteUint16(output, clear_key.Length());
    output = WriteUint16(output, encrypted_key.Length());
    output = WriteUint16(output, key_argument.Length());
    output = clear_key.WriteTo(output);
    output = encrypted_key.WriteTo(output);
    return key_argument.WriteTo(output);
}

Ssl2ClientCertificate::Ssl2ClientCertificate() {
    Unprefixed(certificate, this);
    Unprefixed(response, this);
}

void Ssl2ClientCertificate::ClearError() {
    SslMessageBody::ClearError();
    certificate.ClearError();
    response.ClearError();
}

std::uint32_t Ssl2ClientCertificate::GetLength() const {
    // One type byte and two 16-bit lengths make the 5.
    return 5 + certificate.Length() + response.Length();
}

unsigned char* Ssl2ClientCertificate::WriteTo(unsigned char* output) const {
    output = WriteUint8(output, static_cast<std::uint32_t>(certificate_type));
    output = WriteUint16(output, certificate.Length());
    output = WriteUint16(output, response.Length());
    output = certificate.WriteTo(output);
    return response.WriteTo(output);
}

Ssl2ServerHello::Ssl2ServerHello() {
    Unprefixed(certificate, this);
    cipher_specs.SetParent(this);
    Unprefixed(connection_id, this);
    // The raw specs are gathered here, since a kind may be split between two inputs.
    Unprefixed(specs_bytes_, this);
}

void Ssl2ServerHello::ClearError() {
    SslMessageBody::ClearError();
    certificate.ClearError();
    cipher_specs.ClearError();
    connection_id.ClearError();
    specs_bytes_.ClearError();
}

SslProtocolVersion Ssl2ServerHello::GetVersion() const {
    // A number below 3 is a major version alone, so 2 gives 2.0; 0x0301 is split into 3 and 1.
    if (version_ < 3) return SslProtocolVersion(static_cast<unsigned char>(version_), 0);
    return SslProtocolVersion(static_cast<unsigned char>(version_ >> 8), static_cast<unsigned char>(version_));
}

std::uint32_t Ssl2ServerHello::GetLength() const {
    // Two single bytes and four 16-bit fields make the 10.
    return 10 + certificate.Length() + cipher_specs.GetElementsLength() + connection_id.Length();
}

const unsigned char* Ssl2ServerHello::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    // State 0 means that no message is in progress; both the end of a message and an error return
    // to it.
    if (read_state_ == 0) read_state_ = kReadHit;
    input = ReadUint8Field(input, remaining, hit_, read_state_, kReadHit);
    std::uint32_t type = 0;
    // The guard keeps a call that resumes at the version from entering: its fresh type of 0 would
    // overwrite the certificate type already read.
    if (read_state_ == kReadCertificateType || read_state_ == kReadCertificateType + 1) {
        input = ReadUint8Field(input, remaining, type, read_state_, kReadCertificateType);
        if (read_state_ == kReadVersion) certificate_type_ = ReadSsl2CertificateType(type);
    }
    input = ReadUint16Field(input, remaining, version_, read_state_, kReadVersion, scratch_);
    input = ReadUint16Field(input, remaining, certificate_length_, read_state_, kReadCertificateLength, scratch_);
    input = ReadUint16Field(input, remaining, specs_length_, read_state_, kReadSpecsLength, scratch_);
    if (read_state_ == kReadConnectionIdLength || read_state_ == kReadConnectionIdLength + 1) {
        input = ReadUint16Field(input, remaining, connection_id_length_, read_state_, kReadConnectionIdLength,
                                scratch_);
        // Reached once per message, as the last length completes. Setting the lengths again on a
        // later call would disturb a vector that is partly read.
        if (read_state_ == kReadCertificate) {
            certificate.ExpectLength(certificate_length_);
            specs_bytes_.ExpectLength(specs_length_);
            connection_id.ExpectLength(connection_id_length_);
        }
    }
    if (IsRaised()) {
        read_state_ = 0;
        return input;
    }
    // These are separate tests, not alternatives, so one call can run through all three vectors
    // when the input suffices.
    if (read_state_ == kReadCertificate && ReadVectorField(certificate, input, remaining)) read_state_ = kReadSpecs;
    if (read_state_ == kReadSpecs && ReadVectorField(specs_bytes_, input, remaining)) read_state_ = kReadConnectionId;
    if (read_state_ == kReadConnectionId && ReadVectorField(connection_id, input, remaining)) {
        read_state_ = 0;
        // A kind has 3 bytes: a length of 6 gives two kinds, while 7 leaves a remainder of 1 and
        // is refused.
        if (specs_bytes_.Length() % kKindSize != 0) {
            Raise(kSslClassFatal, kSslIllegalParameter);
            return input;
        }
        const std::uint32_t count = specs_bytes_.Length() / kKindSize;
        cipher_specs.SetCount(count);
        // The bound is the count the list really has, which keeps At within it. Kind 1 comes from
        // bytes 3 to 5.
        for (std::uint32_t i = 0; i < cipher_specs.Count(); ++i) {
            const unsigned char* kind = specs_bytes_.Data() + i * kKindSize;
            cipher_specs.At(i)->Set(kind[0], kind[1], kind[2]);
        }
        specs_bytes_.Resize(0);
    }
    // A vector that failed has raised its error on this body as its parent, and the message is
    // given up.
    if (IsRaised()) read_state_ = 0;
    return input;
}

unsigned char* Ssl2ServerHello::WriteTo(unsigned char* output) const {
    output = WriteUint8(output, hit_);
    output = WriteUint8(output, static_cast<std::uint32_t>(certificate_type_));
    output = WriteUint16(output, version_);
    // The lengths come from the vectors as they are now, not from the length fields kept by
    // ReadFrom.
    output = WriteUint16(output, certificate.Length());
    output = WriteUint16(output, cipher_specs.GetElementsLength());
    output = WriteUint16(output, connection_id.Length());
    output = certificate.WriteTo(output);
    output = cipher_specs.WriteElements(output);
    return connection_id.WriteTo(output);
}

bool Ssl2ServerHello::IsValid(SslAlert* alert) const {
    if (!SslMessageBody::IsValid(alert) || !IsSsl2CertificateType(certificate_type_, alert) ||
        !certificate.IsValid(alert) || !connection_id.IsValid(alert))
        return false;
    // Without a hit a certificate is required; with one, both certificate and specs must be empty.
    // A hit of 1 with two specs is therefore refused.
    const bool consistent = hit_ == 0 ? certificate.Length() > 0
                                      : certificate.Length() == 0 && cipher_specs.Count() == 0;
    // The connection id must be present in either case.
    if (connection_id.Length() > 0 && consistent) return true;
    if (alert) alert->Set(kSslClassFatal, kSslIllegalParameter);
    return false;
}

}  // namespace velka
