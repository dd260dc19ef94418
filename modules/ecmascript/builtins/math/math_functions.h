#pragma once

namespace velka {

// The computations behind the Math object (ECMA-262 15.8).

// The magic numbers of the one-argument functions.
enum class MathUnaryOp {
    kAbs = 0,
    kAcos = 1,
    kAsin = 2,
    kAtan = 3,
    kCeil = 4,
    kCos = 5,
    kExp = 6,
    kFloor = 7,
    kLog = 8,
    kRound = 9,
    kSin = 10,
    kSqrt = 11,
    kTan = 12,
};
// The magic numbers of the two-argument functions.
enum class MathTwoArgsOp {
    kAtan2 = 0,
    kPow = 1,
};

double ComputeMathUnary(MathUnaryOp op, double x);
double ComputeMathTwoArgs(MathTwoArgsOp op, double first, double second);
double MathRound(double x);
double MathPow(double x, double y);
double MathAtan2(double y, double x);
// max (isMin false) or min of the values: -Infinity or +Infinity for none, NaN
// when any is NaN; of equal values (+0 and -0 included) the first stays.
double FoldMinMax(const double* values, int count, bool is_min);
// Math.random: three values of the C library's generator mixed into 32 bits,
// divided by 2^32.
double NextRandomNumber();

struct MathConstant {
    const char* name;
    double value;
};
inline constexpr MathConstant kMathConstants[] = {
    {"E", 2.718281828459045},      {"LN10", 2.302585092994046},    {"LN2", 0.6931471805599453},
    {"LOG2E", 1.4426950408889634}, {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
    {"SQRT2", 1.4142135623730951}, {"SQRT1_2", 0.7071067811865476},
};

}  // namespace velka
