#include "ecmascript/numbers/digits_to_double.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/text/ascii.h"
#include "ecmascript/numbers/decimal_big_int.h"
#include "ecmascript/numbers/double_layout.h"
#include "ecmascript/numbers/powers_of_ten.h"

namespace velka {

namespace {

constexpr int kExponentLimit = 19999;

// Digits beyond this many only matter as "zero or not": every half-way
// point between two doubles has at most 767 significant digits, so the
// kept digits and one sticky digit round like the whole text.
constexpr int kKeptDigits = 780;

// The significant digits of a decimal text: `digitCount` digits starting at
// `first`, a point after the first `digitsBeforePoint` of them, and the
// value is their integer times 10^exponent.
struct DecimalDigits {
    const char* first = nullptr;
    int digits_before_point = 0;
    int digit_count = 0;
    uint32_t first_nine = 0;  // value of the first nine digits
    uint32_t next_seven = 0;  // value of the 10th to 16th digits
    int exponent = 0;
    bool non_zero_beyond_kept = false;

    void Add(int digit) {
        if (digit_count >= kKeptDigits && digit) non_zero_beyond_kept = true;
        if (digit_count < 9) {
            first_nine = first_nine * 10 + digit;
        } else if (digit_count < 16) {
            next_seven = next_seven * 10 + digit;
        }
        ++digit_count;
    }

    // The integer of the first `count` (at most 16) digits, rounded once.
    double Leading(int count) const {
        if (count <= 9) return first_nine;
        return first_nine * kExactPowersOfTen[count - 9] + next_seven;
    }
};

// Moves the approximation x of the decimal value to the correctly rounded
// double by comparing exact integers: D (the decimal value), B (x) and H
// (half a unit in the last place of x), all on one scale.
double CorrectApproximation(double x, const DecimalDigits& digits) {
    int e = digits.exponent;
    const int kept = digits.digit_count < kKeptDigits ? digits.digit_count : kKeptDigits;
    OwnedBigInt base(BigIntFromDigits(digits.first, digits.digits_before_point, kept, digits.first_nine));
    if (kept < digits.digit_count) {
        base.Reset(BigIntMulAdd(base.Release(), 10, digits.non_zero_beyond_kept ? 1 : 0));
        e += digits.digit_count - kept - 1;
    }
    if (e > 0) base.Reset(BigIntMulPow5(base.Release(), e));
    const int fives = e < 0 ? -e : 0;
    for (;;) {
        uint64_t raw = std::bit_cast<uint64_t>(x);
        int biased = static_cast<int>(raw >> 52);
        uint64_t significand = (raw & kFractionMask) | (biased ? kHiddenBit : 0);
        int e2 = (biased ? biased : 1) - 1075;
        int lowest = e < e2 - 1 ? e : e2 - 1;

        OwnedBigInt d(BigIntShiftLeft(BigIntCopy(base.Get()), e - lowest));
        int odd_exponent = 0;
        int bits = 0;
        OwnedBigInt b(DoubleToBigInt(x, odd_exponent, bits));
        b.Reset(BigIntShiftLeft(BigIntMulPow5(b.Release(), fives), odd_exponent - lowest));
        OwnedBigInt h(BigIntShiftLeft(BigIntMulPow5(BigIntFromInt(1), fives), e2 - 1 - lowest));
        OwnedBigInt delta(BigIntDifference(b.Get(), d.Get()));
        const bool up = delta->negative;
        // Approaching a power of two from above: the double below is only
        // half a unit away, so the half-way point is at H / 2.
        const bool half_gap_below = !up && significand == kHiddenBit && biased > 1;
        if (half_gap_below) delta.Reset(BigIntShiftLeft(delta.Release(), 1));
        int order = BigIntCompare(delta.Get(), h.Get());
        double half_units = order > 0 ? BigIntRatio(delta.Get(), h.Get()) : 0;
        if (order < 0) break;
        if (order == 0) {
            // Exactly half-way: ties go to the even significand.
            if ((significand & 1) && !half_gap_below) x = std::nextafter(x, up ? HUGE_VAL : 0.0);
            break;
        }
        double units = std::floor(half_units / 2);
        if (units < 2) {
            x = std::nextafter(x, up ? HUGE_VAL : 0.0);
            if (x == 0 || std::isinf(x)) break;
            continue;
        }
        double unit = UnitInLastPlace(x) * (half_gap_below ? 0.5 : 1.0);
        double moved = up ? x + units * unit : x - units * unit;
        if (std::isinf(moved)) {
            if (x == DBL_MAX) {
                x = HUGE_VAL;
                break;
            }
            moved = DBL_MAX;
        } else if (moved <= 0) {
            if (x == DBL_MIN * DBL_EPSILON) {
                x = 0;
                break;
            }
            moved = DBL_MIN * DBL_EPSILON;
        }
        x = moved;
    }
    return x;
}

// The magnitude of the digits times 10^exponent.
double Convert(const DecimalDigits& digits) {
    const int e = digits.exponent;
    const int count = digits.digit_count;
    if (count <= 15) {
        double r = digits.Leading(count);
        if (e == 0) return r;
        if (e > 0 && e <= 22) return r * kExactPowersOfTen[e];
        if (e > 22 && e <= 22 + 15 - count)
            return (r * kExactPowersOfTen[15 - count]) * kExactPowersOfTen[e - 15 + count];
        if (e < 0 && e >= -22) return r / kExactPowersOfTen[-e];
    }
    // The value lies in [10^(e + count - 1), 10^(e + count)).
    if (e + count - 1 > 308) return HUGE_VAL;
    if (e + count < -324) return 0;

    int leading = count < 16 ? count : 16;
    double x = digits.Leading(leading);
    int e1 = e + count - leading;
    if (e1 > 0) {
        x *= kExactPowersOfTen[e1 & 15];
        for (int i = 0, n = e1 >> 4; n; ++i, n >>= 1) {
            if (n & 1) x *= kLargePowersOfTen[i];
        }
        if (std::isinf(x)) x = DBL_MAX;
    } else if (e1 < 0) {
        x /= kExactPowersOfTen[(-e1) & 15];
        int n = -e1 >> 4;
        // The last small power carries a factor 2^106 so that the
        // intermediate products stay normal.
        for (int i = 0; n; ++i, n >>= 1) {
            if (n & 1) x *= kSmallPowersOfTen[i];
        }
        if (-e1 >= 256) x = std::ldexp(x, -kSmallPowerScale);
        if (x == 0) x = DBL_MIN * DBL_EPSILON;
    }
    return CorrectApproximation(x, digits);
}

}  // namespace

double DigitsToDouble(const char* text, const char** end) {
    const char* s = text;
    auto not_a_number = [&]() {
        if (end) *end = text;
        return 0.0;
    };
    while (IsAsciiSpace(*s)) ++s;
    if (!*s) return not_a_number();
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        if (!*++s) return not_a_number();
    }
    const double signed_zero = negative ? -0.0 : 0.0;
    bool saw_zero = false;
    while (*s == '0') {
        saw_zero = true;
        ++s;
    }
    if (saw_zero && !*s) {
        if (end) *end = s;
        return signed_zero;
    }

    DecimalDigits digits;
    digits.first = s;
    for (; IsAsciiDigit(*s); ++s) digits.Add(*s - '0');
    digits.digits_before_point = digits.digit_count;
    int fraction_digits = 0;
    if (*s == '.') {
        ++s;
        if (digits.digit_count == 0) {
            for (; *s == '0'; ++s) {
                saw_zero = true;
                ++fraction_digits;
            }
            digits.first = s;
        }
        int held_zeros = 0;
        for (; IsAsciiDigit(*s); ++s) {
            if (*s == '0') {
                saw_zero = true;
                ++held_zeros;
                continue;
            }
            for (; held_zeros; --held_zeros, ++fraction_digits) digits.Add(0);
            digits.Add(*s - '0');
            ++fraction_digits;
        }
    }
    if (*s == 'e' || *s == 'E') {
        if (digits.digit_count == 0 && !saw_zero) return not_a_number();
        const char* exponent_start = s;
        ++s;
        bool exponent_negative = false;
        if (*s == '+' || *s == '-') exponent_negative = *s++ == '-';
        if (IsAsciiDigit(*s)) {
            while (*s == '0') ++s;
            int exponent = 0;
            int exponent_digits = 0;
            for (; IsAsciiDigit(*s); ++s) {
                if (++exponent_digits <= 8) exponent = exponent * 10 + (*s - '0');
            }
            if (exponent_digits > 8 || exponent > kExponentLimit) exponent = kExponentLimit;
            digits.exponent = exponent_negative ? -exponent : exponent;
        } else {
            s = exponent_start;
        }
    }
    if (digits.digit_count == 0) {
        if (!saw_zero) return not_a_number();
        if (end) *end = s;
        return signed_zero;
    }
    if (end) *end = s;
    digits.exponent -= fraction_digits;
    double magnitude = Convert(digits);
    return negative ? -magnitude : magnitude;
}

}  // namespace velka
