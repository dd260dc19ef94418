#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"

namespace velka {

// A decoder that chooses a byte order from the first bytes of its stream
// and hands every call to the decoder for that order, which it owns. Where
// the order's decoder keeps partial units itself, bytes too few to choose by
// are consumed and kept for the next call, and a call with a null source,
// which ends the text, turns them into one U+FFFD.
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
    // The most bytes kept while the order is open (0: none are kept, and
    // bytes too few to choose by stay unread).
    virtual int KeptBytesLimit() const { return 0; }

private:
    static constexpr int kMostKeptBytes = 3;
    // The kept bytes and the start of the next call's, enough to choose by.
    static constexpr int kJoinedBytes = 64;

    // Chooses the order when none is chosen yet and converts; at the end of
    // the text, bytes too few to choose by give U+FFFD.
    [[nodiscard]] int Decode(const std::uint8_t* source, int source_size, void* destination, int destination_size, int& read,
               bool end);

    CharsetDecoder* inner_ = nullptr;
    std::uint8_t kept_[kMostKeptBytes] = {};
    int kept_count_ = 0;
};

}  // namespace velka
