/*
 * Computes the Authorization value of HTTP Digest. Init stores names and password and has
 * ParseChallenge turn a challenge into settings, a nonce and the hash of user, realm and password;
 * GetAuthorizationFor then produces a value per request, and ProcessAuthenticationInfo swaps in a
 * nonce announced by the server. One digest object is reset and reused for the hashes, so they
 * must be computed one after another. When a new nonce is stored its use count returns to zero,
 * and an MD5-SESS hash has to be built again from it.
 */
#include "network/auth/digest_auth_credential.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include "core/status.h"
#include "core/text/keyword_table.h"
#include "netbase/encoding/base64.h"
#include "netbase/headers/header_parameter_list.h"
#include "network/auth/auth_items.h"
#include "network/http/http_method.h"
#include "url/upload/upload_element.h"

namespace velka {

namespace {

constexpr KeywordRow kDigestAlgorithms[] = {{nullptr, 0}, {"MD5", 1}, {"MD5-SESS", 2}};
constexpr int kMd5 = 1;
constexpr int kMd5Sess = 2;
// Random bytes of a client nonce (44 Base64 characters).
constexpr std::size_t kClientNonceBytes = 32;
constexpr int kLastMethod = 7;

// Overwrites the bytes of a scratch text.
void WipeBytes(char* bytes, std::size_t count) {
    // Volatile keeps the compiler from removing stores to a buffer that is not read again.
    volatile char* p = bytes;
    for (std::size_t i = 0; i < count; ++i) p[i] = 0;
}

// The hex digest of an upload element's body, as it will be sent (its
// header lines go into the request's header block and are left out): the
// element is written block by block, never held whole, and rewound before
// and after. kStatusOk, or a failure when a block could not be made or the
// element could not be written.
int DigestOfUpload(AuthDigest& digest, UploadElement& upload, char* hex) {
    constexpr std::uint32_t kBlock = 64 * 1024;
    std::unique_ptr<char[]> block(new (std::nothrow) char[kBlock]);
    if (!block) return kStatusOutOfMemory;
    digest.Reset();
    upload.Reset();
    std::uint64_t skip = upload.GetHeadersLength();
    int status = kStatusOk;
    try {
        for (bool done = false; !done;) {
            const std::uint32_t written = upload.WriteSome(block.get(), kBlock, done);
            // No bytes and no end would repeat forever, so it counts as a failure.
            if (written == 0 && !done) {
                status = kStatusFailed;
                break;
            }
            // Header lines may span blocks. With 70000 header bytes, a full first block of 65536
            // is skipped whole and the next one by 4464, after which the body is hashed.
            const std::uint32_t skipped = skip < written ? static_cast<std::uint32_t>(skip) : written;
            skip -= skipped;
            digest.Update(block.get() + skipped, written - skipped);
        }
    } catch (int thrown) {
        // A negative status thrown by the element is passed on; other numbers become
        // kStatusFailed, so that no thrown value reads as success.
        status = thrown < 0 ? thrown : kStatusFailed;
    }
    upload.Reset();
    WipeBytes(block.get(), kBlock);
    HexDigest(digest, hex);
    return status;
}

}  // namespace

int IsSupportedDigestAlgorithm(const char* name) {
    if (!name || !*name) return 0;
    return LookupKeyword(name, kDigestAlgorithms, static_cast<int>(std::size(kDigestAlgorithms)));
}

// The output needs room for two characters per byte and a terminator; a byte 0x3f becomes "3f".
// Final ends the calculation, so the digest must be reset before its next use.
void HexDigest(AuthDigest& digest, char* output) {
    unsigned char bytes[AuthDigest::kSize];
    digest.Final(bytes);
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < AuthDigest::kSize; ++i) {
        output[i * 2] = kDigits[bytes[i] >> 4];
        output[i * 2 + 1] = kDigits[bytes[i] & 0xF];
    }
    output[AuthDigest::kSize * 2] = '\0';
    WipeBytes(reinterpret_cast<char*>(bytes), sizeof bytes);
}

// Hashes the pieces joined by colons. A null piece counts as empty but keeps its colon: "a", null,
// "b" hashes a::b. The result is written after the pieces are read, which lets hex be one of them,
// as in ComputeHA1.
void DigestOfPieces(AuthDigest& digest, std::initializer_list<const char*> pieces, char* hex) {
    digest.Reset();
    bool first = true;
    for (const char* piece : pieces) {
        if (!first) digest.Update(":", 1);
        first = false;
        if (piece) digest.Update(piece, std::strlen(piece));
    }
    HexDigest(digest, hex);
}

DigestAuthCredential::~DigestAuthCredential() {
    password_.Wipe();
    h_a1_.Wipe();
    client_nonce_.Wipe();
}

int DigestAuthCredential::Init(const HeaderParameterList& challenge, const char* realm, const char* user_name,
                               const char* password) {
    // Names and password must be in place first, because ParseChallenge hashes them.
    if (SetNames(realm, user_name) != kStatusOk || password_.SetText(password ? password : "") != kStatusOk)
        return kStatusOutOfMemory;
    return ParseChallenge(challenge);
}

int DigestAuthCredential::MakeClientNonce() {
    unsigned char bytes[kClientNonceBytes];
    char text[Base64EncodedCapacity(kClientNonceBytes)];
    if (!GlobalDigestAuthMakers || !GlobalDigestAuthMakers->GetRandomBytes(bytes, sizeof bytes))
        return kStatusFailed;
    const std::size_t length = EncodeBase64(bytes, sizeof bytes, text);
    const int status = client_nonce_.SetText(text, static_cast<int>(length));
    WipeBytes(reinterpret_cast<char*>(bytes), sizeof bytes);
    return status;
}

int DigestAuthCredential::ComputeHA1() {
    char hex[AuthDigest::kHexRoom];
    // MD5 stops at user:realm:password. MD5-SESS hashes that result once more with the server's
    // and the client's nonce, so both must be set before this runs.
    DigestOfPieces(*digest_, {GetUserName(), GetRealm(), password_.Text()}, hex);
    if (algorithm_ == kMd5Sess) DigestOfPieces(*digest_, {hex, nonce_.Text(), client_nonce_.Text()}, hex);
    h_a1_.Wipe();
    const int status = h_a1_.SetText(hex);
    WipeBytes(hex, sizeof hex);
    return status;
}

int DigestAuthCredential::ParseChallenge(const HeaderParameterList& challenge) {
    if (!GlobalDigestAuthMakers || !GlobalDigestAuthMakers->EnsureLibrary()) return kStatusFailed;
    const char* stale = AuthItemValue(challenge, "stale");
    // For a ready credential, stale=true keeps algorithm, opaque, qop and digest object, and
    // replaces just what depends on the nonce. A credential that is not ready takes the full path
    // even then.
    const bool renew_nonce_only = stale && strcasecmp(stale, "true") == 0 && state_ == kReady;
    // Leaves a state that GetAuthorizationFor refuses, so a half-read challenge cannot produce a
    // value.
    auto unusable = [this]() {
        state_ = kUnusable;
        return kStatusFailed;
    };
    if (!renew_nonce_only) {
        nonce_count_ = 0;
        opaque_.Empty();
        has_opaque_ = false;
        algorithm_ = 0;
        digest_.reset();
        h_a1_.Wipe();
        qop_ = 0;
        const char* algorithm = AuthItemValue(challenge, "algorithm");
        algorithm_ = algorithm && *algorithm ? IsSupportedDigestAlgorithm(algorithm) : kMd5;
        if (algorithm_ == 0) return unusable();
        if (const char* opaque = AuthItemValue(challenge, "opaque")) {
            if (opaque_.SetText(opaque) != kStatusOk) return unusable();
            has_opaque_ = true;
        }
        if (const char* qop = AuthItemValue(challenge, "qop"); qop && *qop) {
            HeaderParameterList offered;
            if (offered.Parse(qop, HeaderParameterList::kSplitAtComma | HeaderParameterList::kValueOnly) !=
                kStatusOk)
                return unusable();
            // A list with neither word leaves qop_ at 0, and responses then take the older form
            // without counter and client nonce.
            if (offered.GetParameter("auth")) qop_ |= kQopOffered | kQopAuth;
            if (offered.GetParameter("auth-int")) qop_ |= kQopOffered | kQopAuthInt;
        }
        digest_.reset(GlobalDigestAuthMakers->CreateMd5());
        if (!digest_) return unusable();
    }
    if (const char* nonce = AuthItemValue(challenge, "nonce")) {
        if (nonce_.SetText(nonce) != kStatusOk) return unusable();
        // Uses are counted per nonce, so a new one starts from zero.
        nonce_count_ = 0;
        state_ = kNewNonce;
    }
    // Comes before ComputeHA1, which reads the client nonce for MD5-SESS.
    if (qop_ & kQopOffered) {
        if (MakeClientNonce() != kStatusOk) return unusable();
    }
    if (state_ == kNewNonce || algorithm_ == kMd5) {
        if (ComputeHA1() != kStatusOk) return unusable();
    }
    state_ = kReady;
    return kStatusOk;
}

int DigestAuthCredential::GetAuthorizationFor(ByteString& value, const AuthorizationInput& input) {
    // Emptied first, so a failure cannot leave the value of an earlier request behind.
    value.Wipe();
    if (state_ != kReady || !digest_) return kStatusFailed;
    return ComputeResponse(value, input);
}

int DigestAuthCredential::ComputeResponse(ByteString& value, const AuthorizationInput& input) {
    const bool proxy = (GetType() & kAuthProxyBit) != 0;
    // A tunnel request is a CONNECT to the proxy, so the hash covers that method and host:port in
    // place of the load's own method and URI.
    const bool tunnel = proxy && input.tunnel;
    const int method = tunnel ? static_cast<int>(HttpMethod::kConnect) : input.method < 0 ? 0 : input.method;
    // Returns success with an empty value, before a nonce count is used up.
    if (method > kLastMethod) return kStatusOk;
    // When both are offered auth-int wins, which makes the response cover the body too.
    const char* qop = !(qop_ & kQopOffered) ? nullptr : (qop_ & kQopAuthInt) ? "auth-int" : (qop_ & kQopAuth) ? "auth" : nullptr;
    ByteString uri;
    if (tunnel) {
        char port[8];
        std::snprintf(port, sizeof port, ":%u", static_cast<unsigned>(input.origin_port));
        if (uri.SetText(input.origin_host ? input.origin_host : "") != kStatusOk || uri.AppendText(port) != kStatusOk)
            return kStatusOutOfMemory;
    } else if (uri.SetText(input.request_uri && *input.request_uri ? input.request_uri : "/") != kStatusOk) {
        return kStatusOutOfMemory;
    }
    // Raised before use, so the first request with a nonce carries 00000001. A server may take a
    // repeated count for a replay.
    ++nonce_count_;
    char count[9];
    std::snprintf(count, sizeof count, "%08x", static_cast<unsigned>(nonce_count_));
    const char* method_name = HttpMethodName(static_cast<HttpMethod>(method));
    char h_a2[AuthDigest::kHexRoom];
    if (qop && std::strcmp(qop, "auth-int") == 0) {
        const bool has_body = method == static_cast<int>(HttpMethod::kPost) || method == static_cast<int>(HttpMethod::kPut);
        char body[AuthDigest::kHexRoom];
        if (has_body && input.body_upload) {
            if (int status = DigestOfUpload(*digest_, *input.body_upload, body); status != kStatusOk) return status;
        } else {
            DigestOfPieces(*digest_, {has_body ? input.body_text : nullptr}, body);
        }
        DigestOfPieces(*digest_, {method_name, uri.Text(), body}, h_a2);
    } else {
        DigestOfPieces(*digest_, {method_name, uri.Text()}, h_a2);
    }
    char response[AuthDigest::kHexRoom];
    if (qop) DigestOfPieces(*digest_, {h_a1_.Text(), nonce_.Text(), count, client_nonce_.Text(), qop, h_a2}, response);
    else DigestOfPieces(*digest_, {h_a1_.Text(), nonce_.Text(), h_a2}, response);

    DigestUse* use = proxy ? input.proxy_use : input.server_use;
    if (use) {
        // Copies what went into this response, because several loads can share the credential and
        // its nonce may change before the answer arrives. The filled mark is set last, so a
        // partial record is not taken for a complete one.
        use->Clear();
        if (use->h_a1.Set(h_a1_) != kStatusOk || use->nonce.Set(nonce_) != kStatusOk ||
            use->client_nonce.Set(client_nonce_) != kStatusOk || use->uri.Set(uri) != kStatusOk) {
            use->Clear();
            return kStatusOutOfMemory;
        }
        use->nonce_count = nonce_count_;
        use->filled = true;
    }
    const char* user = GetUserName() ? GetUserName() : "";
    const char* realm = GetRealm() ? GetRealm() : "";
    int status = kStatusOk;
    // After the first failure the remaining calls do nothing, and that status reaches the end,
    // where the unfinished value is wiped.
    auto add = [&](const char* text) {
        if (status == kStatusOk) status = value.AppendText(text);
    };
    add("Digest username=\"");
    add(user);
    add("\", realm=\"");
    add(realm);
    add("\", uri=\"");
    add(uri.Text());
    add("\", algorithm=");
    add(algorithm_ == kMd5Sess ? "MD5-SESS" : "MD5");
    add(", nonce=\"");
    add(nonce_.Text() ? nonce_.Text() : "");
    add("\", ");
    if (qop && !client_nonce_.IsEmpty()) {
        add("cnonce=\"");
        add(client_nonce_.Text());
        add("\", ");
    }
    // An empty opaque is sent back too, which is why its presence is kept apart from its text.
    if (has_opaque_) {
        add("opaque=\"");
        add(opaque_.Text() ? opaque_.Text() : "");
        add("\", ");
    }
    if (qop) {
        add("qop=\"");
        add(qop);
        add("\", nc=");
        add(count);
        add(", ");
    }
    add("response=\"");
    add(response);
    add("\"");
    WipeBytes(response, sizeof response);
    if (status != kStatusOk) value.Wipe();
    return status;
}

int DigestAuthCredential::ProcessAuthenticationInfo(const HeaderParameterList& header) {
    const char* next = AuthItemValue(header, "nextnonce");
    if (!next) return kStatusOk;
    if (int status = nonce_.SetText(next); status != kStatusOk) return status;
    nonce_count_ = 0;
    if ((qop_ & kQopOffered) && MakeClientNonce() != kStatusOk) return kStatusFailed;
    // An MD5-SESS hash contains both nonces and is built again; the plain MD5 hash has neither and
    // stays valid.
    if (algorithm_ == kMd5Sess && digest_) return ComputeHA1();
    return kStatusOk;
}

}  // namespace velka
