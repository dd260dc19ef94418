/*
 * Writes a double as decimal text into a caller's buffer in shortest, fixed-place, exponential or
 * precision form. Each entry point builds a NumberWriter, which obtains the digits and the point
 * position and puts the sign first; special texts are then settled before a layout is chosen from
 * the point position. The buffer's size is not passed, so the caller must leave room for the
 * longest text. Only one writer may live at a time, since a new conversion releases the previous
 * digits.
 */
#include "ecmascript/numbers/number_formatting.h"

#include <cstring>

#include "ecmascript/numbers/double_to_digits.h"

namespace velka {

namespace {

// The shortest modes take their digit limit from the mode alone, so this value does not affect the
// result.
constexpr int kIgnoredDigitCount = 20;

// Writes a text into the buffer; the digits of one conversion are released
// when the writer goes.
class NumberWriter {
public:
    NumberWriter(char* buffer, double value, int mode, int ndigits) : buffer_(buffer), out_(buffer) {
        int negative = 0;
        char* end = nullptr;
        digits_ = DoubleToDigits(value, mode, ndigits, point_, negative, &end);
        count_ = static_cast<int>(end - digits_);
        if (negative) Put('-');
    }
    ~NumberWriter() { FreeDigits(digits_); }
    // A copy would release the same digit text twice.
    NumberWriter(const NumberWriter&) = delete;
    NumberWriter& operator=(const NumberWriter&) = delete;

    // Infinity and NaN are written as their digit texts.
    bool WroteSpecial() {
        if (point_ != kSpecialDecimalPoint) return false;
        PutDigits(0, count_);
        return true;
    }

    int Point() const { return point_; }
    int Count() const { return count_; }
    void Put(char c) { *out_++ = c; }
    void PutZeros(int n) {
        for (; n > 0; --n) Put('0');
    }
    void PutDigits(int from, int to) {
        for (int i = from; i < to; ++i) Put(digits_[i]);
    }

    // The digits with the point after the p-th (p > 0), padded with zeros up
    // to the point; answers the number of digits written after the point.
    int PutPlain() {
        // Digits 12345 with point 3 give "123.45" and answer 2; digits 12 with point 4 give "1200"
        // and answer 0, with no point written.
        if (count_ > point_) {
            PutDigits(0, point_);
            Put('.');
            PutDigits(point_, count_);
            return count_ - point_;
        }
        PutDigits(0, count_);
        PutZeros(point_ - count_);
        return 0;
    }

    // d.ddd, then zeros until `fractionDigits` follow the point (-1: none
    // added), then e, the exponent sign and |p - 1|.
    void PutExponential(int fraction_digits) {
        Put(digits_[0]);
        if (count_ > 1 || fraction_digits > 0) {
            Put('.');
            PutDigits(1, count_);
            // With -1 the count is negative and nothing is added; 1.5 with 3 gives "1.500e+0".
            PutZeros(fraction_digits - (count_ - 1));
        }
        Put('e');
        int exponent = point_ - 1;
        Put(exponent < 0 ? '-' : '+');
        PutUnsigned(exponent < 0 ? -exponent : exponent);
    }

    char* Done() {
        *out_ = '\0';
        return buffer_;
    }

private:
    void PutUnsigned(int n) {
        char reversed[12];
        int length = 0;
        // Runs at least once, so that exponent 0 still gives a digit.
        do {
            reversed[length++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n);
        while (length) Put(reversed[--length]);
    }

    char* buffer_;
    char* out_;
    char* digits_ = nullptr;
    int point_ = 0;
    int count_ = 0;
};

}  // namespace

char* NumberToText(char* buffer, double value) {
    NumberWriter w(buffer, value, kDigitsShortestStrict, kIgnoredDigitCount);
    if (w.WroteSpecial()) return w.Done();
    int p = w.Point();
    // 1e-6 has p = -5 and stays plain, 1e-7 has p = -6; 1e20 has p = 21, 1e21 has p = 22.
    if (p <= -6 || p > 21) {
        w.PutExponential(-1);
    } else if (p > 0) {
        w.PutPlain();
    } else {
        w.Put('0');
        w.Put('.');
        w.PutZeros(-p);
        w.PutDigits(0, w.Count());
    }
    return w.Done();
}

char* NumberToFixedText(char* buffer, double value, int places) {
    NumberWriter w(buffer, value, kDigitsFixed, places);
    if (w.WroteSpecial()) return w.Done();
    int p = w.Point();
    if (p > 0) {
        int written = w.PutPlain();
        if (places > 0) {
            if (written == 0) w.Put('.');
            w.PutZeros(places - written);
        }
    } else {
        w.Put('0');
        if (places > 0) {
            w.Put('.');
            w.PutZeros(-p);
            w.PutDigits(0, w.Count());
            // 0.05 to three places has digit 5 and p = -1, leaving 3 - 1 - 1 = 1 zero: "0.050". A
            // value rounded to zero has no digits and p = -places.
            w.PutZeros(places + p - w.Count());
        }
    }
    return w.Done();
}

char* NumberToExponentialText(char* buffer, double value, int places) {
    // Negative places ask for the shortest digits; otherwise one digit more than places, for the
    // one before the point.
    NumberWriter w(buffer, value, places < 0 ? kDigitsShortestStrict : kDigitsSignificant,
                   places < 0 ? kIgnoredDigitCount : places + 1);
    if (w.WroteSpecial()) return w.Done();
    w.PutExponential(places);
    return w.Done();
}

char* NumberToPrecisionText(char* buffer, double value, int precision) {
    NumberWriter w(buffer, value, kDigitsSignificant, precision);
    if (w.WroteSpecial()) return w.Done();
    int p = w.Point();
    // With p above the precision, plain text would need filler zeros before the point: 123 to two
    // digits becomes "1.2e+2".
    if (p <= -6 || p > precision) {
        w.PutExponential(precision - 1);
    } else if (p > 0) {
        int written = w.PutPlain();
        if (p < precision) {
            if (written == 0) w.Put('.');
            w.PutZeros(precision - p - written);
        }
    } else {
        w.Put('0');
        w.Put('.');
        w.PutZeros(-p);
        w.PutDigits(0, w.Count());
        // Zeros after the point but before the first digit do not count towards the precision:
        // 0.05 to three digits gives "0.0500".
        w.PutZeros(precision - w.Count());
    }
    return w.Done();
}

}  // namespace velka
