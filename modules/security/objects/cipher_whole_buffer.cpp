/*
 * Runs a whole buffer through a cipher in one call: the output is sized for the largest expected
 * result, filled by an update and a final step, and then cut to the bytes produced. Errors travel
 * from the cipher to the output, and a failed run leaves the output empty.
 */
#include "security/objects/cipher_whole_buffer.h"

#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_cipher.h"

namespace velka {

namespace {

// Cuts the output to what was produced, or empties it and takes the
// cipher's error.
void Finish(SslCipher& cipher, SslByteVector& output, std::size_t produced) {
    if (cipher.IsRaised()) {
        output.RaiseFrom(cipher);
        output.Resize(0);
        return;
    }
    output.Resize(static_cast<std::uint32_t>(produced));
}

}  // namespace

void CipherEncryptAll(SslCipher& cipher, const SslByteVector& input, SslByteVector& output) {
    std::size_t size = cipher.GetOutputSize(input.Length());
    // Room for a padding block the cipher may add at the end.
    if (cipher.IsBlockOriented() && cipher.GetPadding() != kSslPaddingNone) size += cipher.GetOutputBlockSize();
    // Empty input that needs no output is a success, and the cipher is not started.
    if (size == 0 && input.Length() == 0) {
        output.Resize(0);
        return;
    }
    if (size == 0 || size > output.MaxLength()) {
        if (cipher.IsRaised()) output.RaiseFrom(cipher);
        else output.Raise(kSslClassInternal, kSslInternalError);
        output.Resize(0);
        return;
    }
    output.Resize(static_cast<std::uint32_t>(size));
    // A length other than the one asked for means the output did not get its room, so nothing is
    // written into it.
    if (output.Length() != size) {
        output.Resize(0);
        return;
    }
    std::size_t produced = 0;
    std::size_t last = 0;
    cipher.BeginEncrypt();
    if (!cipher.IsRaised()) (void)cipher.EncryptUpdate(input.Data(), input.Length(), output.Data(), produced, size);
    // The final step writes right behind the update's bytes and may use only the room left over.
    if (!cipher.IsRaised()) (void)cipher.EncryptFinal(output.Data() + produced, last, size - produced);
    Finish(cipher, output, produced + last);
}

void CipherDecryptAll(SslCipher& cipher, const SslByteVector& input, SslByteVector& output) {
    const std::uint32_t block = cipher.GetInputBlockSize();
    if (block == 0) {
        cipher.Raise(kSslClassFatal, kSslInternalError);
        output.RaiseFrom(cipher);
        output.Resize(0);
        return;
    }
    // Two spare blocks are added: 32 bytes of input with a block of 16 reserve 64. The sum is made
    // in 64 bits so it cannot wrap before the comparison with MaxLength.
    const std::uint64_t size = std::uint64_t{input.Length()} + 2 * std::uint64_t{block};
    if (size > output.MaxLength()) {
        output.Raise(kSslClassInternal, kSslInternalError);
        output.Resize(0);
        return;
    }
    output.Resize(static_cast<std::uint32_t>(size));
    if (output.Length() != size) {
        output.Resize(0);
        return;
    }
    std::size_t produced = 0;
    std::size_t last = 0;
    cipher.BeginDecrypt();
    if (!cipher.IsRaised())
        (void)cipher.DecryptUpdate(input.Data(), input.Length(), output.Data(), produced, output.Length());
    if (!cipher.IsRaised()) (void)cipher.DecryptFinal(output.Data() + produced, last, output.Length() - produced);
    Finish(cipher, output, produced + last);
}

// The result comes from the cipher's error state, and on failure the output is emptied so that no
// partial text is left in it.
bool CipherAll(SslCipher& cipher, bool decrypt, const SslByteVector& input, SslByteVector& output) {
    if (decrypt) CipherDecryptAll(cipher, input, output);
    else CipherEncryptAll(cipher, input, output);
    if (!cipher.IsRaised()) return true;
    output.Resize(0);
    return false;
}

}  // namespace velka
