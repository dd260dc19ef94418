/*
 * Checks the engine's conversions between doubles and decimal text against the C and C++ library
 * and against tables of known results. Doubles go to digits and a decimal point position, are
 * compared with a reference, and are then read back and compared bit by bit. Random tests use
 * fixed seeds, so a failure repeats on the next run. The conversions share a state that holds the
 * last digit text, free lists and cached powers of five; the memory tests empty it first, because
 * kept numbers would hide allocations from them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "core/allocation.h"
#include "ecmascript/numbers/decimal_big_int.h"
#include "ecmascript/numbers/digits_to_double.h"
#include "ecmascript/numbers/double_to_digits.h"
#include "ecmascript/numbers/powers_of_ten.h"
#include "numbers/decimal_oracle.h"
#include "tests/core/failing_allocations.h"

namespace velka {
namespace {

using testing::DigitForm;
using testing::DigitsOf;
using testing::ShortestReference;

// Comparing bits tells -0 from +0, which == treats as equal, and lets no difference in the last
// place pass.
uint64_t Bits(double x) {
    return std::bit_cast<uint64_t>(x);
}

// Reads a text with both the engine and strtod and insists on the same bits.
void ExpectReadsLikeStrtod(const std::string& text) {
    double expected = std::strtod(text.c_str(), nullptr);
    double actual = DigitsToDouble(text.c_str());
    ASSERT_EQ(Bits(expected), Bits(actual)) << text << " expected " << expected << " got " << actual;
}

// Shortest digits must equal std::to_chars and read back to the same double.
void ExpectShortestRoundTrip(double value) {
    DigitForm form = DigitsOf(value, kDigitsShortest);
    ASSERT_EQ(ShortestReference(value), form) << "value " << value;
    // The digits stand for 0.DIGITS times ten to the power of decimal_point: 123.456 has the
    // digits 123456 and the point 3, so the text is 0.123456e3.
    std::string text = "0." + form.digits + "e" + std::to_string(form.decimal_point);
    // The rebuilt text has no sign, so a negative value is compared by its magnitude.
    ASSERT_EQ(Bits(std::fabs(value)), Bits(DigitsToDouble(text.c_str()))) << text;
    // The strict mode never lands half-way, so it reads back under any tie rule.
    DigitForm strict = DigitsOf(value, kDigitsShortestStrict);
    std::string strict_text = "0." + strict.digits + "e" + std::to_string(strict.decimal_point);
    ASSERT_EQ(Bits(std::fabs(value)), Bits(std::strtod(strict_text.c_str(), nullptr))) << strict_text;
    // 17 significant digits are enough to tell any two doubles apart, so a shortest form never
    // needs more.
    ASSERT_LE(strict.digits.size(), 17u);
}

// One text, the value of its longest numeric prefix, and how far the reader gets.
struct ReadCase {
    const char* text;
    double value;
    int consumed;  // characters before `end`
};

TEST(DigitsToDoubleTest, ReadsPrefixesAndReportsEnd) {
    // In "  -12.5e1x" the two spaces and seven characters of the number make 9. An exponent
    // without digits is not consumed, so "1e+" ends after the 1, and "0x10" ends after its 0.
    // Without any digit the end stays at the start of the text, and a lone "-" gives plus zero.
    // Leading zeros of an exponent do not count towards its size, so "1e0000000000000005" is 1e5
    // and not an overflow.
    const ReadCase cases[] = {
        {"  -12.5e1x", -125, 9},  {"1e", 1, 1},      {"1e+", 1, 1},     {"5.", 5, 2},
        {".5", 0.5, 2},           {"", 0, 0},        {"-", 0, 0},       {"+", 0, 0},
        {"e5", 0, 0},             {".", 0, 0},       {"abc", 0, 0},     {"000", 0, 3},
        {"1e400", HUGE_VAL, 5},   {"-1e400", -HUGE_VAL, 6},            {"1e-400", 0, 6},
        {"1e123456789", HUGE_VAL, 11},               {"1e-123456789", 0, 12},
        {"5e-324", 4.9406564584124654e-324, 6},      {"0x10", 0, 1},    {"  7  ", 7, 3},
        {"1.5E+02", 150, 7},      {"00012.50000", 12.5, 11},           {"1e0000000000000005", 1e5, 18},
    };
    for (const ReadCase& c : cases) {
        const char* end = nullptr;
        double value = DigitsToDouble(c.text, &end);
        EXPECT_EQ(Bits(c.value), Bits(value)) << c.text;
        EXPECT_EQ(c.consumed, end - c.text) << c.text;
    }
}

TEST(DigitsToDoubleTest, SignedZeros) {
    // The sign must survive each way of reaching zero: plain zeros, a zero with an exponent, an
    // underflow as in -1e-400, and a number that stops at a foreign character.
    for (const char* text : {"-0", "-0.0", "-0e7", "-.0", "-1e-400", "-0x"}) {
        double value = DigitsToDouble(text);
        EXPECT_EQ(Bits(-0.0), Bits(value)) << text;
    }
}

// The texts sit on or next to points where rounding changes: ties between neighbours, the overflow
// limit, the edge between subnormal and normal doubles, and half of the smallest subnormal. Each
// expected value comes from strtod; the notes in the table only tell why a text is there.
TEST(DigitsToDoubleTest, HardCasesMatchStrtod) {
    const char* cases[] = {
        "9007199254740993",        // 2^53 + 1: tie to even gives 2^53
        "9007199254740995",        // 2^53 + 3 gives 2^53 + 4
        "1e23",
        "8.988465674311579e307",
        "1.7976931348623157e308",  // DBL_MAX
        "1.7976931348623158e308",  // still DBL_MAX
        "1.7976931348623159e308",  // half-way above DBL_MAX: Infinity
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497791.9",
        "2.2250738585072011e-308",  // largest subnormal region
        "2.2250738585072012e-308",
        "2.2250738585072014e-308",  // DBL_MIN
        "4.9406564584124654e-324",  // 2^-1074
        "2.4703282292062327e-324",  // just below half of 2^-1074: zero
        "2.4703282292062328e-324",  // just above half: 2^-1074
        "2.47032822920623272088284396434110686182529901307162382212792841250337753635104375932649918180817996189898282347722858865463328355177969898199387398005390939063150356595155702263922908583924491051844359318028499365361525003193704576782492193656236698636584807570015857692699037063119282795585513329278343384093519780155312465972635795746227664652728272200563740064854999770965994704540208281662262378573934507363390079677619305775067401763246736009689513405355374585166611342237666786041621596804619144672918403005300575308490487653917113865916462395249126236538818796362393732804238910186723484976682350898633885879256283027559956575244555072551893136908362547791869486679949683240497058210285131854513962138377228261454376934125320985913276672363281255e-324",
        "0.000000000000000000000000000000000000000000001e-279",
        "123456789012345678901234567890",
        "0.1", "0.2", "0.3", "3.14159265358979323846264338327950288",
        "1.00000000000000011102230246251565404236316680908203125",  // exactly half-way above 1
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
        "4.4501477170144023e-308",  // 2^-1021 region, power-of-two boundary
        "4.4501477170144022e-308",
        "9.5e-322", "1.8e308", "1e22", "1e-22", "123e20", "1e-5", "17976931348623157e292",
    };
    for (const char* text : cases) ExpectReadsLikeStrtod(text);
}

TEST(DigitsToDoubleTest, VeryLongTextsStayFast) {
    // A million digits: only the first ones and whether any later one is
    // non-zero can matter.
    // 2^-1075 exactly: half-way between 0 and the smallest subnormal.
    std::string half =
        "2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184435931802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461914467291840300530057530849048765391711386591646239524912623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667236328125";
    // A million zeros leave the text an exact tie, which goes to the even neighbour, 0. A single 1
    // in the last place puts it above the tie, so the result is the smallest subnormal. A reader
    // that cuts off the tail without noting a non-zero digit would give 0 for both.
    for (const std::string& tail : {std::string(1000000, '0'), std::string(999999, '0') + "1"}) {
        std::string text = half + tail + "e-324";
        ExpectReadsLikeStrtod(text);
        EXPECT_EQ(tail.back() == '1' ? 5e-324 : 0.0, DigitsToDouble(text.c_str()));
        // The same length without a tie: the digits 3.333... are settled early and the rest must
        // not change them.
        ExpectReadsLikeStrtod("0." + std::string(1000000, '3') + "e1");
    }
}

// The point 9999 marks a result that is a word and not digits, so callers have to test for it
// before they place a decimal point. Zero is an ordinary result with the digit 0 and the point 1,
// even when five digits are asked for, and its sign is reported apart from the text.
TEST(DoubleToDigitsTest, SpecialValues) {
    int point = 0;
    int negative = 0;
    char* digits = DoubleToDigits(std::nan(""), 0, 0, point, negative);
    EXPECT_STREQ("NaN", digits);
    EXPECT_EQ(9999, point);
    digits = DoubleToDigits(-HUGE_VAL, 0, 0, point, negative);
    EXPECT_STREQ("Infinity", digits);
    EXPECT_EQ(9999, point);
    EXPECT_EQ(1, negative);
    digits = DoubleToDigits(-0.0, 2, 5, point, negative);
    EXPECT_STREQ("0", digits);
    EXPECT_EQ(1, point);
    EXPECT_EQ(1, negative);
    FreeDigits(digits);
}

TEST(DoubleToDigitsTest, NextConversionReleasesAnUnfreedText) {
    int point = 0;
    int negative = 0;
    DoubleToDigits(0.1, 0, 0, point, negative);
    char* digits = DoubleToDigits(123.456, 0, 0, point, negative);
    EXPECT_STREQ("123456", digits);
    // The shared state remembers the one text handed out last, so digits must be used or copied
    // before the next conversion starts.
    EXPECT_EQ(ConversionState().current_digits, digits);
    FreeDigits(digits);
    EXPECT_EQ(nullptr, ConversionState().current_digits);
}

// One conversion and its expected form. In mode 2 ndigits counts significant digits; in mode 3 it
// counts places after the point, and a negative count rounds to the left of it.
struct ModeCase {
    double value;
    int mode;
    int ndigits;
    const char* digits;
    int decimal_point;
};

TEST(DoubleToDigitsTest, ModesGiveTheirDigits) {
    // 1e23 lies exactly half-way between two doubles: mode 0 accepts "1" because the tie reads
    // back to this one, while mode 1 needs 16 digits to stay clear of it. 2.675 gives 267 since
    // its double is slightly below the decimal, and 1.125 is a true tie that goes to the even 112.
    // When mode 3 rounds everything away the digits are empty and the point is -ndigits: -2 for
    // 0.001 with two places, 5 for 1234.5678 with -5. A carry moves the point, as in 99.99 to
    // three digits: "1" with point 3.
    const ModeCase cases[] = {
        {1e23, 0, 0, "1", 24},
        {1e23, 1, 0, "9999999999999999", 23},
        {0.1, 0, 0, "1", 0},
        {0.1, 1, 0, "1", 0},
        {123.456, 0, 0, "123456", 3},
        {123.456, 1, 0, "123456", 3},
        {4.9406564584124654e-324, 0, 0, "5", -323},
        {4.9406564584124654e-324, 1, 0, "5", -323},
        {2.675, 2, 3, "267", 1},
        {1.125, 2, 3, "112", 1},
        {9.99, 2, 2, "1", 2},
        {0.5, 3, 0, "", 0},
        {1.5, 3, 0, "2", 1},
        {2.5, 3, 0, "2", 1},
        {0.001, 3, 2, "", -2},
        {0.006, 3, 2, "1", -1},
        {1234.5678, 3, -2, "12", 4},
        {1234.5678, 3, -5, "", 5},
        {123456, 2, 0, "1", 6},
        {123456, 6, 2, "12", 6},
        {1.0 / 3, 7, 4, "3333", 0},
        {1.0 / 3, 4, 5, "33333", 0},
        {0.1, 4, 5, "1", 0},
        {0.1, 5, 5, "1", 0},
        {1.0 / 3, 5, 3, "333", 0},
        {DBL_MAX, 2, 30, "179769313486231570814527423732", 309},
        {1e22, 0, 0, "1", 23},
        {99.99, 2, 3, "1", 3},
        {0.0009999, 3, 3, "1", -2},
        {5e-324, 2, 3, "494", -323},
        {17.0, 42, 0, "17", 2},  // an unknown mode counts as 0
    };
    for (const ModeCase& c : cases) {
        DigitForm form = DigitsOf(c.value, c.mode, c.ndigits);
        EXPECT_EQ((DigitForm{c.digits, c.decimal_point}), form)
            << c.value << " mode " << c.mode << " ndigits " << c.ndigits << " got " << form.digits
            << " point " << form.decimal_point;
    }
}

TEST(DoubleToDigitsTest, FixedModesMatchPrintf) {
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 20000; ++i) {
        // A random 53-bit significand scaled by 2^-110 to 2^29, which gives both long fractions
        // and large integers.
        double value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 140) - 110);
        int precision = 1 + static_cast<int>(random() % 25);
        char reference[128];
        // The e format puts one digit before the point, so precision - 1 places give precision
        // significant digits.
        std::snprintf(reference, sizeof reference, "%.*e", precision - 1, value);
        DigitForm form = DigitsOf(value, kDigitsSignificant, precision);
        std::string expected;
        for (char* p = reference; *p != 'e'; ++p) {
            if (*p != '.') expected += *p;
        }
        while (expected.size() > 1 && expected.back() == '0') expected.pop_back();
        ASSERT_EQ(expected, form.digits) << reference;
        // The printed exponent belongs to d.ddd and the engine's point to 0.dddd, so they differ
        // by one: 1.23e+02 has the point 3.
        ASSERT_EQ(std::atoi(std::strchr(reference, 'e') + 1) + 1, form.decimal_point) << reference;

        int places = static_cast<int>(random() % 25) - 4;
        // printf has no negative places, so those rounds end here; RoundedInteger covers them in
        // SmallIntegersInEveryMode.
        if (places < 0 || std::fabs(value) >= 1e21) continue;
        std::snprintf(reference, sizeof reference, "%.*f", places, value);
        DigitForm fixed = DigitsOf(value, kDigitsFixed, places);
        std::string all;
        for (char* p = reference; *p; ++p) {
            if (*p != '.') all += *p;
        }
        // Leading zeros are not part of the engine's digits but decide the point. For 0.006 with
        // three places the joined digits are 0006, the first non-zero index is 3, and one integer
        // digit less 3 gives the point -2.
        std::size_t first_non_zero = all.find_first_not_of('0');
        std::string digits = first_non_zero == std::string::npos ? "" : all.substr(first_non_zero);
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        ASSERT_EQ(digits, fixed.digits) << reference << " places " << places;
        if (!digits.empty()) {
            // With zero places the text has no point, and strcspn then returns its whole length,
            // which is again the number of integer digits.
            int integer_digits = static_cast<int>(std::strcspn(reference, "."));
            ASSERT_EQ(integer_digits - static_cast<int>(first_non_zero), fixed.decimal_point) << reference;
        } else {
            ASSERT_EQ(-places, fixed.decimal_point) << reference;
        }
    }
}

// The digits of a non-negative integer rounded (half to even) to a
// multiple of 10^power, in the form of DoubleToDigits' fixed mode.
DigitForm RoundedInteger(uint64_t value, int power) {
    // The callers pass a power of at most 17, so the unit and twice the rest both fit in 64 bits.
    uint64_t unit = 1;
    for (int i = 0; i < power; ++i) unit *= 10;
    uint64_t quotient = value / unit;
    uint64_t rest = value % unit;
    // With power 1, the value 25 is a tie on an even quotient and stays 2, while 35 goes up to 4.
    if (2 * rest > unit || (2 * rest == unit && (quotient & 1))) ++quotient;
    // A value rounded to nothing has no digits, and its point is the power, the same as -places in
    // fixed mode.
    if (quotient == 0) return {"", power};
    std::string digits = std::to_string(quotient);
    // Taken before trailing zeros go, so a carry counts: 995 with power 1 becomes the quotient
    // 100, the point 4 and the digit "1", which is 1000.
    int point = static_cast<int>(digits.size()) + power;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, point};
}

TEST(DoubleToDigitsTest, SmallIntegersInEveryMode) {
    std::mt19937_64 random(15);
    uint64_t bound = 10;
    // The bound runs through the powers of ten from 10 to 10^15 and starts over, so short integers
    // are tested as often as long ones. All of them lie below 2^53 and convert to double exactly,
    // which lets integer arithmetic serve as the reference.
    for (int i = 0; i < 30000; ++i, bound = bound >= 1000000000000000ull ? 10 : bound * 10) {
        uint64_t integer = 1 + random() % bound;
        double value = static_cast<double>(integer);
        ASSERT_EQ(ShortestReference(value), DigitsOf(value, kDigitsShortest)) << integer;
        ASSERT_EQ(ShortestReference(value), DigitsOf(value, kDigitsShortestStrict)) << integer;
        int digit_count = static_cast<int>(std::to_string(integer).size());
        int precision = 1 + static_cast<int>(random() % 17);
        // When the precision covers every digit nothing is rounded; otherwise the digits beyond it
        // are cut, so 12345 to three digits is rounded to a multiple of 10^2.
        int power = digit_count > precision ? digit_count - precision : 0;
        ASSERT_EQ(RoundedInteger(integer, power), DigitsOf(value, kDigitsSignificant, precision))
            << integer << " precision " << precision;
        // Places run from -17 to 2. An integer has no fraction, so places of zero or more leave it
        // whole, and the lowest ones round even the largest integer away.
        int places = static_cast<int>(random() % 20) - 17;
        ASSERT_EQ(RoundedInteger(integer, places < 0 ? -places : 0), DigitsOf(value, kDigitsFixed, places))
            << integer << " places " << places;
    }
}

// Modes 4 and 5 give the shortest digits when they fit the limit and the
// correctly rounded ones of modes 2 and 3 otherwise; 6 to 9 repeat 2 to 5.
TEST(DoubleToDigitsTest, LimitedShortestModes) {
    std::mt19937_64 random(45);
    for (int i = 0; i < 20000; ++i) {
        double value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 150);
        if (value == 0) continue;
        DigitForm shortest = DigitsOf(value, kDigitsShortest);
        int count = 1 + static_cast<int>(random() % 18);
        DigitForm significant = DigitsOf(value, kDigitsSignificant, count);
        // Choosing by length matters because rounding the exact value to count digits can differ
        // from the shortest form even when that form fits: 5e-324 to three digits is 494, but its
        // shortest form is "5".
        DigitForm expected = static_cast<int>(shortest.digits.size()) <= count ? shortest : significant;
        ASSERT_EQ(expected, DigitsOf(value, 4, count)) << value << " digits " << count;
        ASSERT_EQ(significant, DigitsOf(value, 6, count)) << value;
        ASSERT_EQ(expected, DigitsOf(value, 8, count)) << value;

        int places = static_cast<int>(random() % 30) - 5;
        DigitForm fixed = DigitsOf(value, kDigitsFixed, places);
        // The number of digits less the point is the number of places the shortest form uses:
        // 123456 with the point 3 needs three. For large round numbers it is negative, as for 1e23
        // with one digit and the point 24, so they fit even some negative limits.
        bool fits = static_cast<int>(shortest.digits.size()) - shortest.decimal_point <= places;
        ASSERT_EQ(fits ? shortest : fixed, DigitsOf(value, 5, places)) << value << " places " << places;
        ASSERT_EQ(fixed, DigitsOf(value, 7, places)) << value;
    }
}

TEST(DecimalConversionOracleTest, HardDoublesRoundTrip) {
    const double cases[] = {
        4.9406564584124654e-324, 2 * 4.9406564584124654e-324, DBL_MIN, std::nextafter(DBL_MIN, 0.0),
        DBL_MAX, std::nextafter(DBL_MAX, 0.0), 9007199254740992.0, 9007199254740994.0, 1e23,
        std::nextafter(1e23, HUGE_VAL), 0.1, 0.30000000000000004, 5e-324, 1e-320, 2.2250738585072009e-308,
        8.98846567431158e307, 1.0, 2.0, 0.5, 1e21, 1e22, 123456789012345680000.0, 1.7e-310, 3.0e-323,
    };
    for (double value : cases) {
        ExpectShortestRoundTrip(value);
        // The digits must not depend on the sign, which is reported separately.
        ExpectShortestRoundTrip(-value);
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", value);
        ExpectReadsLikeStrtod(text);
    }
}

// Doubles of everyday size take the 128-bit path: random significands,
// the powers of two (whose lower margin is half the upper one), quotients
// of small integers and decimal fractions.
TEST(DecimalConversionOracleTest, EverydayDoublesRoundTrip) {
    std::mt19937_64 random(128);
    for (int i = 0; i < 20000; ++i) {
        // Exponents from -100 to 79, applied to integers of up to 53 bits.
        int exponent = static_cast<int>(random() % 180) - 100;
        ExpectShortestRoundTrip(std::ldexp(static_cast<double>(random() >> 11), exponent));
        ExpectShortestRoundTrip(std::ldexp(1.0, exponent + 30));
        ExpectShortestRoundTrip(static_cast<double>(random() % 100000) / static_cast<double>(1 + random() % 1000));
        // Index 22 is the highest used, as 10^22 is the largest power of ten that a double holds
        // exactly. The quotient is therefore the correctly rounded double of a decimal fraction,
        // the kind of value scripts write.
        ExpectShortestRoundTrip(static_cast<double>(random() % 1000000) / kExactPowersOfTen[random() % 23]);
    }
}

// The count of random doubles; VELKA_DECIMAL_ORACLE_COUNT raises it (the
// default keeps the sanitizer build fast).
int OracleCount(int fallback) {
    // atoi gives 0 for a setting that does not start with a number, and the random loops then run
    // no cases.
    const char* setting = std::getenv("VELKA_DECIMAL_ORACLE_COUNT");
    return setting ? std::atoi(setting) : fallback;
}

TEST(DecimalConversionOracleTest, RandomDoublesBothWays) {
    std::mt19937_64 random(1074);
    const int count = OracleCount(40000);
    for (int i = 0; i < count; ++i) {
        // Any bit pattern may come up, so subnormals and both signs are included; only zeros,
        // infinities and NaN are skipped.
        double value = std::bit_cast<double>(random());
        if (!std::isfinite(value) || value == 0) continue;
        ExpectShortestRoundTrip(value);
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", value);
        ExpectReadsLikeStrtod(text);
    }
}

TEST(DecimalConversionOracleTest, RandomTextsNearHalfWay) {
    std::mt19937_64 random(53);
    const int count = OracleCount(40000) / 5;
    for (int i = 0; i < count; ++i) {
        // Clearing the sign bit keeps the value positive, so the step towards infinity below gives
        // the neighbour of larger magnitude.
        double value = std::bit_cast<double>(random() & ~(uint64_t{1} << 63));
        if (!std::isfinite(value) || value == 0) continue;
        double next = std::nextafter(value, HUGE_VAL);
        // The largest finite double has no finite neighbour above it and so no midpoint to print.
        if (std::isinf(next)) continue;
        // The exact midpoint fits a long double; print it in full and nudge
        // the last digit either way.
        long double middle = (static_cast<long double>(value) + next) / 2;
        // Midpoints have very long expansions, 752 digits for 2^-1075 alone, so the buffer has
        // room for 781 digits and the exponent.
        char text[900];
        std::snprintf(text, sizeof text, "%.780Le", middle);
        std::string exact = text;
        ExpectReadsLikeStrtod(exact);
        std::size_t e = exact.find('e');
        // Finds the last non-zero digit before the exponent. Lowering that one needs no borrow
        // from the digits before it, and the zeros after it can be dropped without changing the
        // value.
        std::size_t last = exact.find_last_not_of('0', e - 1);
        std::string below = exact.substr(0, last + 1);
        below.back() = static_cast<char>(below.back() - 1);
        ExpectReadsLikeStrtod(below + exact.substr(e));
        // A further digit 1 in place of the zeros puts the text just above the midpoint, so the
        // three texts around one tie must round down, to even and up.
        std::string above = exact.substr(0, last + 1) + "1" + exact.substr(e);
        ExpectReadsLikeStrtod(above);
        // Short random texts with wide exponents.
        std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(random() % 100000000000000000ull),
                      static_cast<int>(random() % 700) - 350);
        // Up to 17 digits with exponents from -350 to 349, so overflow to infinity and underflow
        // to zero occur as well.
        ExpectReadsLikeStrtod(text);
    }
}

// Fails each allocation of a conversion in turn, with empty free lists, so
// that every step that makes a number meets a refusal once; the result is
// either right or the thrown -2, and the sanitizer sees no lost number.
template <typename Conversion>
void ExpectEachAllocationCanFail(Conversion conversion) {
    bool finished = false;
    // The refused allocation moves one step further each round until the conversion gets through
    // without a throw. The limit of 1000 only stops the loop if that never happens.
    for (int fail_at = 0; !finished && fail_at < 1000; ++fail_at) {
        // Numbers kept by the round before would be reused without an allocation, and the refusal
        // would then miss the steps that they serve.
        ReleaseConversionMemory();
        {
            const testing::FailingAllocations failing(fail_at);
            try {
                conversion();
                // Reached only if the conversion returned; a throw skips it and the next round
                // follows.
                finished = true;
            } catch (int status) {
                EXPECT_EQ(-2, status);
            }
        }
    }
    EXPECT_TRUE(finished);
    ReleaseConversionMemory();
}

TEST(DecimalConversionMemoryTest, EachAllocationCanFail) {
    // This text differs from the exact half of the smallest subnormal only in its last digit,
    // which is higher, so it must round up. Telling that takes big number arithmetic, and with it
    // many allocations.
    const char* hard = "2.4703282292062327208828439643411068618252990130716238221279284125033775364e-324";
    ExpectEachAllocationCanFail([&] { EXPECT_EQ(Bits(std::strtod(hard, nullptr)), Bits(DigitsToDouble(hard))); });
    // The remaining cases take other ways through the code: a text at the upper limit, shortest
    // digits in modes 0 and 1, a fixed result with no digits, and a plain integer cut to two
    // digits.
    ExpectEachAllocationCanFail([] { EXPECT_EQ(Bits(DBL_MAX), Bits(DigitsToDouble("1.7976931348623158e308"))); });
    ExpectEachAllocationCanFail([] { EXPECT_EQ((DigitForm{"5", -323}), DigitsOf(5e-324, kDigitsShortest)); });
    ExpectEachAllocationCanFail([] { EXPECT_EQ((DigitForm{"9999999999999999", 23}), DigitsOf(1e23, 1)); });
    ExpectEachAllocationCanFail([] { EXPECT_EQ((DigitForm{"", -2}), DigitsOf(0.001, kDigitsFixed, 2)); });
    ExpectEachAllocationCanFail([] { EXPECT_EQ((DigitForm{"12", 3}), DigitsOf(123.0, kDigitsSignificant, 2)); });
}

TEST(DecimalConversionMemoryTest, OutOfMemoryIsThrown) {
    ReleaseConversionMemory();
    // Refuses every allocation, and the release before it leaves no kept number that could serve
    // in place of one.
    SetAllocationFailureHook([](std::size_t) { return true; });
    int status = 0;
    try {
        (void)DigitsToDouble("1.2345678901234567890123e-200");
    } catch (int thrown) {
        status = thrown;
    }
    // The hook is global, so it has to be removed before anything else allocates.
    SetAllocationFailureHook(nullptr);
    EXPECT_EQ(-2, status);
    // The same text must convert correctly right after the failure, which shows that the throw
    // left the shared state usable.
    EXPECT_EQ(1.2345678901234567890123e-200, DigitsToDouble("1.2345678901234567890123e-200"));
    ReleaseConversionMemory();
    // A release has to empty every free list and drop the cached powers of five; a pointer left
    // behind would refer to freed memory.
    for (DecimalBigInt* list : ConversionState().conversion_free_lists) EXPECT_EQ(nullptr, list);
    EXPECT_EQ(nullptr, ConversionState().powers_of_five);
}

}  // namespace
}  // namespace velka
