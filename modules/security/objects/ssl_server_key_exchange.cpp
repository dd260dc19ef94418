/*
 * Reads, writes and checks the body in which a server sends its key parameters and the signature
 * over them. The kinds must be set before reading, since they decide whether the parameters go
 * into a two-part RSA object or a raw byte vector and whether a signature follows. Params() hides
 * that choice from length, read and write. Once the body is read and SetVerification has supplied
 * key and digests, VerifySignature writes the parameters out again, hashes them behind both
 * randoms and has the received signature matched against the result.
 */
#include "security/objects/ssl_server_key_exchange.h"

#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_key_exchange_context.h"
#include "security/objects/ssl_public_key.h"

namespace velka {

namespace {

// Read steps of both bodies: 1 the first part, 2 the second.
constexpr int kReadFirst = 1;
constexpr int kReadSecond = 2;

}  // namespace

// ReadFrom tests IsRaised() only on this object, so it counts on both vectors reporting their
// errors here through the parent link.
SslRsaParams::SslRsaParams() {
    modulus_.SetParent(this);
    exponent_.SetParent(this);
}

void SslRsaParams::ClearError() {
    SslMessageBody::ClearError();
    modulus_.ClearError();
    exponent_.ClearError();
}

std::uint32_t SslRsaParams::GetLength() const {
    return modulus_.GetLength() + exponent_.GetLength();
}

// Resumable: input may arrive in pieces, and read_state_ remembers which vector is being filled.
// If the modulus ends in the middle of a piece, the same call goes on to the exponent with what
// remains. State 0 means that no read is under way, either because both parts are done or because
// an error ended it.
const unsigned char* SslRsaParams::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    if (read_state_ == 0) read_state_ = kReadFirst;
    if (read_state_ == kReadFirst) {
        input = modulus_.ReadFrom(input, remaining);
        if (IsRaised()) {
            read_state_ = 0;
            return input;
        }
        if (modulus_.IsComplete()) read_state_ = kReadSecond;
    }
    if (read_state_ == kReadSecond) {
        input = exponent_.ReadFrom(input, remaining);
        if (IsRaised() || exponent_.IsComplete()) read_state_ = 0;
    }
    return input;
}

unsigned char* SslRsaParams::WriteTo(unsigned char* output) const {
    return exponent_.WriteTo(modulus_.WriteTo(output));
}

bool SslRsaParams::IsValid(SslAlert* alert) const {
    if (!SslMessageBody::IsValid(alert)) {
        // A failure without a raised error still has to give the caller a pair, so a general
        // internal one is set here.
        if (!IsRaised() && alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    if (!modulus_.IsValid(alert) || !exponent_.IsValid(alert)) return false;
    if (modulus_.Length() == 0 || exponent_.Length() == 0) {
        if (alert) alert->Set(kSslClassFatal, kSslIllegalParameter);
        return false;
    }
    return true;
}

SslServerKeyExchange::SslServerKeyExchange() {
    signature_.SetParent(this);
    raw_params_.SetParent(this);
}

SslServerKeyExchange::~SslServerKeyExchange() {
    delete rsa_params_;
}

void SslServerKeyExchange::ClearError() {
    SslMessageBody::ClearError();
    signature_.ClearError();
    raw_params_.ClearError();
    if (rsa_params_) rsa_params_->ClearError();
}

// The single place that picks the active parameters. The const_cast lets the const methods and
// ReadFrom share it, as ReadFrom needs a body it can change.
SslMessageBody& SslServerKeyExchange::Params() const {
    if (rsa_params_) return *rsa_params_;
    return const_cast<SslOpaqueBodyOf<SslVector24>&>(raw_params_);
}

void SslServerKeyExchange::SetKeyExchangeContext(const SslKeyExchangeContext* context) {
    if (!context) return;
    SetParamsKind(context->ServerKeyParamsKind());
    signature_.SetKind(context->SignatureKind());
}

// Keeps the rule that rsa_params_ is non-null exactly when params_kind_ is 1 or 2; IsValid
// dereferences the pointer on the strength of the kind alone. A change of kind, even from 1 to 2,
// discards the parameters read so far and makes pointers from RsaParams() dangle, while setting
// the same kind again keeps them.
void SslServerKeyExchange::SetParamsKind(int kind) {
    if (kind == params_kind_) return;
    delete rsa_params_;
    rsa_params_ = nullptr;
    if (kind == kParamsRsa || kind == kParamsRsaExport) {
        rsa_params_ = NewOrNull<SslRsaParams>();
        if (!rsa_params_) {
            // Falling back to none keeps kind and null pointer in step after a failed allocation.
            params_kind_ = kParamsNone;
            Raise(kSslClassInternal, kSslOutOfMemory);
            return;
        }
        rsa_params_->SetParent(this);
        params_kind_ = kind;
        return;
    }
    params_kind_ = kind == kParamsNone ? kParamsNone : kParamsRaw;
}

// RSA parameters carry their own length prefixes and ignore this value. It is not remembered for
// them either, so set the kind first if raw parameters are wanted.
void SslServerKeyExchange::SetDeclaredLength(std::uint32_t length) {
    if (!rsa_params_) raw_params_.SetDeclaredLength(length);
}

std::uint32_t SslServerKeyExchange::GetLength() const {
    return Params().GetLength() + signature_.GetLength();
}

const unsigned char* SslServerKeyExchange::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    if (read_state_ == 0) read_state_ = kReadFirst;
    if (read_state_ == kReadFirst) {
        input = Params().ReadFrom(input, remaining);
        if (IsRaised()) {
            read_state_ = 0;
            return input;
        }
        // With signature kind none, the second step consumes nothing and counts as complete at
        // once, so the body ends with its parameters.
        if (Params().IsComplete()) read_state_ = kReadSecond;
    }
    if (read_state_ == kReadSecond) {
        input = signature_.ReadFrom(input, remaining);
        if (IsRaised() || signature_.IsComplete()) read_state_ = 0;
    }
    return input;
}

unsigned char* SslServerKeyExchange::WriteTo(unsigned char* output) const {
    return signature_.WriteTo(Params().WriteTo(output));
}

bool SslServerKeyExchange::IsValid(SslAlert* alert) const {
    if (!SslMessageBody::IsValid(alert)) {
        if (!IsRaised() && alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    if (!signature_.IsValid(alert)) return false;
    if (params_kind_ == kParamsNone || params_kind_ == kParamsRaw) return raw_params_.IsValid(alert);
    if (params_kind_ == kParamsRsa || params_kind_ == kParamsRsaExport) return rsa_params_->IsValid(alert);
    if (alert) alert->Set(kSslClassInternal, kSslInternalError);
    return false;
}

void SslServerKeyExchange::SetVerification(SslPublicKey* key, const DigestAlgorithm* md5, const DigestAlgorithm* sha1) {
    // The digests are kept here as well because VerifySignature hands them to a second signature
    // object. Only the received signature gets the key.
    md5_ = md5;
    sha1_ = sha1;
    signature_.SetKey(key);
    signature_.SetTemplates(md5, sha1);
}

bool SslServerKeyExchange::VerifySignature(const SslByteVector& client_random, const SslByteVector& server_random,
                                           SslAlert* alert) {
    SslSignature computed;
    // As a child of this object, the computed signature reports its hashing errors to the GetError
    // call below. It gets no key, so sealing it merely stores the plain hashes.
    computed.SetParent(this);
    computed.SetKind(signature_.Kind());
    computed.SetTemplates(md5_, sha1_);
    // The parameters as they stood on the wire, length prefixes included.
    SslVector32 params;
    params.Resize(Params().GetLength());
    // Writes only if Resize reached the full length, as WriteTo is given no capacity. A 128-byte
    // modulus and a 3-byte exponent need 2 + 128 + 2 + 3 = 135 bytes.
    if (params.Length() == Params().GetLength() && params.Length()) (void)Params().WriteTo(params.Data());
    computed.BeginHashes();
    // The order is part of what was signed: client random, server random, parameters. Any other
    // order gives different hashes.
    computed.HashVector(client_random);
    computed.HashVector(server_random);
    computed.HashVector(params);
    computed.FinishHashes();
    SslErrorPair pair;
    // The params vector has no parent, so its error is asked for separately. An error left on this
    // body from earlier also ends the check here.
    if (GetError(&pair) || params.GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    return signature_.Matches(computed, alert);
}

void SslServerKeyExchange::CopyRsaParams(SslRsaParams& out) const {
    if (!rsa_params_) return;
    out.Modulus().CopyFrom(rsa_params_->Modulus());
    out.Exponent().CopyFrom(rsa_params_->Exponent());
}

}  // namespace velka
