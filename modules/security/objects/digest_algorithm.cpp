/*
 * Builds the shared helpers of a digest on the virtual Reset, Update and Final, so that they work
 * alike for plain, keyed and null digests. The one-shot helpers reset, feed and then read through
 * FinalToVector. Two protected helpers turn what libcrypto left in its error queue into the
 * object's error or an alert.
 */
#include "security/objects/digest_algorithm.h"

#include <algorithm>
#include <cstring>

#include "security/objects/crypto_library.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_byte_vector.h"

namespace velka {

void DigestAlgorithm::FinalToVector(SslByteVector& vector) {
    const std::uint32_t size = GetSize();
    vector.Resize(size);
    // Final writes GetSize() bytes and knows no bound, so it must not run on a vector that came
    // out shorter.
    if (vector.Length() != size) {
        vector.Resize(0);
        return;
    }
    (void)Final(vector.Data());
}

void DigestAlgorithm::DigestBytes(const unsigned char* bytes, std::size_t length, SslByteVector& vector) {
    Reset();
    (void)Update(bytes, length);
    FinalToVector(vector);
}

void DigestAlgorithm::DigestVector(const SslByteVector& input, SslByteVector& output) {
    Reset();
    UpdateVector(input);
    FinalToVector(output);
}

void DigestAlgorithm::UpdateVector(const SslByteVector& vector) {
    (void)Update(vector.Data(), vector.Length());
}

void DigestAlgorithm::UpdateFill(unsigned char byte, std::size_t count) {
    unsigned char block[64];
    std::memset(block, byte, sizeof block);
    // A count of 100 feeds 64 bytes and then 36; a count of 0 feeds nothing.
    while (count > 0) {
        const std::size_t n = std::min(count, sizeof block);
        (void)Update(block, n);
        count -= n;
    }
}

void DigestAlgorithm::UpdateString(const char* text) {
    if (text) (void)Update(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

void DigestAlgorithm::CheckLibrary(bool succeeded) {
    // The drain stands first so that it runs after a failed call too; otherwise the old errors
    // would be charged to the next check.
    if (DrainCryptoLibraryErrors() || !succeeded) Raise(kSslClassInternal, kSslInternalError);
}

bool DigestAlgorithm::IsValidOverLibrary(SslAlert* alert, bool usable) {
    if (DrainCryptoLibraryErrors()) {
        if (alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    SslErrorPair pair;
    if (GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    if (!usable) {
        if (alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    return true;
}

}  // namespace velka
