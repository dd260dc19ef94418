/*
 * Computes the Math functions on plain doubles, with no knowledge of script values or frames. The
 * two Compute functions pick an operation by its enum value; rounding and powers have code of
 * their own where the C library's answers differ from the script rules. Only the random numbers
 * depend on state, that of std::rand.
 */
#include "ecmascript/builtins/math/math_functions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "ecmascript/values/primitive_conversions.h"

namespace velka {

namespace {


}  // namespace

double MathRound(double x) {
    if (std::isnan(x)) return x;
    // These inputs round to a zero that keeps the sign of x, so -0.5 and -0 give -0; the floor
    // below would give +0 for -0.5.
    if (x >= -0.5 && x <= 0) return std::copysign(0.0, x);
    // floor(x + 0.5) rounds the sum first: 0.49999999999999994 would give 1
    // and odd integers above 2^52 the next even one. Comparing the fraction
    // is exact.
    double whole = std::floor(x);
    // Halves go up, towards +Infinity: 2.5 gives 3, and -2.5 has floor -3 and fraction 0.5, so it
    // gives -2.
    return x - whole >= 0.5 ? whole + 1 : whole;
}

double MathPow(double x, double y) {
    // The order of these checks matters. A NaN exponent gives NaN even for base 1, where std::pow
    // gives 1, while a zero exponent gives 1 even for a NaN base.
    if (std::isnan(y)) return kNaN;
    if (y == 0) return 1;
    if (std::isnan(x)) return kNaN;
    // std::pow answers 1 for a base of 1 or -1 with an infinite exponent; scripts expect NaN.
    if (std::isinf(y) && std::fabs(x) == 1) return kNaN;
    if (x < 0 && std::isfinite(x) && std::isfinite(y) && std::trunc(y) != y) return kNaN;
    double result = std::pow(x, y);
    // The cases whose answer is NaN have returned by now, so a NaN here comes from the library and
    // is replaced by a value chosen from x.
    if (!std::isnan(result)) return result;
    if (x < 1 && x > -1) return 0;
    if (x <= -1) return std::fmod(y, 2) != 0 ? -std::numeric_limits<double>::infinity()
                                             : std::numeric_limits<double>::infinity();
    return std::numeric_limits<double>::infinity();
}

double MathAtan2(double y, double x) {
    if (std::isnan(y) || std::isnan(x)) return kNaN;
    // The C library's atan2 answers the signed zeros and infinities as
    // ECMA-262 15.8.2.5 lists them.
    return std::atan2(y, x);
}

double ComputeMathUnary(MathUnaryOp op, double x) {
    switch (op) {
        case MathUnaryOp::kAbs:
            return std::fabs(x);
        case MathUnaryOp::kAcos:
            return std::acos(x);
        case MathUnaryOp::kAsin:
            return std::asin(x);
        case MathUnaryOp::kAtan:
            return std::atan(x);
        case MathUnaryOp::kCeil:
            return std::ceil(x);
        case MathUnaryOp::kCos:
            return std::cos(x);
        case MathUnaryOp::kExp:
            return std::exp(x);
        case MathUnaryOp::kFloor:
            return std::floor(x);
        case MathUnaryOp::kLog:
            return std::log(x);
        case MathUnaryOp::kRound:
            return MathRound(x);
        case MathUnaryOp::kSin:
            return std::sin(x);
        case MathUnaryOp::kSqrt:
            return std::sqrt(x);
        case MathUnaryOp::kTan:
            return std::tan(x);
    }
    // Reached for a value outside the enum, which a cast from an integer can produce.
    return kNaN;
}

double ComputeMathTwoArgs(MathTwoArgsOp op, double first, double second) {
    return op == MathTwoArgsOp::kAtan2 ? MathAtan2(first, second) : MathPow(first, second);
}

double FoldMinMax(const double* values, int count, bool is_min) {
    double result = is_min ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        double value = values[i];
        if (std::isnan(value)) return kNaN;
        if (i == 0 || (is_min ? value < result : value > result)) result = value;
    }
    return result;
}

double NextRandomNumber() {
    // std::rand guarantees only 15 bits, hence the masks and the three draws.
    uint32_t r1 = static_cast<uint32_t>(std::rand()) & 0x7FFF;
    uint32_t r2 = static_cast<uint32_t>(std::rand()) & 0x7FFF;
    uint32_t r3 = static_cast<uint32_t>(std::rand()) & 0x7FFF;
    // r1 starts at bit 20, r2 at bit 8 and r3 at bit 0; bits pushed past 31 drop out. With r1 = 1
    // and the others 0 the result is 2^20 / 2^32 = 1/4096. The quotient stays below 1, as mixed is
    // at most 2^32 - 1.
    uint32_t mixed = r3 ^ ((r2 ^ (r1 << 12)) << 8);
    return mixed / 4294967296.0;
}

}  // namespace velka
