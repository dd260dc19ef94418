/*
 * Reads and writes single pixels in packed memory and converts between stored values and colours.
 * Reading a colour goes through GetRaw and then Decode, writing one through Encode and then
 * SetRaw, so bit layout and colour meaning stay apart. Coordinates are not checked here; the
 * caller must keep them inside the surface.
 */
#include "platform/host/surface.h"

#include "platform/host/pixel_rows.h"

namespace host {

namespace {

// The weights add up to 1000, so the result stays within 0 to 255. Pure green gives 149 and pure
// red 76, so against the threshold of 128 in Encode green turns white and red black.
int Brightness(std::uint32_t rgb) {
    return static_cast<int>((rgb >> 16 & 0xFF) * 299 + (rgb >> 8 & 0xFF) * 587 + (rgb & 0xFF) * 114) / 1000;
}

}  // namespace

std::uint32_t Surface::GetRaw(int x, int y) const {
    const std::uint8_t* row = Row(y);
    switch (bits_per_pixel) {
        // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
        case 1: return row[x >> 3] >> (7 - (x & 7)) & 1;
        case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        case 8: return row[x];
        case 15:
        // Low byte first, whatever the host's byte order: bytes 0x34, 0x12 give 0x1234.
        case 16: return static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
        case 24: return static_cast<std::uint32_t>(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
        default: return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
}

void Surface::SetRaw(int x, int y, std::uint32_t value) const {
    std::uint8_t* row = Row(y);
    switch (bits_per_pixel) {
        case 1: {
            std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = static_cast<std::uint8_t>((value & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
            break;
        }
        // Two pixels share a byte, the even x in the high half, so the other half must be kept.
        // Writing 5 into 0xAB gives 0x5B for an even x and 0xA5 for an odd one.
        case 4:
            row[x >> 1] = static_cast<std::uint8_t>((x & 1) ? (row[x >> 1] & 0xF0) | (value & 0x0F)
                                                          : (row[x >> 1] & 0x0F) | (value & 0x0F) << 4);
            break;
        case 8: row[x] = static_cast<std::uint8_t>(value); break;
        case 15:
        case 16:
            row[2 * x] = static_cast<std::uint8_t>(value);
            row[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
            break;
        case 24:
            row[3 * x] = static_cast<std::uint8_t>(value);
            row[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(value >> 16);
            break;
        default: reinterpret_cast<std::uint32_t*>(row)[x] = value; break;
    }
}

std::uint32_t Surface::Decode(std::uint32_t raw) const {
    switch (bits_per_pixel) {
        case 1:
        case 4:
        case 8: {
            if (!palette) return raw ? 0xFFFFFF : 0;
            // An index past the end of the palette shows black instead of reading beyond the
            // table.
            if (static_cast<int>(raw) >= palette_size) return 0;
            const PaletteEntry& entry = palette[raw];
            return static_cast<std::uint32_t>(entry.red << 16 | entry.green << 8 | entry.blue);
        }
        case 15: return Expand5(raw >> 10 & 0x1F) << 16 | Expand5(raw >> 5 & 0x1F) << 8 | Expand5(raw & 0x1F);
        case 16: return Expand5(raw >> 11 & 0x1F) << 16 | Expand6(raw >> 5 & 0x3F) << 8 | Expand5(raw & 0x1F);
        default: return raw & 0xFFFFFF;
    }
}

std::uint32_t Surface::Encode(std::uint32_t rgb) const {
    std::uint32_t red = rgb >> 16 & 0xFF;
    std::uint32_t green = rgb >> 8 & 0xFF;
    std::uint32_t blue = rgb & 0xFF;
    switch (bits_per_pixel) {
        case 1:
        case 4:
        case 8: {
            if (!palette || palette_size == 0) return Brightness(rgb) >= 128 ? 1 : 0;
            std::uint32_t best = 0;
            // Larger than any possible distance (3 * 255 * 255 = 195075), so the first entry
            // always replaces it.
            int best_distance = 1 << 30;
            for (int index = 0; index < palette_size && best_distance > 0; ++index) {
                int dr = palette[index].red - static_cast<int>(red);
                int dg = palette[index].green - static_cast<int>(green);
                int db = palette[index].blue - static_cast<int>(blue);
                int distance = dr * dr + dg * dg + db * db;
                // Strictly less keeps the lowest index among equally near entries; an exact match
                // ends the loop.
                if (distance < best_distance) {
                    best_distance = distance;
                    best = static_cast<std::uint32_t>(index);
                }
            }
            return best;
        }
        case 15: return (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
        // Low bits are cut off, not rounded: 0xFF8040 becomes 31, 32 and 8, stored as 0xFC08.
        case 16: return (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
        default: return rgb & 0xFFFFFF;
    }
}

std::uint32_t Surface::RawMask() const {
    switch (bits_per_pixel) {
        case 1: return 0x1;
        case 4: return 0xF;
        case 8: return 0xFF;
        case 15: return 0x7FFF;
        case 16: return 0xFFFF;
        // The top byte of a 32-bit pixel is left out, as Decode ignores it too.
        case 24:
        case 32: return 0xFFFFFF;
        default: return 0;
    }
}

}  // namespace host
