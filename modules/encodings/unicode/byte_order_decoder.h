#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"

namespace velka {

// A decoder that chooses a byte order from the first bytes of its stream
// and hands every call to the decoder for that order, which it owns.
class ByteOrderDecoder : public CharsetDecoder {
public:
    ~ByteOrderDecoder() override;
    // -1 when the decoder for the chosen order cannot be allocated.
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) final;

protected:
    // Makes the decoder for the order the first bytes show; skipped is set
    // to the length of a byte-order mark to pass over. Answers null with
    // need_more set when too little has arrived to decide, null without it
    // when out of memory.
    virtual CharsetDecoder* Choose(const std::uint8_t* source, int source_size, int destination_size,
                                   int& skipped, bool& need_more) const = 0;

private:
    CharsetDecoder* inner_ = nullptr;
};

}  // namespace velka
