#include "ecmascript/numbers/digits_to_double.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "ecmascript/numbers/decimal_big_int.h"
#include "ecmascript/numbers/double_layout.h"
#include "ecmascript/numbers/powers_of_ten.h"

namespace velka {

namespace {

constexpr int kExponentLimit = 19999;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0d);
}

// Digits beyond this many only matter as "zero or not": every half-way
// point between two doubles has at most 767 significant digits, so the
// kept digits and one sticky digit round like the whole text.
constexpr int kKeptDigits = 780;

// The significant digits of a decimal text: `digitCount` digits starting at
// `first`, a point after the first `digitsBeforePoint` of them, and the
// value is their integer times 10^exponent.
struct DecimalDigits {
    const char* first = nullptr;
    int digitsBeforePoint = 0;
    int digitCount = 0;
    uint32_t firstNine = 0;  // value of the first nine digits
    uint32_t nextSeven = 0;  // value of the 10th to 16th digits
    int exponent = 0;
    bool nonZeroBeyondKept = false;

    void Add(int digit) {
        if (digitCount >= kKeptDigits && digit) nonZeroBeyondKept = true;
        if (digitCount < 9) {
            firstNine = firstNine * 10 + digit;
        } else if (digitCount < 16) {
            nextSeven = nextSeven * 10 + digit;
        }
        ++digitCount;
    }

    // The integer of the first `count` (at most 16) digits, rounded once.
    double Leading(int count) const {
        if (count <= 9) return firstNine;
        return firstNine * kExactPowersOfTen[count - 9] + nextSeven;
    }
};

// Moves the approximation x of the decimal value to the correctly rounded
// double by comparing exact integers: D (the decimal value), B (x) and H
// (half a unit in the last place of x), all on one scale.
double CorrectApproximation(double x, const DecimalDigits& digits) {
    int e = digits.exponent;
    const int kept = digits.digitCount < kKeptDigits ? digits.digitCount : kKeptDigits;
    OwnedBigInt base(BigIntFromDigits(digits.first, digits.digitsBeforePoint, kept, digits.firstNine));
    if (kept < digits.digitCount) {
        base.reset(BigIntMulAdd(base.release(), 10, digits.nonZeroBeyondKept ? 1 : 0));
        e += digits.digitCount - kept - 1;
    }
    if (e > 0) base.reset(BigIntMulPow5(base.release(), e));
    const int fives = e < 0 ? -e : 0;
    for (;;) {
        uint64_t raw = std::bit_cast<uint64_t>(x);
        int biased = static_cast<int>(raw >> 52);
        uint64_t significand = (raw & kFractionMask) | (biased ? kHiddenBit : 0);
        int e2 = (biased ? biased : 1) - 1075;
        int lowest = e < e2 - 1 ? e : e2 - 1;

        OwnedBigInt d(BigIntShiftLeft(BigIntCopy(base.get()), e - lowest));
        int oddExponent = 0;
        int bits = 0;
        OwnedBigInt b(DoubleToBigInt(x, oddExponent, bits));
        b.reset(BigIntShiftLeft(BigIntMulPow5(b.release(), fives), oddExponent - lowest));
        OwnedBigInt h(BigIntShiftLeft(BigIntMulPow5(BigIntFromInt(1), fives), e2 - 1 - lowest));
        OwnedBigInt delta(BigIntDifference(b.get(), d.get()));
        const bool up = delta->negative;
        // Approaching a power of two from above: the double below is only
        // half a unit away, so the half-way point is at H / 2.
        const bool halfGapBelow = !up && significand == kHiddenBit && biased > 1;
        if (halfGapBelow) delta.reset(BigIntShiftLeft(delta.release(), 1));
        int order = BigIntCompare(delta.get(), h.get());
        double halfUnits = order > 0 ? BigIntRatio(delta.get(), h.get()) : 0;
        if (order < 0) break;
        if (order == 0) {
            // Exactly half-way: ties go to the even significand.
            if ((significand & 1) && !halfGapBelow) x = std::nextafter(x, up ? HUGE_VAL : 0.0);
            break;
        }
        double units = std::floor(halfUnits / 2);
        if (units < 2) {
            x = std::nextafter(x, up ? HUGE_VAL : 0.0);
            if (x == 0 || std::isinf(x)) break;
            continue;
        }
        double unit = UnitInLastPlace(x) * (halfGapBelow ? 0.5 : 1.0);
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
    const int count = digits.digitCount;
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
    auto notANumber = [&]() {
        if (end) *end = text;
        return 0.0;
    };
    while (IsSpace(*s)) ++s;
    if (!*s) return notANumber();
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        if (!*++s) return notANumber();
    }
    const double signedZero = negative ? -0.0 : 0.0;
    bool sawZero = false;
    while (*s == '0') {
        sawZero = true;
        ++s;
    }
    if (sawZero && !*s) {
        if (end) *end = s;
        return signedZero;
    }

    DecimalDigits digits;
    digits.first = s;
    for (; IsDigit(*s); ++s) digits.Add(*s - '0');
    digits.digitsBeforePoint = digits.digitCount;
    int fractionDigits = 0;
    if (*s == '.') {
        ++s;
        if (digits.digitCount == 0) {
            for (; *s == '0'; ++s) {
                sawZero = true;
                ++fractionDigits;
            }
            digits.first = s;
        }
        int heldZeros = 0;
        for (; IsDigit(*s); ++s) {
            if (*s == '0') {
                sawZero = true;
                ++heldZeros;
                continue;
            }
            for (; heldZeros; --heldZeros, ++fractionDigits) digits.Add(0);
            digits.Add(*s - '0');
            ++fractionDigits;
        }
    }
    if (*s == 'e' || *s == 'E') {
        if (digits.digitCount == 0 && !sawZero) return notANumber();
        const char* exponentStart = s;
        ++s;
        bool exponentNegative = false;
        if (*s == '+' || *s == '-') exponentNegative = *s++ == '-';
        if (IsDigit(*s)) {
            while (*s == '0') ++s;
            int exponent = 0;
            int exponentDigits = 0;
            for (; IsDigit(*s); ++s) {
                if (++exponentDigits <= 8) exponent = exponent * 10 + (*s - '0');
            }
            if (exponentDigits > 8 || exponent > kExponentLimit) exponent = kExponentLimit;
            digits.exponent = exponentNegative ? -exponent : exponent;
        } else {
            s = exponentStart;
        }
    }
    if (digits.digitCount == 0) {
        if (!sawZero) return notANumber();
        if (end) *end = s;
        return signedZero;
    }
    if (end) *end = s;
    digits.exponent -= fractionDigits;
    double magnitude = Convert(digits);
    return negative ? -magnitude : magnitude;
}

}  // namespace velka
