/*
 * Turns Big5-HKSCS bytes into UTF-16 across calls: a lead byte without its trail stays in lead_,
 * and a low surrogate still to be written stays in pending_low_. Convert pairs up the bytes and
 * Decode finds the character, through the Big5 grid for the standard area and through the HKSCS
 * records elsewhere. A code found in neither plane's records is replaced by its equivalent and
 * looked up again.
 */
#include "encodings/cjk/big5_hkscs_decoder.h"

#include "encodings/cjk/big5_hkscs_area.h"
#include "encodings/converters/decoder_output.h"

namespace velka {

namespace {

// Equivalent codes are followed at most this often; the table never chains
// them, so a longer chain is a loop in broken data.
constexpr int kMaxCompatHops = 4;

bool IsTrail(std::uint8_t byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
}

}  // namespace

Big5HkscsDecoder::Big5HkscsDecoder()
    : big5_("big5-table"),
      compat_("hkscs-compat"),
      plane0_("hkscs-plane-0"),
      plane2_("hkscs-plane-2"),
      plane0_codes_(plane0_),
      plane2_codes_(plane2_) {}

char32_t Big5HkscsDecoder::Decode(std::uint8_t lead, std::uint8_t trail) {
    for (int hop = 0; hop <= kMaxCompatHops; ++hop) {
        if (IsStandardBig5Code(static_cast<std::uint16_t>(lead << 8 | trail))) {
            // Each lead has 191 cells, one for every value from 0x40 to 0xFE, so A4 40 gives 3 *
            // 191 + 0 = 573.
            const std::uint32_t index = (lead - 0xA1u) * 191 + (trail - 0x40u);
            const char16_t unit = big5_.Has(index) ? big5_.At(index) : kReplacementCharacter;
            if (unit == kReplacementCharacter) ++invalid_count_;
            return unit;
        }
        const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
        // The records run from character to code, so KeyOf searches them backwards; a plane 2 key
        // is the offset from U+20000.
        if (std::int32_t found = plane0_codes_.KeyOf(code); found >= 0) return static_cast<char32_t>(found);
        if (std::int32_t found = plane2_codes_.KeyOf(code); found >= 0)
            return 0x20000 + static_cast<char32_t>(found);
        const std::int32_t record = compat_.Find(code);
        if (record < 0) break;
        const std::uint16_t equivalent = compat_.Value(static_cast<std::uint32_t>(record));
        lead = static_cast<std::uint8_t>(equivalent >> 8);
        trail = static_cast<std::uint8_t>(equivalent);
        // A zero byte cannot belong to a two-byte code, so the lookup ends as invalid.
        if (!lead || !trail) break;
    }
    ++invalid_count_;
    return kReplacementCharacter;
}

int Big5HkscsDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                              int& read) {
    ByteInput in(source, source_size);
    DecoderOutput out(destination, destination_size);
    out.FlushPending(pending_low_);
    // A waiting low surrogate stops the loop, since anything written before it would split the
    // pair.
    while (!pending_low_ && in.More() && out.HasRoom()) {
        const std::uint8_t byte = in.Next();
        if (lead_) {
            const std::uint8_t lead = lead_;
            lead_ = 0;
            if (IsTrail(byte)) {
                pending_low_ = out.PutCodePoint(Decode(lead, byte));
            } else {
                PutInvalid(out);
            }
        } else if (byte <= 0x7E) {
            out.Put(byte);
        } else if (byte >= 0x88 && byte <= 0xFE) {
            lead_ = byte;
        } else {
            PutInvalid(out);
        }
    }
    read = in.at;
    return out.BytesWritten();
}

}  // namespace velka
