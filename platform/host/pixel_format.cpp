/*
 * Answers which bitmap depths exist, how long their rows are and how many palette entries they
 * use.
 */
#include "platform/host/pixel_format.h"

namespace host {

bool IsSupportedDepth(int bits_per_pixel) {
    switch (bits_per_pixel) {
        case 1: case 4: case 8: case 15: case 16: case 24: case 32:
            return true;
        default:
            return false;
    }
}

// A negative width gives 0. At 1 bit, 33 pixels take (33 + 31) / 32 * 4 = 8 bytes; at 24 bits, 5
// pixels take 15, padded to 16.
int RowStride(int width, int bits_per_pixel) {
    if (width < 0) return 0;
    switch (bits_per_pixel) {
        case 1: return (width + 31) / 32 * 4;
        case 4: return (width + 7) / 8 * 4;
        case 8: return (width + 3) & ~3;
        case 15:
        case 16: return (width + 1) / 2 * 4;
        case 24: return (3 * width + 3) & ~3;
        case 32: return 4 * width;
        default: return 0;
    }
}

int PaletteSizeForDepth(int bits_per_pixel) {
    switch (bits_per_pixel) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

}  // namespace host
