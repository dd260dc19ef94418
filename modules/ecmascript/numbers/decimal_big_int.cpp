/*
 * Does exact arithmetic on integers of any length, stored as 32-bit words, and moves doubles to
 * and from that form. Blocks come from BigIntAlloc and go back through BigIntFree, which keeps the
 * smaller ones on free lists in one shared state. That state also holds a chain of powers of five
 * that BigIntMulPow5 extends on demand. Results are trimmed of leading zero words, because
 * comparison looks at word counts first. ReleaseConversionMemory empties the state again.
 */
#include "ecmascript/numbers/decimal_big_int.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/allocation.h"
#include "ecmascript/numbers/double_layout.h"
#include "ecmascript/numbers/double_to_digits.h"

namespace velka {

namespace {

// Starts with every list empty and no power built. It is changed without a lock, so all use must
// stay on one thread.
DecimalConversionState GlobalConversionState{};

// The class whose capacity holds at least `words` words.
int ClassForWords(int words) {
    // For 3 words k steps from 0 to 2, since 1 and 2 are too small and 4 is enough.
    int k = 0;
    while ((1 << k) < words) ++k;
    return k;
}

// Drops zero words at the top but keeps one word, so zero stays a valid number with used == 1.
void Trim(DecimalBigInt* b) {
    const uint32_t* w = b->Words();
    while (b->used > 1 && w[b->used - 1] == 0) --b->used;
}

// A copy of b in a number of class at least k.
DecimalBigInt* CopyInto(const DecimalBigInt* b, int k) {
    // The new block must have room for b->used words, so k may not be below what b needs; the link
    // in next is not copied.
    DecimalBigInt* copy = BigIntAlloc(k);
    copy->used = b->used;
    copy->negative = b->negative;
    std::memcpy(copy->Words(), b->Words(), sizeof(uint32_t) * b->used);
    return copy;
}

// The cached power 5^(4 * 2^index), extending the chain as needed.
const DecimalBigInt* CachedPowerOfFive(int index) {
    // Each link is the square of the one before: index 0 is 625, index 1 is 390625. The chain
    // keeps ownership, so callers must not free the result. If a multiplication throws, next is
    // still null and the chain stays usable.
    DecimalBigInt** link = &GlobalConversionState.powers_of_five;
    if (!*link) *link = BigIntFromInt(625);
    DecimalBigInt* power = *link;
    for (int i = 0; i < index; ++i) {
        if (!power->next) power->next = BigIntMultiply(power, power);
        power = power->next;
    }
    return power;
}

}  // namespace

DecimalConversionState& ConversionState() {
    return GlobalConversionState;
}

DecimalBigInt* BigIntAlloc(int k) {
    DecimalBigInt* b = nullptr;
    // A recycled block keeps its size_class and capacity from its first allocation. Its words hold
    // old data, so each caller must fill them and set used.
    if (k < kDecimalFreeListCount && GlobalConversionState.conversion_free_lists[k]) {
        b = GlobalConversionState.conversion_free_lists[k];
        GlobalConversionState.conversion_free_lists[k] = b->next;
    } else {
        std::size_t words = std::size_t{1} << k;
        b = static_cast<DecimalBigInt*>(
            AllocateOrThrow(sizeof(DecimalBigInt) + words * sizeof(uint32_t)));
        b->size_class = k;
        b->capacity = static_cast<int32_t>(words);
    }
    b->next = nullptr;
    b->negative = 0;
    b->used = 0;
    return b;
}

void BigIntFree(DecimalBigInt* b) {
    if (!b) return;
    // Classes of 16 and up have no free list, so these blocks go straight back to the heap.
    if (b->size_class >= kDecimalFreeListCount) {
        Deallocate(b);
        return;
    }
    b->next = GlobalConversionState.conversion_free_lists[b->size_class];
    GlobalConversionState.conversion_free_lists[b->size_class] = b;
}

DecimalBigInt* BigIntFromInt(uint32_t value) {
    // Class 1 leaves a second word free, so a first carry in BigIntMulAdd needs no larger block.
    DecimalBigInt* b = BigIntAlloc(1);
    b->Words()[0] = value;
    b->used = 1;
    return b;
}

DecimalBigInt* BigIntFromUint64(uint64_t value) {
    DecimalBigInt* b = BigIntAlloc(1);
    b->Words()[0] = static_cast<uint32_t>(value);
    b->Words()[1] = static_cast<uint32_t>(value >> 32);
    b->used = b->Words()[1] ? 2 : 1;
    return b;
}

DecimalBigInt* BigIntCopy(const DecimalBigInt* b) {
    return CopyInto(b, b->size_class);
}

DecimalBigInt* BigIntMulAdd(DecimalBigInt* b, uint32_t m, uint32_t a) {
    uint32_t* w = b->Words();
    uint64_t carry = a;
    for (int i = 0; i < b->used; ++i) {
        // Cannot overflow: the largest product plus the largest 32-bit carry is still below 2^64.
        uint64_t product = uint64_t{w[i]} * m + carry;
        w[i] = static_cast<uint32_t>(product);
        carry = product >> 32;
    }
    if (carry) {
        if (b->used >= b->capacity) {
            // The guard frees b if the copy throws; otherwise Reset frees the old block and
            // Release hands over the larger one. One class up doubles the capacity, so the extra
            // word fits.
            OwnedBigInt owned(b);
            DecimalBigInt* larger = CopyInto(b, b->size_class + 1);
            owned.Reset(larger);
            b = owned.Release();
        }
        b->Words()[b->used++] = static_cast<uint32_t>(carry);
    }
    return b;
}

DecimalBigInt* BigIntFromDigits(const char* text, int digits_before_point, int digit_count,
                                uint32_t first_nine) {
    // Nine decimal digits fit in one word, so 20 digits ask for 3 words and get class 2.
    DecimalBigInt* b = BigIntAlloc(ClassForWords(digit_count / 9 + 1));
    b->Words()[0] = first_nine;
    b->used = 1;
    const char* p = text;
    for (int i = 0; i < digit_count; ++i, ++p) {
        // The first nine digits are only stepped over, but the point must be skipped among them
        // too, to keep p in step with i. "1234567890.5" with 10 digits before the point adds 0 and
        // then 5 to 123456789, giving 12345678905.
        if (i == digits_before_point && *p == '.') ++p;
        if (i >= 9) b = BigIntMulAdd(b, 10, static_cast<uint32_t>(*p - '0'));
    }
    return b;
}

DecimalBigInt* BigIntMultiply(const DecimalBigInt* a, const DecimalBigInt* b) {
    if (a->used < b->used) std::swap(a, b);
    int words = a->used + b->used;
    int k = a->size_class;
    // The product has at most twice as many words as the longer factor, so one class up is enough:
    // 3 words times 2 in a class 2 block need 5, which takes class 3.
    if (words > a->capacity) ++k;
    if ((1 << k) < words) k = ClassForWords(words);
    DecimalBigInt* product = BigIntAlloc(k);
    uint32_t* out = product->Words();
    std::memset(out, 0, sizeof(uint32_t) * words);
    const uint32_t* x = a->Words();
    const uint32_t* y = b->Words();
    for (int j = 0; j < b->used; ++j) {
        uint64_t factor = y[j];
        // Skipping the row is correct because its top word was already cleared by the memset.
        if (!factor) continue;
        uint64_t carry = 0;
        for (int i = 0; i < a->used; ++i) {
            uint64_t t = x[i] * factor + out[i + j] + carry;
            out[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        // Earlier rows end one word lower, so this word is still zero and can be assigned instead
        // of added to.
        out[j + a->used] = static_cast<uint32_t>(carry);
    }
    product->used = words;
    Trim(product);
    return product;
}

DecimalBigInt* BigIntMulPow5(DecimalBigInt* b, int e) {
    static const uint32_t kSmallPowers[] = {5, 25, 125};
    // The low two bits of e are done with a small factor, the rest by squared powers: e = 13
    // multiplies by 5, then by 5^4 and 5^8. e must not be negative, or the shifting loop would
    // never reach zero.
    if (e & 3) b = BigIntMulAdd(b, kSmallPowers[(e & 3) - 1], 0);
    // Ownership is taken only now, because BigIntMulAdd may have replaced b and frees it itself
    // when it throws.
    OwnedBigInt owned(b);
    e >>= 2;
    for (int index = 0; e; ++index, e >>= 1) {
        if (e & 1) owned.Reset(BigIntMultiply(owned.Get(), CachedPowerOfFive(index)));
    }
    return owned.Release();
}

DecimalBigInt* BigIntShiftLeft(DecimalBigInt* b, int n) {
    // A shift by 37 moves everything up one whole word and then 5 bits; n must not be negative.
    int word_shift = n >> 5;
    int bit_shift = n & 31;
    int words = b->used + word_shift + 1;
    OwnedBigInt owned(b);
    DecimalBigInt* shifted = BigIntAlloc(ClassForWords(words));
    uint32_t* out = shifted->Words();
    const uint32_t* in = b->Words();
    std::memset(out, 0, sizeof(uint32_t) * word_shift);
    uint32_t carry = 0;
    for (int i = 0; i < b->used; ++i) {
        // With bit_shift 0 the carry would need a shift by 32, which is undefined for a 32-bit
        // word, so whole words are copied instead.
        if (bit_shift) {
            out[i + word_shift] = (in[i] << bit_shift) | carry;
            carry = in[i] >> (32 - bit_shift);
        } else {
            out[i + word_shift] = in[i];
        }
    }
    out[b->used + word_shift] = carry;
    shifted->used = words;
    Trim(shifted);
    return shifted;
}

int BigIntCompare(const DecimalBigInt* a, const DecimalBigInt* b) {
    // Valid only for trimmed numbers, where more words means a larger value. The negative flag is
    // ignored.
    if (a->used != b->used) return a->used < b->used ? -1 : 1;
    const uint32_t* x = a->Words();
    const uint32_t* y = b->Words();
    for (int i = a->used - 1; i >= 0; --i) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

int BigIntCompareSum(const DecimalBigInt* a, const DecimalBigInt* b, const DecimalBigInt* c) {
    if (a->used < b->used) std::swap(a, b);
    // The sum has a->used or a->used + 1 words.
    if (c->used > a->used + 1) return -1;
    // The sum is at least as large as a, so a c with fewer words than a must be smaller.
    if (c->used < a->used) return 1;
    OwnedBigInt sum(BigIntAlloc(ClassForWords(a->used + 1)));
    uint32_t* out = sum->Words();
    const uint32_t* x = a->Words();
    const uint32_t* y = b->Words();
    uint64_t carry = 0;
    for (int i = 0; i < a->used; ++i) {
        uint64_t t = uint64_t{x[i]} + (i < b->used ? y[i] : 0) + carry;
        out[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    out[a->used] = static_cast<uint32_t>(carry);
    sum->used = a->used + 1;
    Trim(sum.Get());
    return BigIntCompare(sum.Get(), c);
}

DecimalBigInt* BigIntDifference(const DecimalBigInt* a, const DecimalBigInt* b) {
    int order = BigIntCompare(a, b);
    if (order == 0) return BigIntFromInt(0);
    bool swapped = order < 0;
    // Subtracting the smaller from the larger means no borrow is left at the end: 5 and 8 give 3
    // with negative set.
    if (swapped) std::swap(a, b);
    DecimalBigInt* d = BigIntAlloc(a->size_class);
    const uint32_t* x = a->Words();
    const uint32_t* y = b->Words();
    uint32_t* out = d->Words();
    int64_t borrow = 0;
    for (int i = 0; i < a->used; ++i) {
        int64_t t = int64_t{x[i]} - (i < b->used ? int64_t{y[i]} : 0) - borrow;
        borrow = t < 0;
        out[i] = static_cast<uint32_t>(t);
    }
    d->used = a->used;
    d->negative = swapped;
    Trim(d);
    return d;
}

int QuotientRemainder(DecimalBigInt* b, const DecimalBigInt* s) {
    int n = s->used;
    // With fewer words b is below s, so the digit is 0 and b already is the remainder.
    if (b->used < n) return 0;
    uint32_t* bw = b->Words();
    const uint32_t* sw = s->Words();
    uint64_t top = b->used > n ? (uint64_t{bw[n]} << 32) | bw[n - 1] : bw[n - 1];
    // Adding 1 to the divisor's top word keeps the estimate from exceeding the true digit, so the
    // subtraction below cannot go negative. With b = 47 and s = 5 it gives 47 / 6 = 7 and leaves
    // 12.
    uint64_t q = top / (uint64_t{sw[n - 1]} + 1);
    if (q > 9) q = 9;
    if (q) {
        uint64_t carry = 0;
        int64_t borrow = 0;
        for (int i = 0; i < b->used; ++i) {
            uint64_t product = (i < n ? sw[i] * q : 0) + carry;
            carry = product >> 32;
            int64_t t = int64_t{bw[i]} - static_cast<uint32_t>(product) - borrow;
            borrow = t < 0;
            bw[i] = static_cast<uint32_t>(t);
        }
        Trim(b);
    }
    // Makes up for a low estimate: 12 loses 5 twice, so the digit rises from 7 to 9 and 2 remains.
    while (BigIntCompare(b, s) >= 0) {
        int64_t borrow = 0;
        for (int i = 0; i < b->used; ++i) {
            int64_t t = int64_t{bw[i]} - (i < n ? int64_t{sw[i]} : 0) - borrow;
            borrow = t < 0;
            bw[i] = static_cast<uint32_t>(t);
        }
        Trim(b);
        ++q;
    }
    return static_cast<int>(q);
}

bool BigIntIsZero(const DecimalBigInt* b) {
    return b->used == 1 && b->Words()[0] == 0;
}

double UnitInLastPlace(double x) {
    uint64_t bits = std::bit_cast<uint64_t>(x);
    int biased = static_cast<int>((bits >> 52) & 0x7ff);
    // Subnormals store exponent 0 but share the scale of exponent 1. For 1.0 the stored 1023 gives
    // 2^-52.
    return std::ldexp(1.0, (biased ? biased : 1) - 1075);
}

DecimalBigInt* DoubleToBigInt(double x, int& exponent, int& bits) {
    uint64_t raw = std::bit_cast<uint64_t>(x);
    int biased = static_cast<int>((raw >> 52) & 0x7ff);
    uint64_t significand = (raw & kFractionMask) | (biased ? kHiddenBit : 0);
    exponent = (biased ? biased : 1) - 1075;
    uint32_t low = static_cast<uint32_t>(significand);
    // x must not be zero, or the count would reach 64 and the shift below would be undefined. For
    // 6.0 the significand is 3 * 2^51 with exponent -50; removing 51 zeros leaves 3, exponent 1
    // and 2 bits.
    int zeros = low ? LowZeroBits(low) : 32 + LowZeroBits(static_cast<uint32_t>(significand >> 32));
    significand >>= zeros;
    exponent += zeros;
    uint32_t high = static_cast<uint32_t>(significand >> 32);
    bits = high ? 64 - HighZeroBits(high) : 32 - HighZeroBits(static_cast<uint32_t>(significand));
    return BigIntFromUint64(significand);
}

double BigIntToDouble(const DecimalBigInt* b, int& exponent) {
    const uint32_t* w = b->Words();
    int top = b->used - 1;
    // b must be non-zero, so that the top word has a set bit to move up to bit 63.
    int zeros = HighZeroBits(w[top]);
    // Gather the top 64 bits, then keep 53 of them.
    uint64_t bits = uint64_t{w[top]} << (32 + zeros);
    if (top >= 1) bits |= zeros ? uint64_t{w[top - 1]} << zeros : uint64_t{w[top - 1]};
    // Fills the low bits left open by the shift; with zeros at 0 there are none, and a shift by 32
    // would be undefined.
    if (top >= 2 && zeros) bits |= w[top - 2] >> (32 - zeros);
    exponent = top * 32 + 31 - zeros;
    // Bits below the top 53 are cut off, not rounded. For b = 6 this gives 1.5 with exponent 2.
    return std::ldexp(static_cast<double>(bits >> 11), -52);
}

double BigIntRatio(const DecimalBigInt* a, const DecimalBigInt* b) {
    int ea = 0;
    int eb = 0;
    double da = BigIntToDouble(a, ea);
    double db = BigIntToDouble(b, eb);
    // Both parts lie in [1, 2), so their quotient stays between 0.5 and 2 and the size is applied
    // in one last step.
    return std::ldexp(da / db, ea - eb);
}

int HighZeroBits(uint32_t w) {
    // Answers 32 for a zero word, as does LowZeroBits.
    return std::countl_zero(w);
}

int LowZeroBits(uint32_t w) {
    return std::countr_zero(w);
}

void ReleaseConversionMemory() {
    FreeDigits(GlobalConversionState.current_digits);
    DecimalBigInt* power = GlobalConversionState.powers_of_five;
    while (power) {
        // The link lives inside the block, so it is read before the block is freed.
        DecimalBigInt* next = power->next;
        Deallocate(power);
        power = next;
    }
    GlobalConversionState.powers_of_five = nullptr;
    // Taken by reference so that each list head ends up null and later allocations start afresh.
    for (DecimalBigInt*& list : GlobalConversionState.conversion_free_lists) {
        while (list) {
            DecimalBigInt* next = list->next;
            Deallocate(list);
            list = next;
        }
    }
}

}  // namespace velka
