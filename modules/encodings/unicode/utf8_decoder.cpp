#include "encodings/unicode/utf8_decoder.h"

#include "encodings/converters/utf16_units.h"

namespace velka {

namespace {

// Smallest value of each length class; anything below is an overlong form.
constexpr std::uint32_t kClassMinimum[] = {0x80, 0x800, 0x10000, 0x200000, 0x4000000};

enum class Step {
    kAscii,            // a character of one byte
    kInvalidByte,      // a byte that cannot start a character
    kStarted,          // a sequence began
    kContinued,        // a sequence goes on
    kBroken,           // the byte broke the sequence and was not consumed
    kSequenceDone,     // a sequence ended with a valid character
    kSequenceInvalid,  // a sequence ended with a value that is not allowed
};

// Feeds one byte to a sequence state; a character leaves its value in
// state.value.
template <typename State>
Step Feed(State& state, std::uint8_t byte) {
    if (state.remaining < 0) {
        if (byte < 0x80) {
            state.value = byte;
            return Step::kAscii;
        }
        int length_class;
        if (byte >= 0xC0 && byte <= 0xDF) {
            length_class = 0;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length_class = 1;
        } else if (byte >= 0xF0 && byte <= 0xF7) {
            length_class = 2;
        } else if (byte >= 0xF8 && byte <= 0xFB) {
            length_class = 3;
        } else if (byte >= 0xFC && byte <= 0xFD) {
            length_class = 4;
        } else {
            return Step::kInvalidByte;
        }
        state.length_class = length_class;
        state.remaining = length_class + 1;
        state.value = byte & (0x3F >> (length_class + 1));
        return Step::kStarted;
    }
    if ((byte & 0xC0) != 0x80) {
        state.remaining = -1;
        return Step::kBroken;
    }
    state.value = state.value << 6 | (byte & 0x3F);
    if (--state.remaining > 0) return Step::kContinued;
    state.remaining = -1;
    const std::uint32_t value = state.value;
    if (value < kClassMinimum[state.length_class] || IsSurrogate(value) || value > 0x10FFFF)
        return Step::kSequenceInvalid;
    return Step::kSequenceDone;
}

}  // namespace

int Utf8Decoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                         int& read) {
    const auto* in = static_cast<const std::uint8_t*>(source);
    if (!destination) return Measure(in, source_size, destination_size, read);
    read = 0;
    auto* out = static_cast<std::uint8_t*>(destination);
    const int room = destination_size / 2;
    if (room < 1) return 0;
    int written = 0;
    if (state_.pending_low) {
        StoreUnit(out, state_.pending_low);
        state_.pending_low = 0;
        written = 1;
    }
    int at = 0;
    while (at < source_size && written < room) {
        // Runs of ASCII between characters, the bulk of most text, skip the
        // sequence machinery.
        if (state_.remaining < 0 && in[at] < 0x80) {
            StoreUnit(out + 2 * written++, in[at++]);
            continue;
        }
        Step step = Feed(state_, in[at]);
        if (step != Step::kBroken) ++at;
        if (step == Step::kStarted || step == Step::kContinued) continue;
        if (step != Step::kAscii && step != Step::kSequenceDone) {
            ++invalid_count_;
            StoreUnit(out + 2 * written++, kReplacementCharacter);
            continue;
        }
        const std::uint32_t value = state_.value;
        if (value < 0x10000) {
            StoreUnit(out + 2 * written++, static_cast<char16_t>(value));
            continue;
        }
        StoreUnit(out + 2 * written++, static_cast<char16_t>(0xD800 | (value - 0x10000) >> 10));
        const auto low = static_cast<char16_t>(0xDC00 | (value & 0x3FF));
        if (written == room) {
            state_.pending_low = low;
            break;
        }
        StoreUnit(out + 2 * written++, low);
    }
    read = at;
    return written * 2;
}

int Utf8Decoder::Measure(const std::uint8_t* source, int source_size, int limit, int& read) const {
    State state = state_;
    int needed = state.pending_low ? 2 : 0;
    int at = 0;
    while (at < source_size && needed < limit) {
        Step step = Feed(state, source[at]);
        if (step != Step::kBroken) ++at;
        if (step == Step::kStarted || step == Step::kContinued) continue;
        // A completed sequence of four or more bytes is counted as a pair,
        // whatever it decodes to: the count is an upper bound.
        const bool long_sequence =
            (step == Step::kSequenceDone || step == Step::kSequenceInvalid) && state.length_class >= 2;
        needed += long_sequence ? 4 : 2;
    }
    read = at;
    return needed;
}

}  // namespace velka
