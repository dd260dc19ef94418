#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"
#include "encodings/tables/grid_table.h"

namespace velka {

class DecoderOutput;

// What the Japanese decoders share: the JIS X 0201 table (one character per
// byte value) and the JIS X 0208 grid (94 cells per row).
class JisDecoderBase : public CharsetDecoder {
protected:
    JisDecoderBase() : jis0201_("jis-0201"), jis0208_("jis-0208") {}

    // The JIS X 0201 character of a byte, when the table has it.
    bool Jis0201(std::uint8_t byte, char16_t& unit) const {
        if (!jis0201_.Has(byte)) return false;
        unit = jis0201_.At(byte);
        return true;
    }
    // The JIS X 0208 character of a grid index, when the grid has it.
    bool Jis0208(std::uint32_t index, char16_t& unit) const {
        if (!jis0208_.Has(index)) return false;
        unit = jis0208_.At(index);
        return true;
    }
    bool HasJis0201() const { return jis0201_.size() > 0; }

    // Writes a grid character, counting cells without one.
    void PutCounted(DecoderOutput& out, char16_t unit);

private:
    GridTable jis0201_;
    GridTable jis0208_;
};

}  // namespace velka
