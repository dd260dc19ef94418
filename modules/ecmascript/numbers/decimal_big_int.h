#pragma once

#include <cstdint>

namespace velka {

// A non-negative integer of any size for the exact steps of decimal
// conversion. The block holds this header followed by `capacity` 32-bit
// words, least significant first; `capacity` is always 2^sizeClass.
// Numbers of the classes 0 to 15 are recycled through per-class free lists.
struct DecimalBigInt {
    DecimalBigInt* next;  // free-list link or power-of-five chain link
    int32_t size_class;
    int32_t capacity;
    int32_t negative;  // set only by BigIntDifference: the second operand was larger
    int32_t used;      // at least 1; zero is one word holding 0

    uint32_t* Words() { return reinterpret_cast<uint32_t*>(this + 1); }
    const uint32_t* Words() const { return reinterpret_cast<const uint32_t*>(this + 1); }
};

inline constexpr int kDecimalFreeListCount = 16;

// The conversion memory that lives as long as the engine: the free lists,
// the cached chain 5^4, 5^8, 5^16, ... and the digit text last handed out.
struct DecimalConversionState {
    DecimalBigInt* conversion_free_lists[kDecimalFreeListCount];
    DecimalBigInt* powers_of_five;
    char* current_digits;
};

// The engine's single conversion state (the engine runs on one thread).
DecimalConversionState& ConversionState();

// Every operation that makes a number may throw the out-of-memory status.
// The operations that take a number over (BigIntMulAdd, BigIntMulPow5,
// BigIntShiftLeft) free it also when they throw, so they can be chained.
DecimalBigInt* BigIntAlloc(int size_class);
void BigIntFree(DecimalBigInt* b);
DecimalBigInt* BigIntFromInt(uint32_t value);
DecimalBigInt* BigIntFromUint64(uint64_t value);
DecimalBigInt* BigIntCopy(const DecimalBigInt* b);
// b * m + a; b is freed when the result needs a larger block.
DecimalBigInt* BigIntMulAdd(DecimalBigInt* b, uint32_t m, uint32_t a);
// The integer of digitCount decimal digits starting at text; a '.' after
// the first digitsBeforePoint digits is skipped; firstNine is the value of
// the first nine digits (or of all of them when there are fewer).
DecimalBigInt* BigIntFromDigits(const char* text, int digits_before_point, int digit_count,
                                uint32_t first_nine);
DecimalBigInt* BigIntMultiply(const DecimalBigInt* a, const DecimalBigInt* b);
// b * 5^e; b is freed when replaced.
DecimalBigInt* BigIntMulPow5(DecimalBigInt* b, int e);
// b * 2^n in a new number; b is freed.
DecimalBigInt* BigIntShiftLeft(DecimalBigInt* b, int n);
int BigIntCompare(const DecimalBigInt* a, const DecimalBigInt* b);
// Compares a + b with c, without making a number for the sum when it is
// of the usual size.
int BigIntCompareSum(const DecimalBigInt* a, const DecimalBigInt* b, const DecimalBigInt* c);
// |a - b| with negative set when b was the larger.
DecimalBigInt* BigIntDifference(const DecimalBigInt* a, const DecimalBigInt* b);
// The single decimal digit floor(b / s); b becomes the remainder. Needs b < 10 s.
int QuotientRemainder(DecimalBigInt* b, const DecimalBigInt* s);
bool BigIntIsZero(const DecimalBigInt* b);

// One unit in the last place of the finite double x (2^-1074 for subnormals).
double UnitInLastPlace(double x);
// x = b * 2^exponent with b odd; bits receives the number of significant bits of b.
DecimalBigInt* DoubleToBigInt(double x, int& exponent, int& bits);
// The top 53 bits of b as a double in [1, 2) and the power of two that scales it back.
double BigIntToDouble(const DecimalBigInt* b, int& exponent);
// a / b as a double (b non-zero).
double BigIntRatio(const DecimalBigInt* a, const DecimalBigInt* b);

// Holds a number for the length of a conversion step, so that a thrown
// status frees it. Pass it to an operation that takes it over with
// `x.reset(BigIntShiftLeft(x.release(), n))`.
class OwnedBigInt {
public:
    explicit OwnedBigInt(DecimalBigInt* b = nullptr) : b_(b) {}
    ~OwnedBigInt() { BigIntFree(b_); }
    OwnedBigInt(const OwnedBigInt&) = delete;
    OwnedBigInt& operator=(const OwnedBigInt&) = delete;

    DecimalBigInt* Get() const { return b_; }
    DecimalBigInt* operator->() const { return b_; }
    DecimalBigInt* Release() {
        DecimalBigInt* b = b_;
        b_ = nullptr;
        return b;
    }
    void Reset(DecimalBigInt* b) {
        BigIntFree(b_);
        b_ = b;
    }

private:
    DecimalBigInt* b_;
};

int HighZeroBits(uint32_t w);
int LowZeroBits(uint32_t w);

// Returns every cached power of five, every free number and a digit text
// still out to the heap.
void ReleaseConversionMemory();

}  // namespace velka
