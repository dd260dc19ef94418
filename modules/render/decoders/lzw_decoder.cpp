/*
 * Turns a stream of LZW codes back into palette indices and hands them to a sink. Strings are kept
 * as chains: an entry holds its last byte and the code of the string before it, down to a root.
 * Decode cuts codes from a bit buffer that is kept between calls, HandleCode extends the table,
 * and Output unwinds a chain. Start must run before Decode, since it sets the code size and fills
 * the table.
 */
#include "render/decoders/lzw_decoder.h"

#include "core/status.h"

namespace velka {

namespace {

// Prefix values that mark what an entry is instead of pointing to another.
constexpr std::uint16_t kRoot = 4097;
constexpr std::uint16_t kUndefined = 4098;
constexpr std::uint16_t kClear = 4099;
constexpr std::uint16_t kEnd = 4100;
constexpr unsigned kLargestCodeSize = 12;

unsigned BitsOf(unsigned value) {
    unsigned bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

}  // namespace

void LzwDecoder::Start(int palette_entry_count, int minimum_code_size, int replacement_index) {
    palette_entry_count_ = static_cast<unsigned>(palette_entry_count);
    // A minimum code size of 2 gives clear code 4, end code 5 and first free entry 6, which takes
    // 3 bits.
    clear_code_ = 1U << minimum_code_size;
    replacement_index_ = static_cast<std::uint8_t>(replacement_index);
    bit_buffer_ = 0;
    bit_count_ = 0;
    ended_ = false;
    Reset();
}

void LzwDecoder::Reset() {
    next_free_ = clear_code_ + 2;
    code_size_ = BitsOf(next_free_);
    for (unsigned code = 0; code < clear_code_; ++code) {
        prefix_[code] = kRoot;
        suffix_[code] = static_cast<std::uint8_t>(code);
    }
    for (unsigned code = next_free_; code < kTableSize; ++code) prefix_[code] = kUndefined;
    prefix_[clear_code_] = kClear;
    prefix_[clear_code_ + 1] = kEnd;
    has_previous_ = false;
}

int LzwDecoder::Decode(const std::uint8_t* bytes, int count) {
    for (int i = 0; i < count && !ended_; ++i) {
        bit_buffer_ |= static_cast<std::uint32_t>(bytes[i]) << bit_count_;
        // At most 11 bits are left over from earlier codes, so the buffer holds no more than 19
        // bits here.
        bit_count_ += 8;
        while (bit_count_ >= code_size_ && !ended_) {
            unsigned code = bit_buffer_ & ((1U << code_size_) - 1);
            bit_buffer_ >>= code_size_;
            bit_count_ -= code_size_;
            VELKA_RETURN_IF_FAILED(HandleCode(code));
        }
    }
    return kStatusOk;
}

int LzwDecoder::HandleCode(unsigned code) {
    if (code >= kTableSize) return kStatusFailed;
    std::uint16_t kind = prefix_[code];
    if (kind == kClear) {
        Reset();
        return kStatusOk;
    }
    if (kind == kEnd) {
        ended_ = true;
        return kStatusOk;
    }
    if (next_free_ >= kTableSize) return kStatusFailed;
    if (!has_previous_) {
        // After a reset the table holds no strings but the roots, so the first code must be one of
        // them. It adds no entry, as there is no previous string to extend.
        if (kind == kUndefined) return kStatusFailed;
        previous_first_ = Output(code);
        previous_ = code;
        has_previous_ = true;
        return kStatusOk;
    }
    if (kind != kUndefined) {
        std::uint8_t first = Output(code);
        VELKA_RETURN_IF_FAILED(AddEntry(previous_, first));
        previous_first_ = first;
    } else {
        // The one code not yet defined that may come: the previous string
        // followed by its own first byte.
        if (code != next_free_) return kStatusFailed;
        // The entry must exist before Output walks it. With clear code 4, codes 1 and 6 give the
        // strings 1 and 1 1.
        VELKA_RETURN_IF_FAILED(AddEntry(previous_, previous_first_));
        static_cast<void>(Output(code));
    }
    previous_ = code;
    return kStatusOk;
}

int LzwDecoder::AddEntry(unsigned prefix, std::uint8_t suffix) {
    if (next_free_ >= kTableSize) return kStatusFailed;
    prefix_[next_free_] = static_cast<std::uint16_t>(prefix);
    suffix_[next_free_] = suffix;
    ++next_free_;
    // Once entry 7 is stored, next_free_ is 8 and the 3-bit codes become 4-bit ones.
    if (next_free_ == (1U << code_size_) && code_size_ < kLargestCodeSize) ++code_size_;
    return kStatusOk;
}

std::uint8_t LzwDecoder::Output(unsigned code) {
    // Every prefix points to an earlier entry, so the walk ends at a root
    // within the table's size.
    int position = kTableSize;
    while (prefix_[code] != kRoot && position > 1) {
        // The chain yields the last byte first, so the stack is filled from its end downwards.
        stack_[--position] = suffix_[code];
        code = prefix_[code];
    }
    stack_[--position] = suffix_[code];
    // Bytes are below the clear code: only a table smaller than that can
    // be overrun.
    if (clear_code_ > palette_entry_count_)
        for (int i = position; i < kTableSize; ++i)
            if (stack_[i] >= palette_entry_count_) stack_[i] = replacement_index_;
    // Read from the table, not the stack, so later entries are built from the byte before
    // replacement.
    std::uint8_t first = suffix_[code];
    sink_->WriteIndices(stack_ + position, kTableSize - position);
    return first;
}

}  // namespace velka
