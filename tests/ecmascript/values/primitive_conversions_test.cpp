/*
 * Checks the conversions between primitive script values: text to number, number to text, and any
 * primitive to string, number, boolean or integer. Most tests walk a table of inputs and expected
 * results, so a new case is usually one more row. Numbers are compared with SameNumber where the
 * sign of zero or NaN matters. The last test covers the case mapping of character buffers.
 */
#include "ecmascript/values/primitive_conversions.h"

#include <cmath>
#include <limits>

#include "ecmascript/values/case_mapping.h"
#include "ecmascript/values/number_text.h"
#include "engine_fixture.h"

namespace velka {
namespace {

using ConversionTest = EngineTest;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Same number, telling the zeros apart and NaN equal to itself.
bool SameNumber(double a, double b) {
    // NaN is unequal even to itself, so it needs its own branch.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // -0.0 == 0.0 holds in C++, so only the sign bit tells them apart.
    return a == b && std::signbit(a) == std::signbit(b);
}

TEST_F(ConversionTest, StringToNumberFollowsTheNumericGrammar) {
    struct Case {
        const char16_t* text;
        // Takes the longest valid number at the start and ignores the rest: "12abc" gives 12 and
        // "1e" gives 1, where both are NaN without it.
        bool allow_trailing;
        // Turns empty or blank text into NaN instead of 0, and refuses hexadecimal.
        bool strict;
        // The number after rounding to a double. 9007199254740993 is 2^53 + 1, which a double
        // cannot hold, so 9007199254740992 is expected; 1e400 is too large and becomes Infinity.
        double expected;
    } cases[] = {
        {u"", false, false, 0},
        {u"", false, true, kNaN},
        {u" \t\n ", false, false, 0},
        {u" \t\n ", false, true, kNaN},
        {u"-", false, false, kNaN},
        {u"+", false, false, kNaN},
        {u"0x", false, false, kNaN},
        {u"0x1F", false, false, 31},
        {u"0X1f", false, false, 31},
        {u"0x1F", false, true, kNaN},
        {u" 12 ", false, false, 12},
        {u"12abc", false, false, kNaN},
        {u"12abc", true, false, 12},
        {u"-Infinity", false, false, -kInfinity},
        {u"+Infinity", false, false, kInfinity},
        {u"Infinityx", false, false, kNaN},
        {u"Infinit", false, false, kNaN},
        {u"infinity", false, false, kNaN},
        {u"\u0008 7", false, false, 7},
        {u"\u00a0\u20287\u3000", false, false, 7},
        {u"-0", false, false, -0.0},
        {u"1.5e3", false, false, 1500},
        {u".5", false, false, 0.5},
        {u"5.", false, false, 5},
        {u"1e", false, false, kNaN},
        {u"1e", true, false, 1},
        {u".", false, false, kNaN},
        {u"1e400", false, false, kInfinity},
        {u"0.1", false, false, 0.1},
        {u"9007199254740993", false, false, 9007199254740992.0},
        {u"nan", false, false, kNaN},
        {u"1\u01002", true, false, 1},
        // The digits follow a sign directly: no second sign, no white space.
        {u"--1", false, false, kNaN},
        {u"+-1", false, false, kNaN},
        {u"-+1", true, true, kNaN},
        {u"- 1", false, false, kNaN},
        {u"-\t1", true, true, kNaN},
        {u"+ Infinity", false, false, kNaN},
        {u" -1.5 ", false, false, -1.5},
    };
    for (const Case& c : cases) {
        double result = StringToNumber(c.text, c.allow_trailing, c.strict);
        EXPECT_TRUE(SameNumber(result, c.expected))
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << " gave " << result;
    }
}

TEST_F(ConversionTest, RadixIntegersStopAtTheFirstForeignDigit) {
    const char16_t* end = nullptr;
    const char16_t text[] = u"zz9!";
    // Three digits are read, z being 35: 45360 + 1260 + 9 = 46629.
    EXPECT_EQ(ParseRadixInteger(text, &end, 36), 35.0 * 36 * 36 + 35 * 36 + 9);
    // The end pointer is left on the first character not used, here the "!".
    EXPECT_EQ(end, text + 3);
    const char16_t binary[] = u"1012";
    // The 2 is no binary digit, so only 101 counts.
    EXPECT_EQ(ParseRadixInteger(binary, &end, 2), 5);
    EXPECT_EQ(end, binary + 3);
    const char16_t decimal[] = u"2.5e1x";
    // Radix 10 also takes a fraction and an exponent, so the name of the function is narrower than
    // what it reads: 2.5e1 is 25, and only the x is left over.
    EXPECT_EQ(ParseRadixInteger(decimal, &end, 10), 25);
    EXPECT_EQ(end, decimal + 5);
}

TEST_F(ConversionTest, LongDecimalTextGoesThroughAHeapBuffer) {
    // Leading zeros make the text 304 characters long without changing its value, so a cut or
    // misplaced copy would show in the result.
    std::u16string text(300, u'0');
    text += u"1.25";
    EXPECT_EQ(StringToNumber(text.c_str(), false, false), 1.25);
}

TEST_F(ConversionTest, PrimitiveToStringTable) {
    struct Case {
        ScriptValue value;
        // Numbers use the shortest digits that read back as the same double. They are written out
        // in full below 1e21 and down to 0.000001, and with an exponent beyond that. Both zeros
        // give "0", and an internal value gives empty text.
        const char16_t* text;
    } cases[] = {
        {ScriptValue::Undefined(), u"undefined"},
        {ScriptValue::Null(), u"null"},
        {ScriptValue::Boolean(true), u"true"},
        {ScriptValue::Boolean(false), u"false"},
        {ScriptValue::Number(-0.0), u"0"},
        {ScriptValue::Number(0), u"0"},
        {ScriptValue::Number(kNaN), u"NaN"},
        {ScriptValue::Number(kInfinity), u"Infinity"},
        {ScriptValue::Number(-kInfinity), u"-Infinity"},
        {ScriptValue::Number(1.5), u"1.5"},
        {ScriptValue::Number(-42), u"-42"},
        {ScriptValue::Number(0.1 + 0.2), u"0.30000000000000004"},
        {ScriptValue::Number(1e21), u"1e+21"},
        {ScriptValue::Number(123456789012345680000.0), u"123456789012345680000"},
        {ScriptValue::Number(0.000001), u"0.000001"},
        {ScriptValue::Number(1e-7), u"1e-7"},
        {ScriptValue::Number(1.2345e-7), u"1.2345e-7"},
        {ScriptValue::Number(5e-324), u"5e-324"},
        {ScriptValue::Number(1.7976931348623157e308), u"1.7976931348623157e+308"},
        {ScriptValue::Number(100), u"100"},
        {ScriptValue::Internal(nullptr), u""},
    };
    for (const Case& c : cases) {
        ScriptValue result = PrimitiveToString(c.value);
        ASSERT_TRUE(result.IsString());
        EXPECT_EQ(Text(result.AsString()), c.text);
    }
    StringValue* string = NewString(u"same");
    // Compares pointers: a value that is already a string comes back as the same object, not as a
    // copy.
    EXPECT_EQ(PrimitiveToString(ScriptValue::String(string)).AsString(), string);
}

TEST_F(ConversionTest, PrimitiveToNumberTable) {
    struct Case {
        ScriptValue value;
        // Strings follow the rules of StringToNumber with both flags off: blank ends are skipped,
        // hexadecimal is read, empty text is 0 and trailing letters give NaN.
        double expected;
    } cases[] = {
        {ScriptValue::Undefined(), kNaN},
        {ScriptValue::Null(), 0},
        {ScriptValue::Boolean(true), 1},
        {ScriptValue::Boolean(false), 0},
        {ScriptValue::String(NewString(u"")), 0},
        {ScriptValue::String(NewString(u"  -3.5  ")), -3.5},
        {ScriptValue::String(NewString(u"0x10")), 16},
        {ScriptValue::String(NewString(u"12px")), kNaN},
        // Longer than the stack copy, and a substring that does not end its buffer.
        {ScriptValue::String(NewString(u"                                        8")), 8},
        {ScriptValue::String(Substring(NewString(u"123456"), 1, 2)), 23},
        {ScriptValue::Internal(nullptr), kNaN},
    };
    for (const Case& c : cases) {
        ScriptValue result = PrimitiveToNumber(c.value);
        ASSERT_TRUE(result.IsNumber());
        EXPECT_TRUE(SameNumber(result.AsNumber(), c.expected)) << result.AsNumber();
    }
}

TEST_F(ConversionTest, PrimitiveToBooleanTable) {
    struct Case {
        ScriptValue value;
        // For strings only the length counts, so "0" is true although its number is 0. For
        // numbers, both zeros and NaN are false.
        bool expected;
    } cases[] = {
        {ScriptValue::Undefined(), false},
        {ScriptValue::Null(), false},
        {ScriptValue::Number(kNaN), false},
        {ScriptValue::Number(-0.0), false},
        {ScriptValue::Number(0.5), true},
        {ScriptValue::Number(-kInfinity), true},
        {ScriptValue::String(NewString(u"")), false},
        {ScriptValue::String(NewString(u"0")), true},
        {ScriptValue::Internal(nullptr), false},
    };
    for (const Case& c : cases) {
        ScriptValue result = PrimitiveToBoolean(c.value);
        ASSERT_TRUE(result.IsBoolean());
        EXPECT_EQ(result.AsBoolean(), c.expected);
    }
}

TEST_F(ConversionTest, IntegerConversions) {
    struct Case {
        double number;
        // The fraction is cut off toward zero, and the sign survives: -0.5 gives -0.0. NaN and
        // both infinities give 0.
        double integer;
        // The integer modulo 2^32, read as signed, so 2147483648 wraps to the smallest value. The
        // table writes that as -2147483647 - 1 because 2147483648 does not fit an int literal.
        int32_t int32;
        // The same 32 bits read as unsigned: -2 becomes 4294967296 - 2 = 4294967294.
        uint32_t uint32;
    } cases[] = {
        {-0.5, -0.0, 0, 0},
        {-2.7, -2, -2, 4294967294u},
        {2.7, 2, 2, 2},
        {kNaN, 0, 0, 0},
        {kInfinity, 0, 0, 0},
        {-kInfinity, 0, 0, 0},
        {2147483648.0, 2147483648.0, -2147483647 - 1, 2147483648u},
        {4294967296.0 + 5, 4294967301.0, 5, 5},
        {-4294967297.0, -4294967297.0, -1, 4294967295u},
    };
    for (const Case& c : cases) {
        ScriptValue value = ScriptValue::Number(c.number);
        EXPECT_TRUE(SameNumber(NumberToInteger(value).AsNumber(), c.integer)) << c.number;
        EXPECT_EQ(ValueToInt32(value), c.int32) << c.number;
        EXPECT_EQ(ValueToUint32(value), c.uint32) << c.number;
    }
}

TEST_F(ConversionTest, NumberTextIntoBuffersAndStrings) {
    char16_t buffer[kNumberTextChars];
    // The text is read through the returned pointer, so callers should use that and not assume
    // that it begins at the start of the buffer.
    EXPECT_EQ(std::u16string(FormatNumberText(-1.5e-10, buffer)), u"-1.5e-10");
    EXPECT_EQ(std::u16string(FormatNumberText(-0.0, buffer)), u"0");
    StringValue* string = NewString(u"x=");
    // The result has to be taken from the return value, which holds the old text followed by the
    // number.
    EXPECT_EQ(Text(AppendNumberText(25, string)), u"x=25");
}

TEST_F(ConversionTest, CaseMappingInPlace) {
    char16_t text[] = u"Hello, World";
    // The length limits the change: only the first 5 of the 12 characters become capitals.
    ToUpperCaseInPlace(text, 5);
    EXPECT_EQ(std::u16string(text), u"HELLO, World");
    ToLowerCaseInPlace(text, 12);
    EXPECT_EQ(std::u16string(text), u"hello, world");
    // Beyond ASCII, and past an embedded U+0000.
    char16_t wide[] = u"\u00e9a\0b\u0430";
    // The length is given in characters and includes the U+0000, so the b and the Cyrillic letter
    // after it have to change too.
    ToUpperCaseInPlace(wide, 5);
    // Both strings are built with an explicit length, since building from the pointer alone would
    // stop at the U+0000 and never compare the rest.
    EXPECT_EQ(std::u16string(wide, 5), std::u16string(u"\u00c9A\0B\u0410", 5));
}

}  // namespace
}  // namespace velka
