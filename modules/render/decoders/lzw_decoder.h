#pragma once

#include <cstdint>

namespace velka {

// Where the LZW decoder delivers decoded palette indices.
class LzwIndexSink {
public:
    virtual ~LzwIndexSink() = default;
    virtual void WriteIndices(const std::uint8_t* indices, int count) = 0;
};

// The variable-length-code LZW decompressor of GIF image data: codes of the
// current size are read least significant bit first; a clear code resets
// the table; a full table (4096 entries) accepts nothing but clear and end.
class LzwDecoder {
public:
    explicit LzwDecoder(LzwIndexSink* sink) : sink_(sink) {}

    // Starts a frame: indices at or above the palette entry count become
    // the replacement index. The minimum code size must lie in 2 to 11.
    void Start(int palette_entry_count, int minimum_code_size, int replacement_index);
    // Decodes bytes of the code stream: 0, or -1 for a damaged stream.
    [[nodiscard]] int Decode(const std::uint8_t* bytes, int count);

private:
    static constexpr int kTableSize = 4096;

    void Reset();
    [[nodiscard]] int HandleCode(unsigned code);
    [[nodiscard]] int AddEntry(unsigned prefix, std::uint8_t suffix);
    // Unwinds the code's string and hands it to the sink; answers its first
    // byte.
    std::uint8_t Output(unsigned code);

    LzwIndexSink* sink_;
    std::uint16_t prefix_[kTableSize] = {};
    std::uint8_t suffix_[kTableSize] = {};
    std::uint8_t stack_[kTableSize] = {};
    unsigned palette_entry_count_ = 0;
    unsigned clear_code_ = 0;
    unsigned next_free_ = 0;
    unsigned code_size_ = 0;
    std::uint8_t replacement_index_ = 0;
    std::uint32_t bit_buffer_ = 0;
    unsigned bit_count_ = 0;
    bool has_previous_ = false;
    unsigned previous_ = 0;
    // The first byte of the previous code's string.
    std::uint8_t previous_first_ = 0;
    bool ended_ = false;
};

}  // namespace velka
