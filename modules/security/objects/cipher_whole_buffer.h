#pragma once

namespace velka {

class SslByteVector;
class SslCipher;

// A whole buffer through a cipher in one message (RSA blocks of the key
// exchange and signatures, stored keys): begin, one update over the input,
// final. The output holds what the cipher produced; a cipher error is copied
// into the output, which is then empty.
void CipherEncryptAll(SslCipher& cipher, const SslByteVector& input, SslByteVector& output);
void CipherDecryptAll(SslCipher& cipher, const SslByteVector& input, SslByteVector& output);
// One of the two; false (with the output empty) when the cipher failed.
bool CipherAll(SslCipher& cipher, bool decrypt, const SslByteVector& input, SslByteVector& output);

}  // namespace velka
