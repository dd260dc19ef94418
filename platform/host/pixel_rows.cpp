/*
 * Converts single rows of pixels between bitmap depths and derives one-bit masks from them. Direct
 * colours pass through one 32-bit form: ReadDirect widens a pixel to it and WriteDirect narrows it
 * again, so no pair of depths needs code of its own. Palette indices are unpacked by ReadIndex and
 * either packed again or looked up in the palette. The functions work on the caller's buffers and
 * keep no state between rows.
 */
#include "platform/host/pixel_rows.h"

#include <cstring>

namespace host {

namespace {

// The pixel at `index` of a direct-colour row as 0xAARRGGBB.
std::uint32_t ReadDirect(const std::uint8_t* row, int index, int bits) {
    switch (bits) {
        case 15: {
            // The low byte comes first, and bit 15 is not looked at. A full channel of 31 widens
            // to 248 | 7 = 255, so white stays white.
            std::uint32_t v = row[2 * index] | row[2 * index + 1] << 8;
            return 0xFF000000 | Expand5(v >> 10 & 0x1F) << 16 | Expand5(v >> 5 & 0x1F) << 8 | Expand5(v & 0x1F);
        }
        case 16: {
            std::uint32_t v = row[2 * index] | row[2 * index + 1] << 8;
            return 0xFF000000 | Expand5(v >> 11 & 0x1F) << 16 | Expand6(v >> 5 & 0x3F) << 8 | Expand5(v & 0x1F);
        }
        case 24:
            return 0xFF000000 | static_cast<std::uint32_t>(row[3 * index + 2] << 16 | row[3 * index + 1] << 8 |
                                                           row[3 * index]);
        default: {
            std::uint32_t v;
            // Copied rather than read through a pointer cast, since a byte row need not be aligned
            // for 32-bit access.
            std::memcpy(&v, row + 4 * index, 4);
            return v;
        }
    }
}

void WriteDirect(std::uint8_t* row, int index, int bits, std::uint32_t pixel) {
    std::uint32_t red = pixel >> 16 & 0xFF;
    std::uint32_t green = pixel >> 8 & 0xFF;
    std::uint32_t blue = pixel & 0xFF;
    switch (bits) {
        case 15:
        case 16: {
            // Low bits are cut off, not rounded. Green keeps 6 bits at depth 16 and 5 at depth 15,
            // which moves red up by one bit.
            std::uint32_t v = bits == 15 ? (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3
                                         : (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
            row[2 * index] = static_cast<std::uint8_t>(v);
            row[2 * index + 1] = static_cast<std::uint8_t>(v >> 8);
            break;
        }
        case 24:
            row[3 * index] = static_cast<std::uint8_t>(blue);
            row[3 * index + 1] = static_cast<std::uint8_t>(green);
            row[3 * index + 2] = static_cast<std::uint8_t>(red);
            break;
        default: std::memcpy(row + 4 * index, &pixel, 4); break;
    }
}

int ReadIndex(const std::uint8_t* row, int index, int bits) {
    switch (bits) {
        // The first pixel sits in the highest bit: index 10 is in byte 1, shifted down by 7 - 2 =
        // 5.
        case 1: return row[index >> 3] >> (7 - (index & 7)) & 1;
        case 4: return (index & 1) ? row[index >> 1] & 0x0F : row[index >> 1] >> 4;
        default: return row[index];
    }
}

// Packed neighbours in the same byte keep their values. An index too large for the depth loses its
// high bits: 18 written at 4 bits becomes 2.
void WriteIndex(std::uint8_t* row, int index, int bits, int value) {
    switch (bits) {
        case 1: {
            auto bit = static_cast<std::uint8_t>(0x80 >> (index & 7));
            row[index >> 3] = static_cast<std::uint8_t>((value & 1) ? row[index >> 3] | bit : row[index >> 3] & ~bit);
            break;
        }
        case 4:
            row[index >> 1] = static_cast<std::uint8_t>((index & 1) ? (row[index >> 1] & 0xF0) | (value & 0x0F)
                                                                  : (row[index >> 1] & 0x0F) | (value & 0x0F) << 4);
            break;
        default: row[index] = static_cast<std::uint8_t>(value); break;
    }
}

void SetMaskBit(std::uint8_t* mask, int index, bool set) {
    auto bit = static_cast<std::uint8_t>(0x80 >> (index & 7));
    mask[index >> 3] = static_cast<std::uint8_t>(set ? mask[index >> 3] | bit : mask[index >> 3] & ~bit);
}

}  // namespace

void ConvertPixelRow(const void* source, void* destination, int count, int source_bits, int destination_bits,
                     bool* alpha_met) {
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    bool met = false;
    if (source_bits == destination_bits) {
        // The bytes per pixel come out as 2 for both 15 and 16 bits, 3 for 24 and 4 for 32.
        // memmove lets source and destination be the same row.
        std::memmove(out, in, static_cast<std::size_t>(count) * ((source_bits + 1) / 8));
        if (source_bits == 32)
            for (int i = 0; i < count && !met; ++i) met = in[4 * i + 3] != 0xFF;
    } else {
        for (int i = 0; i < count; ++i) {
            std::uint32_t pixel = ReadDirect(in, i, source_bits);
            // Sources below 32 bits are read as opaque, so only a 32-bit source can set this. The
            // alpha itself is lost in a narrower destination.
            met = met || (pixel >> 24) != 0xFF;
            WriteDirect(out, i, destination_bits, pixel);
        }
    }
    if (alpha_met) *alpha_met = met;
}

void ConvertIndexedRow(const std::uint8_t* source, void* destination, int count, int source_bits,
                       int destination_bits, const PaletteEntry* palette, int transparent_index, bool* alpha_met) {
    auto* out = static_cast<std::uint8_t*>(destination);
    bool met = false;
    for (int i = 0; i < count; ++i) {
        int index = ReadIndex(source, i, source_bits);
        // An indexed destination gets the index itself, with no palette lookup, so both bitmaps
        // need matching palettes for the colours to stay the same.
        if (destination_bits <= 8) {
            WriteIndex(out, i, destination_bits, index);
            met = met || index == transparent_index;
            continue;
        }
        // Without a palette each pixel stays all zero, but only the transparent index counts as
        // alpha met.
        std::uint32_t pixel = 0;
        if (index == transparent_index) {
            met = true;
        } else if (palette) {
            // The palette must have an entry for every index in the row, up to 15 at 4 bits and up
            // to 255 at 8.
            const PaletteEntry& entry = palette[index];
            pixel = 0xFF000000 | static_cast<std::uint32_t>(entry.red << 16 | entry.green << 8 | entry.blue);
        }
        WriteDirect(out, i, destination_bits, pixel);
    }
    if (alpha_met) *alpha_met = met;
}

void BuildMaskRowFromAlpha(const std::uint32_t* row, std::uint8_t* mask, int count, bool* any_set) {
    bool any = false;
    for (int i = 0; i < count; ++i) {
        // Only alpha 0 counts as clear; a pixel with alpha 1 is still treated as solid. Mask bits
        // past the last pixel keep their old values.
        bool clear = (row[i] >> 24) == 0;
        SetMaskBit(mask, i, clear);
        any = any || clear;
    }
    if (any_set) *any_set = any;
}

void BuildMaskRowFromIndex(const std::uint8_t* indices, std::uint8_t* mask, int count, int transparent_index,
                           bool* any_set) {
    bool any = false;
    for (int i = 0; i < count; ++i) {
        bool clear = indices[i] == transparent_index;
        SetMaskBit(mask, i, clear);
        any = any || clear;
    }
    if (any_set) *any_set = any;
}

}  // namespace host
