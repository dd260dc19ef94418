/*
 * Converts single rows of pixels between depths and derives one-bit transparency rows from indices
 * or alpha. The two convert functions fold both depths into one switch key and pass the row to a
 * small loop for that pair, or to a block copy when the depths are equal. The loops from indices
 * to 32 bits share one palette lookup, which also raises a flag when it meets the transparent
 * index. Nothing is kept between calls, so the caller must supply buffers that hold the count at
 * both depths.
 */
#include "render/bitmap/pixel_rows.h"

#include <cstring>

namespace velka {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

// Red 255, green 128 and blue 0 give 0xFFFF8000.
std::uint32_t PaletteColor(const host::PaletteEntry& entry) {
    return kOpaque | static_cast<std::uint32_t>(entry.red) << 16 | static_cast<std::uint32_t>(entry.green) << 8 |
           entry.blue;
}

// Copied as bytes because a row pointer need not be aligned for a 32-bit store.
void StorePixel(std::uint8_t* destination, int index, std::uint32_t pixel) {
    std::memcpy(destination + 4 * index, &pixel, 4);
}

// The 32-bit pixel of a palette index: 0 for the transparent index, opaque
// black without a palette.
std::uint32_t LookUp(int index, const host::PaletteEntry* palette, int transparent_index, int& seen) {
    // Tested before the palette is touched, so the transparent index needs no palette entry. The
    // flag is only raised here, never cleared, and so gathers over the whole row.
    if (index == transparent_index) {
        seen = 1;
        return 0;
    }
    // The index is not checked against the palette's size: it must have an entry for each other
    // index in the row.
    return palette ? PaletteColor(palette[index]) : kOpaque;
}

// The word 0xFFFF becomes 0xFFF8FCF8, as the lowest bits of each channel stay 0. The output grows
// faster than the input is read, so the two rows must not overlap.
void Widen16To32(const std::uint8_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) {
        std::uint32_t v = source[2 * i] | static_cast<std::uint32_t>(source[2 * i + 1]) << 8;
        std::uint32_t red = (v >> 11 & 0x1F) << 3;
        std::uint32_t green = (v >> 5 & 0x3F) << 2;
        std::uint32_t blue = (v & 0x1F) << 3;
        StorePixel(destination, i, kOpaque | red << 16 | green << 8 | blue);
    }
}

void Widen24To32(const std::uint8_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* in = source + 3 * i;
        std::uint8_t* out = destination + 4 * i;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 0xFF;
    }
}

void Narrow32To16(const std::uint8_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* in = source + 4 * i;
        // Red 255, green 128 and blue 7 give 0xF800 + 0x0400 + 0 = 0xFC00; the alpha is dropped.
        unsigned v = static_cast<unsigned>(in[2] >> 3) << 11 | static_cast<unsigned>(in[1] >> 2) << 5 | in[0] >> 3;
        destination[2 * i] = static_cast<std::uint8_t>(v);
        destination[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
}

void Narrow32To24(const std::uint8_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* in = source + 4 * i;
        std::uint8_t* out = destination + 3 * i;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

int Copy32(const std::uint8_t* source, std::uint8_t* destination, int count) {
    std::memmove(destination, source, 4 * static_cast<std::size_t>(count));
    // The copied row is scanned, not the source, which an overlapping move may have changed. The
    // first alpha other than 255 settles the answer.
    for (int i = 0; i < count; ++i)
        if (destination[4 * i + 3] != 0xFF) return 1;
    return 0;
}

// The byte 0xA0 spreads to 0x80, 0, 0x20 and five zeros. Pack8To1 tests for nonzero, so it turns
// such a row back into the same bits.
void Spread1To8(const std::uint8_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) destination[i] = source[i >> 3] & (0x80 >> (i & 7));
}

int Look1To32(const std::uint8_t* source, std::uint8_t* destination, int count,
              const host::PaletteEntry* palette, int transparent_index) {
    int seen = 0;
    int whole = count / 8;
    for (int b = 0; b < whole; ++b) {
        std::uint8_t bits = source[b];
        for (int k = 0; k < 8; ++k)
            StorePixel(destination, 8 * b + k, LookUp(bits >> (7 - k) & 1, palette, transparent_index, seen));
    }
    // The pixels of a last partial byte: with a count of 10, pixels 8 and 9 come from the top two
    // bits of byte 1.
    for (int i = 8 * whole; i < count; ++i)
        StorePixel(destination, i, LookUp(source[i >> 3] >> (7 - (i & 7)) & 1, palette, transparent_index, seen));
    return seen;
}

int Look4To32(const std::uint8_t* source, std::uint8_t* destination, int count,
              const host::PaletteEntry* palette, int transparent_index) {
    int seen = 0;
    for (int i = 0; i + 1 < count; i += 2) {
        StorePixel(destination, i, LookUp(source[i >> 1] >> 4, palette, transparent_index, seen));
        StorePixel(destination, i + 1, LookUp(source[i >> 1] & 0x0F, palette, transparent_index, seen));
    }
    // An odd last pixel sits in the high half of its byte: with a count of 5, pixel 4 is the high
    // half of byte 2.
    if (count & 1) StorePixel(destination, count - 1, LookUp(source[count >> 1] >> 4, palette, transparent_index, seen));
    return seen;
}

int Look8To32(const std::uint8_t* source, std::uint8_t* destination, int count,
              const host::PaletteEntry* palette, int transparent_index) {
    int seen = 0;
    for (int i = 0; i < count; ++i) StorePixel(destination, i, LookUp(source[i], palette, transparent_index, seen));
    return seen;
}

void Pack8To1(const std::uint8_t* source, std::uint8_t* destination, int count) {
    for (int start = 0; start < count; start += 8) {
        // Each byte starts from 0, so the unused low bits of a last partial byte come out clear,
        // unlike in the mask rows.
        std::uint8_t bits = 0;
        for (int k = 0; k < 8 && start + k < count; ++k)
            if (source[start + k]) bits = static_cast<std::uint8_t>(bits | 0x80 >> k);
        destination[start >> 3] = bits;
    }
}

// Because the halves are added, a second index above 15 carries into the first: 1 and 18 give
// 0x22. Both survive only when they lie within 0 .. 15.
void Pack8To4(const std::uint8_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i + 1 < count; i += 2)
        destination[i >> 1] = static_cast<std::uint8_t>((source[i] << 4) + source[i + 1]);
    if (count & 1) destination[count >> 1] = static_cast<std::uint8_t>(source[count - 1] << 4);
}

// Sets or clears the mask bit of pixel i.
void PutMaskBit(std::uint8_t* mask, int i, bool set) {
    auto bit = static_cast<std::uint8_t>(0x80 >> (i & 7));
    // Either outcome is written and the other seven bits are kept, so a mask row need not be
    // cleared beforehand.
    mask[i >> 3] = static_cast<std::uint8_t>(set ? mask[i >> 3] | bit : mask[i >> 3] & ~bit);
}

}  // namespace

void ConvertPixelRow(const std::uint8_t* source, std::uint8_t* destination, int count, int source_bits,
                     int destination_bits, int* alpha_seen) {
    if (alpha_seen) *alpha_seen = 0;
    if (count <= 0) return;
    std::size_t size = static_cast<std::size_t>(count);
    // The source depth goes above the low byte and the destination depth into it, so 32 to 16 bits
    // is 8192 + 16 = 8208 and cannot be mistaken for 16 to 32, which is 4128.
    switch (source_bits << 8 | destination_bits) {
        case 15 << 8 | 15:
        case 16 << 8 | 16: std::memmove(destination, source, 2 * size); break;
        case 24 << 8 | 24: std::memmove(destination, source, 3 * size); break;
        case 16 << 8 | 32: Widen16To32(source, destination, count); break;
        case 24 << 8 | 32: Widen24To32(source, destination, count); break;
        case 32 << 8 | 16: Narrow32To16(source, destination, count); break;
        case 32 << 8 | 24: Narrow32To24(source, destination, count); break;
        case 32 << 8 | 32: {
            int seen = Copy32(source, destination, count);
            if (alpha_seen) *alpha_seen = seen;
            break;
        }
        default: break;
    }
}

void ConvertIndexedRow(const std::uint8_t* source, std::uint8_t* destination, int count, int source_bits,
                       int destination_bits, const host::PaletteEntry* palette, int transparent_index,
                       int* transparency_seen) {
    if (transparency_seen) *transparency_seen = 0;
    if (count <= 0) return;
    std::size_t size = static_cast<std::size_t>(count);
    int seen = 0;
    switch (source_bits << 8 | destination_bits) {
        // Rounded up to whole bytes: 10 pixels take 2 bytes, and the padding bits are copied
        // along.
        case 1 << 8 | 1: std::memmove(destination, source, (size + 7) / 8); break;
        case 4 << 8 | 4: std::memmove(destination, source, (size + 1) / 2); break;
        case 8 << 8 | 8: std::memmove(destination, source, size); break;
        case 1 << 8 | 8: Spread1To8(source, destination, count); break;
        case 8 << 8 | 1: Pack8To1(source, destination, count); break;
        case 8 << 8 | 4: Pack8To4(source, destination, count); break;
        // The palette and the transparent index matter only for the three pairs towards 32 bits;
        // the others leave the flag at 0.
        case 1 << 8 | 32:
            seen = Look1To32(source, destination, count, palette, transparent_index);
            break;
        case 4 << 8 | 32:
            seen = Look4To32(source, destination, count, palette, transparent_index);
            break;
        case 8 << 8 | 32:
            seen = Look8To32(source, destination, count, palette, transparent_index);
            break;
        default: break;
    }
    if (transparency_seen) *transparency_seen = seen;
}

void BuildMaskRowFromIndex(const std::uint8_t* indices, std::uint8_t* mask, int count, int transparent_index,
                           int* seen) {
    int any = 0;
    for (int i = 0; i < count; ++i) {
        // The byte is compared as an int, so -1 matches no index and clears the bit of each pixel.
        bool transparent = indices[i] == transparent_index;
        PutMaskBit(mask, i, transparent);
        any |= transparent ? 1 : 0;
    }
    if (seen) *seen = any;
}

void BuildMaskRowFromAlpha(const std::uint32_t* pixels, std::uint8_t* mask, int count, int* seen) {
    int any = 0;
    for (int i = 0; i < count; ++i) {
        // Only an alpha of exactly 0 counts: 0x01FFFFFF leaves its bit clear. The pixels are read
        // as words, so this row must be aligned for them.
        bool transparent = (pixels[i] >> 24) == 0;
        PutMaskBit(mask, i, transparent);
        any |= transparent ? 1 : 0;
    }
    if (seen) *seen = any;
}

}  // namespace velka
