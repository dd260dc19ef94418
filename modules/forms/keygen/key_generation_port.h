#pragma once

#include <cstddef>

namespace velka {

class BrowserWindow;

// What a key-generation control asks to be submitted: a signed public key
// and challenge, or a PKCS #10 certificate request (key type "PKCS10").
enum class KeyRequestFormat : int { kSignedPublicKeyAndChallenge = 0, kPkcs10 = 1 };

// Room the form gives the request text (Base64 lines and a terminating
// zero).
inline constexpr std::size_t kKeyRequestRoom = 16384;

// The secure layer lies above the forms: it registers this port, through
// which a key-generation control lists the key sizes it offers and, when its
// form is submitted, has a key pair made, its private key stored under the
// security password and the public part written as the request text. While
// none is registered a control offers no sizes and submits nothing.
class KeyGenerationPort {
public:
    virtual ~KeyGenerationPort() = default;
    // The key size in bits of option index 1, 2, ...; 0 past the last one.
    [[nodiscard]] virtual int KeySizeFromIndex(int index) = 0;
    // Makes a key of the given bits and writes the request text, ended by a
    // zero, into the output: 1 when the text is there and the key is
    // stored, else 0 (the output then holds nothing to submit). The
    // challenge (may be null) is the control's CHALLENGE attribute in 8 bits,
    // the site the text of the page that asks.
    [[nodiscard]] virtual int GenerateKeyRequest(KeyRequestFormat format, const char* challenge, int bits,
                                                 char* output, std::size_t output_size, const char16_t* site,
                                                 BrowserWindow* window) = 0;
};

// The registered port; null until the secure layer registers it.
inline KeyGenerationPort* GlobalKeyGeneration = nullptr;

}  // namespace velka
