#pragma once

#include <cstdint>

namespace velka {

// Returned by the length conversion for a unit that is no length.
inline constexpr int kCssNoLength = 0x7fffffff;

// The nearest integer; halves go up (2.5 gives 3, -2.5 gives -2).
int RoundToNearest(double x);

// The 4-bit unit index that style hints keep: 0 plain number, 1 em, 2
// pixels, 3 ex, 4 cm, 5 mm, 6 in, 7 pt, 8 pc, 9 percentage; any other unit 0.
int CssUnitToIndex(int unit);
// The unit code of an index (2 and 10, the border-width keywords held as
// pixels, give pixels; anything above 10 a percentage).
int CssUnitFromIndex(int index);

// The resolution that absolute units convert with, in dots per inch. The
// drawing device reports it; a layout pass hands it on.
struct CssResolution {
    int horizontal_dpi = 96;
    int vertical_dpi = 96;
};

// A CSS length in whole document pixels: em (and a plain number) against the
// em base, percentages against the percentage base, absolute units at the
// resolution (horizontal or vertical); kCssNoLength for other units.
int ConvertLength(const CssResolution& resolution, float value, int unit, bool horizontal, int percentage_base,
                  int em_base);

// A length as a style hint keeps it, back in pixels within [lowest, highest].
int ConvertHintLength(int unit_index, int value, bool percentage, bool hundredths, int em_base,
                      int percentage_base, bool horizontal, int lowest, int highest,
                      const CssResolution& resolution);

}  // namespace velka
