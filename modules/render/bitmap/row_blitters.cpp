/*
 * Composes a row of source pixels onto a destination row, either pixel for pixel or stepping
 * through the source in fixed point. Pixel formats and modes are separate small types, and the row
 * templates join one of each at compile time, so the loops make no choice of format or mode per
 * pixel. The select functions map flags and depth to one of these instances, and the source row
 * must then have the depth reported for the same arguments. With SSE2, 32-bit alpha blending takes
 * four pixels at a time and gives the same result as the scalar code.
 */
#include "render/bitmap/row_blitters.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velka {

namespace {

// Goes through memcpy because a row may start at an address that is not a multiple of 4.
std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t value = 0;
    std::memcpy(&value, p, 4);
    return value;
}

// One channel blended: c + floor((s - c) a / 256), which equals
// (c (256 - a) + s a) / 256 and never goes below 0.
std::uint32_t BlendChannel(std::uint32_t c, std::uint32_t s, std::uint32_t a) {
    // The weights add up to 256, so the sum is at most 255 x 256 = 65280. With c 100, s 200 and a
    // 128 the result is 150; with c 0, s 255 and a 255 it is 254, so full alpha can stop one short
    // of the source.
    return (c * (256 - a) + s * a) >> 8;
}

// The destination formats: how a 32-bit source pixel is stored and blended
// into one pixel.
struct Pixel32 {
    static constexpr int kBytes = 4;
    static void Put(std::uint8_t* p, std::uint32_t s) { std::memcpy(p, &s, 4); }
    static void Blend(std::uint8_t* p, std::uint32_t s, std::uint32_t a) {
        std::uint32_t d = Load32(p);
        // Red and blue side by side, then green: no field overflows into
        // the next, as each sum stays below 65536.
        std::uint32_t inverse = 256 - a;
        // The shift moves red's fraction into bits 8 to 15, between the two channels, and the last
        // mask removes it. The green line does the same with bits 0 to 7.
        std::uint32_t red_blue = (((d & 0xFF00FF) * inverse + (s & 0xFF00FF) * a) >> 8) & 0xFF00FF;
        std::uint32_t green = (((d & 0xFF00) * inverse + (s & 0xFF00) * a) >> 8) & 0xFF00;
        Put(p, (s & 0xFF000000) | red_blue | green);
    }
};

struct Pixel24 {
    static constexpr int kBytes = 3;
    // Written byte by byte: a 4-byte store would run into the next pixel, or past the end of the
    // row.
    static void Put(std::uint8_t* p, std::uint32_t s) {
        p[0] = static_cast<std::uint8_t>(s);
        p[1] = static_cast<std::uint8_t>(s >> 8);
        p[2] = static_cast<std::uint8_t>(s >> 16);
    }
    static void Blend(std::uint8_t* p, std::uint32_t s, std::uint32_t a) {
        for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(BlendChannel(p[i], s >> (8 * i) & 0xFF, a));
    }
};

struct Pixel16 {
    static constexpr int kBytes = 2;
    // Each channel must be within 0 .. 255, or its upper bits would spill into the neighbouring
    // field.
    static void Pack(std::uint8_t* p, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
        std::uint32_t v = (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    }
    static void Put(std::uint8_t* p, std::uint32_t s) { Pack(p, s >> 16 & 0xFF, s >> 8 & 0xFF, s & 0xFF); }
    static void Blend(std::uint8_t* p, std::uint32_t s, std::uint32_t a) {
        std::uint32_t v = p[0] | static_cast<std::uint32_t>(p[1]) << 8;
        // A stored red of 31 is unpacked to 248; blended with a source red of 0 at alpha 128 it
        // becomes 124, and is packed back as 15.
        Pack(p, BlendChannel((v >> 11 & 0x1F) << 3, s >> 16 & 0xFF, a),
             BlendChannel((v >> 5 & 0x3F) << 2, s >> 8 & 0xFF, a), BlendChannel((v & 0x1F) << 3, s & 0xFF, a));
    }
};

// The modes: what one source pixel does to one destination pixel.
struct CopyMode {
    template <typename Out>
    static void Apply(std::uint8_t* p, std::uint32_t s) {
        Out::Put(p, s);
    }
};

struct TransparentMode {
    template <typename Out>
    static void Apply(std::uint8_t* p, std::uint32_t s) {
        // Alpha is only a switch here: a pixel with alpha 1 is stored at full strength.
        if (s >> 24) Out::Put(p, s);
    }
};

struct AlphaMode {
    template <typename Out>
    static void Apply(std::uint8_t* p, std::uint32_t s) {
        // The test is needed for 32-bit destinations: blending with alpha 0 would keep their
        // colour but overwrite their alpha byte with 0.
        if (std::uint32_t a = s >> 24) Out::Blend(p, s, a);
    }
};

template <typename Out, typename Mode>
void ComposeRow(const std::uint8_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) Mode::template Apply<Out>(destination + Out::kBytes * i, Load32(source + 4 * i));
}

template <typename Out, typename Mode>
void ComposeScaledRow(const std::uint8_t* source, std::uint8_t* destination, int count, std::uint64_t step,
                      std::uint64_t start) {
    // The sum carries the fraction from pixel to pixel. With a step of 0x8000 and a start of
    // 0x4000, the destination pixels take source pixels 0, 0, 1, 1.
    std::uint64_t sum = start;
    for (int i = 0; i < count; ++i, sum += step)
        Mode::template Apply<Out>(destination + Out::kBytes * i, Load32(source + 4 * (sum >> 16)));
}

// Plain same-size copies of a source row already in the destination's
// format.
template <int kBytes>
void CopyRow(const std::uint8_t* source, std::uint8_t* destination, int count) {
    // The rows must not overlap, and the count must not be negative: it would turn into a huge
    // size here, where the loops would simply do nothing.
    std::memcpy(destination, source, static_cast<std::size_t>(kBytes) * count);
}

// Plain scaled copies of pixels in the destination's format.
template <int kBytes>
void CopyScaledRow(const std::uint8_t* source, std::uint8_t* destination, int count, std::uint64_t step,
                   std::uint64_t start) {
    std::uint64_t sum = start;
    for (int i = 0; i < count; ++i, sum += step)
        std::memcpy(destination + kBytes * i, source + kBytes * (sum >> 16), kBytes);
}

#if defined(__SSE2__)
// Four 32-bit pixels blended at once, to the bit as Pixel32::Blend blends
// one: each channel widened to 16 bits, c (256 - a) + s a fits them, then
// the source's alpha byte, and the destination kept where alpha is 0.
__m128i Blend4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha_byte = _mm_set1_epi32(static_cast<int>(0xFF000000U));
    __m128i alpha = _mm_srli_epi32(s, 24);
    // Puts the alpha into both 16-bit halves of each pixel, 0x80 becoming 0x00800080. The
    // unpacking below then doubles that, so that each of a pixel's four channels meets its own
    // alpha.
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i alpha_low = _mm_unpacklo_epi32(alpha, alpha);
    const __m128i alpha_high = _mm_unpackhi_epi32(alpha, alpha);
    const __m128i full = _mm_set1_epi16(256);
    // Pixels 0 and 1; the upper half below handles 2 and 3. The sums reach 65280, which fits only
    // as unsigned, hence the logical shift.
    const __m128i low = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alpha_low)),
                      _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), alpha_low)),
        8);
    const __m128i high = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, alpha_high)),
                      _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), alpha_high)),
        8);
    // The lanes hold at most 255 after the shift, so packing never saturates. The alpha lanes were
    // blended too, and are replaced by the source's alpha byte.
    const __m128i blended =
        _mm_or_si128(_mm_andnot_si128(alpha_byte, _mm_packus_epi16(low, high)), _mm_and_si128(s, alpha_byte));
    const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, alpha_byte), zero);
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, blended));
}

void BlendRow32(const std::uint8_t* source, std::uint8_t* destination, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * i));
        auto* out = reinterpret_cast<__m128i*>(destination + 4 * i);
        _mm_storeu_si128(out, Blend4(s, _mm_loadu_si128(out)));
    }
    // The 0 to 3 pixels left over: a count of 10 makes two groups of four and leaves 2.
    ComposeRow<Pixel32, AlphaMode>(source + 4 * i, destination + 4 * i, count - i);
}

void BlendScaledRow32(const std::uint8_t* source, std::uint8_t* destination, int count, std::uint64_t step,
                      std::uint64_t start) {
    std::uint64_t sum = start;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        std::uint32_t pixels[4];
        for (std::uint32_t& pixel : pixels) {
            pixel = Load32(source + 4 * (sum >> 16));
            sum += step;
        }
        auto* out = reinterpret_cast<__m128i*>(destination + 4 * i);
        _mm_storeu_si128(out, Blend4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), _mm_loadu_si128(out)));
    }
    // The source pointer stays at the row's start, since the sum already holds the position
    // reached; only the destination moves on.
    ComposeScaledRow<Pixel32, AlphaMode>(source, destination + 4 * i, count - i, step, sum);
}
#else
// Without SSE2 the same names stand for the scalar rows, so the select functions need no second
// form.
constexpr RowBlitter BlendRow32 = ComposeRow<Pixel32, AlphaMode>;
constexpr ScaledRowBlitter BlendScaledRow32 = ComposeScaledRow<Pixel32, AlphaMode>;
#endif

}  // namespace

RowBlitter SelectRowBlitter(bool transparent, bool alpha, int destination_bits) {
    switch (destination_bits) {
        case 32:
            if (alpha) return BlendRow32;
            // The plain copies read pixels of the destination's depth while the other rows read
            // 32-bit ones, so a change here must be matched in RowBlitterSourceBits.
            return transparent ? ComposeRow<Pixel32, TransparentMode> : CopyRow<4>;
        case 24:
            if (alpha) return ComposeRow<Pixel24, AlphaMode>;
            return transparent ? ComposeRow<Pixel24, TransparentMode> : CopyRow<3>;
        case 16:
            if (alpha) return ComposeRow<Pixel16, AlphaMode>;
            return transparent ? ComposeRow<Pixel16, TransparentMode> : CopyRow<2>;
        default: return nullptr;
    }
}

ScaledRowBlitter SelectScaledRowBlitter(bool transparent, bool alpha, int destination_bits) {
    switch (destination_bits) {
        case 32:
            if (alpha) return BlendScaledRow32;
            return transparent ? ComposeScaledRow<Pixel32, TransparentMode> : CopyScaledRow<4>;
        case 24:
            if (alpha) return ComposeScaledRow<Pixel24, AlphaMode>;
            // The plain scaled copy to 24 bits reads 32-bit pixels, unlike its 32-, 16- and 8-bit
            // counterparts.
            return transparent ? ComposeScaledRow<Pixel24, TransparentMode> : ComposeScaledRow<Pixel24, CopyMode>;
        case 16:
            if (alpha) return ComposeScaledRow<Pixel16, AlphaMode>;
            return transparent ? ComposeScaledRow<Pixel16, TransparentMode> : CopyScaledRow<2>;
        case 8: return CopyScaledRow<1>;
        default: return nullptr;
    }
}

int RowBlitterSourceBits(bool scaled, bool transparent, bool alpha, int destination_bits) {
    // The 8-bit scaled copy ignores the modes and reads bytes even when one is set.
    if (alpha || transparent) return destination_bits == 8 ? 8 : 32;
    if (scaled) return destination_bits == 24 ? 32 : destination_bits;
    return destination_bits;
}

std::uint64_t ScaleStep(int source_length, int destination_length) {
    if (destination_length <= 0 || source_length <= 0) return 0;
    // Widened before the shift, as a length of 65536 or more would not fit 32 bits. From 3 to 4
    // pixels the step is 196608 / 4 = 49152, or 0.75.
    return (static_cast<std::uint64_t>(source_length) << 16) / static_cast<std::uint64_t>(destination_length);
}

}  // namespace velka
