/*
 * Sizes cipher output by rounding the input up to whole blocks.
 */
#include "security/objects/ssl_cipher.h"

namespace velka {

std::size_t SslCipher::GetOutputSize(std::size_t n) const {
    if (!IsBlockOriented()) return n;
    std::size_t input_block = GetInputBlockSize();
    const std::size_t output_block = GetOutputBlockSize();
    // An output block of 128 gives 117, so 200 input bytes take two blocks, 256 bytes.
    if (input_block == 0 && output_block > 11) input_block = output_block - 11;
    if (input_block == 0) return n;
    return (n + input_block - 1) / input_block * output_block;
}

}  // namespace velka
