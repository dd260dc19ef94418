#include "ecmascript/numbers/double_to_digits.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ecmascript/numbers/decimal_big_int.h"
#include "ecmascript/numbers/double_layout.h"
#include "ecmascript/numbers/powers_of_ten.h"

namespace velka {

namespace {

constexpr int kShortestCapacity = 18;
// Leading zero bits of the scale's top word: keeps each quotient digit
// estimate of QuotientRemainder within one of the truth.
constexpr int kScaleHighZeros = 4;

// The digit text lives in a number block of the free lists; the block's
// first field holds its size class while the text is out.
constexpr std::size_t kTextOffset = sizeof(DecimalBigInt*);

char* AllocateDigitText(int characters) {
    int k = 0;
    while (sizeof(DecimalBigInt) - kTextOffset + (sizeof(uint32_t) << k) <=
           static_cast<std::size_t>(characters)) {
        ++k;
    }
    DecimalBigInt* block = BigIntAlloc(k);
    int32_t size_class = k;
    std::memcpy(block, &size_class, sizeof size_class);
    // Current at once, so that a conversion that throws later loses nothing.
    char* text = reinterpret_cast<char*>(block) + kTextOffset;
    ConversionState().current_digits = text;
    return text;
}

// floor(log10(value)), possibly one too high; `exact` tells when it was
// checked against the exact powers of ten.
int EstimateDecimalExponent(double value, uint64_t raw, bool& exact) {
    int biased = static_cast<int>(raw >> 52);
    int i = 0;
    double x = 0;
    if (biased) {
        i = biased - 1023;
        x = std::bit_cast<double>((raw & kFractionMask) | (uint64_t{1023} << 52));
    } else {
        // Subnormal: bring the significand into [1, 2) by hand.
        uint64_t significand = raw & kFractionMask;
        int shift = std::countl_zero(significand) - 11;
        i = -1022 - shift;
        x = std::bit_cast<double>(((significand << shift) & kFractionMask) | (uint64_t{1023} << 52));
    }
    double ds = (x - 1.5) * 0.289529654602168 + 0.1760912590558 + i * 0.301029995663981;
    int k = static_cast<int>(ds);
    if (ds < 0 && ds != k) --k;
    exact = k >= 0 && k <= 22;
    if (exact && value < kExactPowersOfTen[k]) --k;
    return k;
}

// The exact state of digit generation: value / 10^k = rest / scale, and
// lower / scale, upper / scale are half the gaps to the neighbouring doubles.
struct DigitGenerator {
    OwnedBigInt rest;
    OwnedBigInt scale;
    OwnedBigInt lower;
    OwnedBigInt upper;  // empty when the upper margin equals the lower one

    static void TimesTen(OwnedBigInt& b) {
        if (b.Get()) b.Reset(BigIntMulAdd(b.Release(), 10, 0));
    }
    static void Shift(OwnedBigInt& b, int n) {
        if (b.Get()) b.Reset(BigIntShiftLeft(b.Release(), n));
    }
    static void TimesPowerOfTen(OwnedBigInt& b, int n) {
        if (b.Get()) b.Reset(BigIntShiftLeft(BigIntMulPow5(b.Release(), n), n));
    }

    const DecimalBigInt* Upper() const { return upper.Get() ? upper.Get() : lower.Get(); }

    void AllTimesTen() {
        TimesTen(rest);
        TimesTen(lower);
        TimesTen(upper);
    }

    void ShiftAll(int n) {
        Shift(rest, n);
        Shift(scale, n);
        Shift(lower, n);
        Shift(upper, n);
    }

    // Sets up value / 10^k = rest / scale with the margins (shortest modes
    // only), corrects k when the estimate was one off, and shifts all so
    // that the scale's top word has kScaleHighZeros leading zero bits.
    void SetUp(uint64_t significand, int e2, int boundary, bool shortest, int& k) {
        // value = rest / scale with rest = significand * 2^(e2 + 1 + boundary),
        // scale = 2^(1 + boundary); lower = 2^e2 and upper = 2^(e2 + boundary).
        int shift_up = e2 >= 0 ? e2 : 0;
        int shift_down = e2 < 0 ? -e2 : 0;
        rest.Reset(BigIntShiftLeft(BigIntFromUint64(significand), shift_up + 1 + boundary));
        scale.Reset(BigIntShiftLeft(BigIntFromInt(1), shift_down + 1 + boundary));
        if (shortest) {
            lower.Reset(BigIntShiftLeft(BigIntFromInt(1), shift_up));
            if (boundary) upper.Reset(BigIntShiftLeft(BigIntFromInt(1), shift_up + boundary));
        }

        if (k >= 0) {
            TimesPowerOfTen(scale, k);
        } else {
            TimesPowerOfTen(rest, -k);
            TimesPowerOfTen(lower, -k);
            TimesPowerOfTen(upper, -k);
        }
        if (BigIntCompare(rest.Get(), scale.Get()) < 0) {
            AllTimesTen();
            --k;
        } else {
            OwnedBigInt tenfold(BigIntMulAdd(BigIntCopy(scale.Get()), 10, 0));
            if (BigIntCompare(rest.Get(), tenfold.Get()) >= 0) {
                scale.Reset(tenfold.Release());
                ++k;
            }
        }
        int zeros = HighZeroBits(scale->Words()[scale->used - 1]);
        ShiftAll((zeros - kScaleHighZeros + 32) % 32);
    }

    // The next digit, floor(rest / scale); rest keeps the remainder.
    int NextDigit() { return QuotientRemainder(rest.Get(), scale.Get()); }
    int CompareRestLower() const { return BigIntCompare(rest.Get(), lower.Get()); }
    // Compares twice the rest with the scale.
    int CompareDoubledRest() const { return BigIntCompareSum(rest.Get(), rest.Get(), scale.Get()); }
    // Compares rest + upper with the scale.
    int CompareUpperReach() const { return BigIntCompareSum(rest.Get(), Upper(), scale.Get()); }
    // Compares the rest with five times the scale.
    int CompareRestHalfTen() const {
        OwnedBigInt half(BigIntMulAdd(BigIntCopy(scale.Get()), 5, 0));
        return BigIntCompare(rest.Get(), half.Get());
    }
    bool RestIsZero() const { return BigIntIsZero(rest.Get()); }
};

// The same state in 128-bit integers, for the many values whose scale
// stays far enough below 2^128: once set up, rest < 10 scale, and lower
// and upper are at most the scale whenever they are multiplied by ten (a
// larger margin ends the shortest digits first), so every value stays
// below 11 scale < 2^127.
class WideDigitGenerator {
public:
    // False when a value of the set-up would not fit; the big integers
    // take over then.
    bool SetUp(uint64_t significand, int e2, int boundary, bool shortest, int& k) {
        int shift_up = e2 >= 0 ? e2 : 0;
        int shift_down = e2 < 0 ? -e2 : 0;
        if (!Shifted(significand, shift_up + 1 + boundary, rest_) || !Shifted(1, shift_down + 1 + boundary, scale_)) {
            return false;
        }
        if (shortest) {
            if (!Shifted(1, shift_up, lower_) || !Shifted(1, shift_up + boundary, upper_)) return false;
        }
        if (k >= 0) {
            if (!TimesPowerOfTen(scale_, k)) return false;
        } else if (!TimesPowerOfTen(rest_, -k) || !TimesPowerOfTen(lower_, -k) || !TimesPowerOfTen(upper_, -k)) {
            return false;
        }
        if (scale_ >= kScaleLimit) return false;
        if (rest_ < scale_) {
            AllTimesTen();
            --k;
        } else if (rest_ >= 10 * scale_) {
            scale_ *= 10;
            ++k;
        }
        return scale_ < kScaleLimit;
    }

    int NextDigit() {
        int digit = 0;
        while (rest_ >= scale_) {
            rest_ -= scale_;
            ++digit;
        }
        return digit;
    }
    int CompareRestLower() const { return Compare(rest_, lower_); }
    int CompareUpperReach() const { return Compare(rest_ + upper_, scale_); }
    int CompareDoubledRest() const { return Compare(2 * rest_, scale_); }
    int CompareRestHalfTen() const { return Compare(rest_, 5 * scale_); }
    bool RestIsZero() const { return rest_ == 0; }
    void AllTimesTen() {
        rest_ *= 10;
        lower_ *= 10;
        upper_ *= 10;
    }

private:
    using Wide = unsigned __int128;
    static constexpr int kScaleBits = 123;
    static constexpr Wide kScaleLimit = Wide{1} << kScaleBits;

    static bool Shifted(uint64_t value, int n, Wide& out) {
        if (n + std::bit_width(value) > kScaleBits) return false;
        out = Wide{value} << n;
        return true;
    }
    static bool TimesPowerOfTen(Wide& value, int n) {
        for (; n > 0; --n) {
            if (value >= kScaleLimit) return false;
            value *= 10;
        }
        return true;
    }
    static int Compare(Wide a, Wide b) { return a < b ? -1 : a > b ? 1 : 0; }

    Wide rest_ = 0;
    Wide scale_ = 0;
    Wide lower_ = 0;
    Wide upper_ = 0;
};

// Adds one unit at the last digit, carrying through trailing nines; all
// nines become the single digit 1 with the exponent raised.
void RoundUp(char* digits, int& length, int& k) {
    while (length > 0 && digits[length - 1] == '9') --length;
    if (length == 0) {
        digits[length++] = '1';
        ++k;
    } else {
        ++digits[length - 1];
    }
}

char* Finish(char* digits, int length, int decimal_point_value, int& decimal_point, char** end) {
    digits[length] = '\0';
    decimal_point = decimal_point_value;
    if (end) *end = digits + length;
    ConversionState().current_digits = digits;
    return digits;
}

char* Special(const char* text, int point, int& decimal_point, char** end) {
    int length = static_cast<int>(std::strlen(text));
    char* digits = AllocateDigitText(length);
    std::memcpy(digits, text, length);
    return Finish(digits, length, point, decimal_point, end);
}

// The most digits a conversion produces: every double's exact decimal
// expansion has fewer than 770 significant digits.
constexpr int kMaxDigits = 800;
// The floating-point attempt serves at most this many digits.
constexpr int kQuickDigits = 14;

// The number of digits to produce, from the exact decimal exponent k; 0 or
// less in the fixed-place modes when rounding happens above the first digit.
int DigitLimit(int mode, int ndigits, int k) {
    int64_t limit = kShortestCapacity - 1;
    if (mode == kDigitsSignificant || mode == 4) limit = ndigits > 0 ? ndigits : 1;
    if (mode == kDigitsFixed || mode == 5) limit = int64_t{ndigits} + k + 1;
    if (limit > kMaxDigits) limit = kMaxDigits;
    if (limit < -1) limit = -1;
    return static_cast<int>(limit);
}

// Rounding at a place above the first digit gives no digits (the value
// rounds to 0 there) or the single digit 1 one place higher.
char* RoundAboveFirstDigit(bool rounds_to_zero, int ndigits, int k, int& decimal_point, char** end) {
    char* digits = AllocateDigitText(1);
    if (rounds_to_zero) return Finish(digits, 0, -ndigits, decimal_point, end);
    digits[0] = '1';
    return Finish(digits, 1, k + 2, decimal_point, end);
}

// The floating-point attempt for at most 14 digits: the value scaled by
// 10^-k, with a count of the roundings that went into it. Answers null
// when the error bound leaves a digit or the rounding open; the exact
// method then decides.
char* QuickDigits(double value, int mode, int ndigits, int k, bool k_exact, int& decimal_point, char** end) {
    // Far from both ends of the range, so that no step leaves the normal range.
    if (value < 1e-290 || value > 1e290) return nullptr;
    int limit = DigitLimit(mode, ndigits, k);
    if (limit < 0 || limit > kQuickDigits) return nullptr;
    int roundings = 2;
    double d = value;
    if (k > 0) {
        double divisor = kExactPowersOfTen[k & 15];
        for (int i = 0, j = k >> 4; j; j >>= 1, ++i) {
            if (j & 1) {
                ++roundings;
                divisor *= kLargePowersOfTen[i];
            }
        }
        d /= divisor;
    } else if (k < 0) {
        d *= kExactPowersOfTen[(-k) & 15];
        for (int i = 0, j = (-k) >> 4; j; j >>= 1, ++i) {
            if (j & 1) {
                ++roundings;
                d *= kLargePowersOfTen[i];
            }
        }
    }
    if (!k_exact && d < 1 && limit > 0) {
        int lower = DigitLimit(mode, ndigits, k - 1);
        if (lower <= 0) return nullptr;
        limit = lower;
        --k;
        d *= 10;
        ++roundings;
    }
    double eps = std::ldexp(roundings * d + 7, -52);
    if (limit == 0) {
        if (d - 5 > eps) return RoundAboveFirstDigit(false, ndigits, k, decimal_point, end);
        if (d - 5 < -eps) return RoundAboveFirstDigit(true, ndigits, k, decimal_point, end);
        return nullptr;
    }
    if (d < 1 || d >= 10) return nullptr;
    char* digits = AllocateDigitText(kShortestCapacity);
    int length = 0;
    bool decided = false;
    if (mode == 4 || mode == 5) {
        // Stop as soon as the rest rounds away at the limit.
        double bound = 0.5 / kExactPowersOfTen[limit - 1] - eps;
        for (;;) {
            int digit = static_cast<int>(d);
            d -= digit;
            digits[length++] = static_cast<char>('0' + digit);
            if (d < bound) {
                decided = true;
                break;
            }
            if (1 - d < bound) {
                RoundUp(digits, length, k);
                decided = true;
                break;
            }
            if (length >= limit) break;
            bound *= 10;
            d *= 10;
        }
    } else {
        eps *= kExactPowersOfTen[limit - 1];
        for (;; d *= 10) {
            int digit = static_cast<int>(d);
            d -= digit;
            digits[length++] = static_cast<char>('0' + digit);
            if (d == 0 || length == limit) {
                if (d > 0.5 + eps) {
                    RoundUp(digits, length, k);
                    decided = true;
                } else if (d < 0.5 - eps) {
                    decided = true;
                }
                break;
            }
        }
    }
    if (!decided) {
        FreeDigits(digits);
        return nullptr;
    }
    while (length > 1 && digits[length - 1] == '0') --length;
    return Finish(digits, length, k + 1, decimal_point, end);
}

// Integers below 10^15: division by 10^k in floating point is exact, and
// the exact digits are also the shortest ones.
char* SmallIntegerDigits(double value, int k, int limit, int ndigits, int& decimal_point, char** end) {
    const double unit = kExactPowersOfTen[k];
    if (limit <= 0) return RoundAboveFirstDigit(limit < 0 || value <= 5 * unit, ndigits, k, decimal_point, end);
    char* digits = AllocateDigitText(limit > kShortestCapacity ? limit : kShortestCapacity);
    int length = 0;
    double rest = value;
    for (;;) {
        int digit = static_cast<int>(rest / unit);
        rest -= digit * unit;
        digits[length++] = static_cast<char>('0' + digit);
        if (rest == 0) break;
        if (length == limit) {
            rest += rest;
            if (rest > unit || (rest == unit && (digit & 1))) RoundUp(digits, length, k);
            break;
        }
        rest *= 10;
    }
    while (length > 1 && digits[length - 1] == '0') --length;
    return Finish(digits, length, k + 1, decimal_point, end);
}

// The digits from the exact state: one quotient digit at a time until the
// rest lies within the margins (shortest modes) or the limit is reached.
template <typename Generator>
char* GenerateDigits(Generator& g, int mode, int ndigits, bool shortest, bool even_tied, int k, int& decimal_point,
                     char** end) {
    const int limit = DigitLimit(mode, ndigits, k);
    if (limit <= 0) {
        bool rounds_to_zero = limit < 0 || g.CompareRestHalfTen() <= 0;
        return RoundAboveFirstDigit(rounds_to_zero, ndigits, k, decimal_point, end);
    }
    char* digits = AllocateDigitText(limit > kShortestCapacity ? limit : kShortestCapacity);
    int length = 0;
    for (;;) {
        int digit = g.NextDigit();
        if (shortest) {
            int j = g.CompareRestLower();
            int j1 = g.CompareUpperReach();
            bool low_suffices = j < 0 || (j == 0 && even_tied);
            bool high_suffices = j1 > 0 || (j1 == 0 && even_tied);
            if (low_suffices && high_suffices) {
                int order = g.CompareDoubledRest();
                bool up = order > 0 || (order == 0 && (digit & 1));
                digits[length++] = static_cast<char>('0' + digit);
                if (up) RoundUp(digits, length, k);
                break;
            }
            if (low_suffices) {
                digits[length++] = static_cast<char>('0' + digit);
                break;
            }
            if (high_suffices) {
                digits[length++] = static_cast<char>('0' + digit);
                RoundUp(digits, length, k);
                break;
            }
        }
        digits[length++] = static_cast<char>('0' + digit);
        if (g.RestIsZero()) break;
        if (length == limit) {
            // Round half-way cases to the even last digit.
            int order = g.CompareDoubledRest();
            if (order > 0 || (order == 0 && (digit & 1))) RoundUp(digits, length, k);
            break;
        }
        g.AllTimesTen();
    }
    while (length > 1 && digits[length - 1] == '0') --length;
    return Finish(digits, length, k + 1, decimal_point, end);
}

}  // namespace

void FreeDigits(char* digits) {
    if (!digits) return;
    DecimalConversionState& state = ConversionState();
    if (state.current_digits == digits) state.current_digits = nullptr;
    auto* block = reinterpret_cast<DecimalBigInt*>(digits - kTextOffset);
    int32_t size_class = 0;
    std::memcpy(&size_class, block, sizeof size_class);
    block->size_class = size_class;
    block->capacity = 1 << size_class;
    BigIntFree(block);
}

char* DoubleToDigits(double value, int mode, int ndigits, int& decimal_point, int& negative,
                     char** end) {
    if (ConversionState().current_digits) FreeDigits(ConversionState().current_digits);
    uint64_t raw = std::bit_cast<uint64_t>(value);
    negative = static_cast<int>(raw >> 63);
    raw &= ~(uint64_t{1} << 63);
    int biased = static_cast<int>(raw >> 52);
    if (biased == 0x7ff)
        return Special((raw & kFractionMask) ? "NaN" : "Infinity", kSpecialDecimalPoint,
                       decimal_point, end);
    if (raw == 0) return Special("0", 1, decimal_point, end);
    value = std::bit_cast<double>(raw);

    if (mode < 0 || mode > 9) mode = kDigitsShortest;
    const bool try_quick = mode <= 5;
    if (mode > 5) mode -= 4;
    const bool shortest = mode != kDigitsSignificant && mode != kDigitsFixed;

    uint64_t significand = (raw & kFractionMask) | (biased ? kHiddenBit : 0);
    int e2 = (biased ? biased : 1) - 1075;
    // At a power of two the gap below is half the gap above.
    const int boundary = (raw & kFractionMask) == 0 && biased > 1 ? 1 : 0;

    bool kExact = false;
    int k = EstimateDecimalExponent(value, raw, kExact);
    if (try_quick && mode != kDigitsShortest && mode != kDigitsShortestStrict) {
        if (char* digits = QuickDigits(value, mode, ndigits, k, kExact, decimal_point, end)) return digits;
    }
    if (e2 >= 0 || (-e2 < 53 && (significand & ((uint64_t{1} << -e2) - 1)) == 0)) {
        if (k >= 0 && k <= 14)
            return SmallIntegerDigits(value, k, DigitLimit(mode, ndigits, k), ndigits, decimal_point, end);
    }

    const bool even_tied = mode != kDigitsShortestStrict && (significand & 1) == 0;
    const int k_estimate = k;
    WideDigitGenerator wide;
    if (wide.SetUp(significand, e2, boundary, shortest, k)) {
        return GenerateDigits(wide, mode, ndigits, shortest, even_tied, k, decimal_point, end);
    }
    k = k_estimate;
    DigitGenerator g;
    g.SetUp(significand, e2, boundary, shortest, k);
    return GenerateDigits(g, mode, ndigits, shortest, even_tied, k, decimal_point, end);
}

}  // namespace velka
