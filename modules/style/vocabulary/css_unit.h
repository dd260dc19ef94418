#pragma once

// The unit code that a number in a declaration carries.
#define VELKA_CSS_UNITS(X)          \
    X(Number, 256, "")              \
    X(Percent, 257, "%")            \
    X(Seconds, 258, "s")            \
    X(Em, 259, "em")                \
    X(Ex, 260, "ex")                \
    X(Px, 261, "px")                \
    X(Cm, 262, "cm")                \
    X(Mm, 263, "mm")                \
    X(In, 264, "in")                \
    X(Pt, 265, "pt")                \
    X(Pc, 266, "pc")                \
    X(Milliseconds, 267, "ms")      \
    X(Hertz, 268, "Hz")             \
    X(Degrees, 269, "deg")          \
    X(Radians, 270, "rad")          \
    X(Kilohertz, 271, "kHz")        \
    X(Grads, 272, "grad")           \
    X(Other, 273, "")               \
    X(BorderWidthKeyword, 277, "")

namespace velka {

enum CssUnit : int {
#define VELKA_CSS_UNIT_ENUM(name, code, suffix) kCssUnit##name = code,
    VELKA_CSS_UNITS(VELKA_CSS_UNIT_ENUM)
#undef VELKA_CSS_UNIT_ENUM
};

// The suffix with which a number of the unit is written: "" for the plain
// number and for codes without a suffix (273 to 276; a border-width keyword
// held as a number, 277, is written as its keyword by the writer).
const char* CssUnitSuffix(int unit);

}  // namespace velka
