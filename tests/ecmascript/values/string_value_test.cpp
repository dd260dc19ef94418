/*
 * Checks how string values share character buffers and when they must copy. Each test builds
 * strings with the engine's helpers, then compares text, buffer pointers or capacity. A string
 * covers a range of a buffer that others may cover too, so an append may write in place only where
 * the string ends at the buffer's used part. Most tests therefore recheck the older strings after
 * a newer one has grown.
 */
#include "ecmascript/values/name_table.h"
#include "engine_fixture.h"

namespace velka {
namespace {

using StringValueTest = EngineTest;

TEST_F(StringValueTest, NewStringsCopyTheirText) {
    char16_t source[] = u"hello";
    // The string must own a copy, since the next line changes the source array and the text has to
    // stay "hello".
    StringValue* string = NewString(source);
    source[0] = u'j';
    EXPECT_EQ(Text(string), u"hello");
    EXPECT_EQ(Text(NewString(u"hello world", 5)), u"hello");
    // Each byte becomes the unit of the same value. 0xE9 must give U+00E9, which a sign-extended
    // char (0xFFE9) would not.
    EXPECT_EQ(Text(NewAsciiString("caf\xe9")), u"caf\u00e9");
    EXPECT_EQ(Text(NewAsciiString("abcdef", 3)), u"abc");
    EXPECT_EQ(NewString(u"")->length, 0u);
    EXPECT_EQ(Text(StringFromName(InternAsciiName("prototype"))), u"prototype");
}

TEST_F(StringValueTest, SubstringsShareTheBuffer) {
    StringValue* whole = NewString(u"substring");
    StringValue* part = Substring(whole, 3, 3);
    EXPECT_EQ(part->buffer, whole->buffer);
    EXPECT_EQ(Text(part), u"str");
    // A start of -1 acts as 0 and a length of -1 takes the rest, so the result is all of "str".
    EXPECT_EQ(Text(Substring(part, -1, -1)), u"str");
    // Offsets count from the substring, not from the buffer: index 1 of "str" is unit 4 of
    // "substring".
    EXPECT_EQ(Text(Substring(part, 1, 2)), u"tr");
}

TEST_F(StringValueTest, AppendingToAStringThatEndsItsBufferNeedsNoCopy) {
    StringValue* string = NewString(u"abcdefgh");
    // A full buffer grows to twice the length, so the next appends fit.
    AppendChars(string, u"i", 1);
    CharBuffer* buffer = string->buffer;
    // Nine of the 17 units are used after the "i". "jk" and then "XY" bring that to 13, so neither
    // needs a new buffer.
    EXPECT_EQ(buffer->capacity, 17u);
    EXPECT_EQ(AppendAscii(string, "jk", -1), string);
    EXPECT_EQ(string->buffer, buffer);
    EXPECT_EQ(Text(string), u"abcdefghijk");
    AppendString(string, NewString(u"XYZ"), 2);
    EXPECT_EQ(Text(string), u"abcdefghijkXY");
}

TEST_F(StringValueTest, AppendingToASubstringCopiesItAndLeavesTheOriginal) {
    StringValue* whole = NewString(u"abcdef");
    // "cd" is followed by "ef" in the shared buffer. Writing "XY" in place would overwrite the end
    // of whole.
    StringValue* middle = Substring(whole, 2, 2);
    AppendAscii(middle, "XY", -1);
    EXPECT_NE(middle->buffer, whole->buffer);
    EXPECT_EQ(Text(middle), u"cdXY");
    EXPECT_EQ(Text(whole), u"abcdef");
    // A prefix that does not reach the end of the buffer's used part copies too.
    StringValue* prefix = Substring(whole, 0, 3);
    AppendAscii(prefix, "!", -1);
    EXPECT_EQ(Text(prefix), u"abc!");
    EXPECT_EQ(Text(whole), u"abcdef");
}

TEST_F(StringValueTest, AppendingAStringToItself) {
    StringValue* string = NewString(u"ab");
    // Source and target are one object, so the append must not be misled by its own change of
    // length or buffer. The length doubles each time: 2, 4, 8, 16.
    for (int i = 0; i < 3; ++i) AppendString(string, string, -1);
    EXPECT_EQ(Text(string), u"abababababababab");
}

TEST_F(StringValueTest, ConcatenationExtendsTheLeftBufferOnlyAtItsEnd) {
    StringValue* left = NewString(u"abcdefgh");
    StringValue* grown = ConcatStrings(left, NewString(u"i"));
    // A full buffer: the sum goes over a new one with room to grow.
    EXPECT_NE(grown->buffer, left->buffer);
    EXPECT_EQ(grown->buffer->capacity, 17u);
    StringValue* longer = ConcatStrings(grown, NewString(u"jk"));
    EXPECT_EQ(longer->buffer, grown->buffer);
    // grown no longer ends its buffer: its next sum copies.
    StringValue* other = ConcatStrings(grown, NewString(u"XY"));
    EXPECT_NE(other->buffer, grown->buffer);
    EXPECT_EQ(Text(left), u"abcdefgh");
    EXPECT_EQ(Text(grown), u"abcdefghi");
    EXPECT_EQ(Text(longer), u"abcdefghijk");
    EXPECT_EQ(Text(other), u"abcdefghiXY");
    // A substring that ends the used part is extended in place as well,
    // here by itself.
    StringValue* tail = Substring(longer, 9, 2);
    // The sum covers units 9 to 12 of the buffer. longer keeps its length of 11 and so does not
    // see the two new units.
    StringValue* tail_sum = ConcatStrings(tail, tail);
    EXPECT_EQ(tail_sum->buffer, longer->buffer);
    EXPECT_EQ(Text(tail_sum), u"jkjk");
    EXPECT_EQ(Text(longer), u"abcdefghijk");
    EXPECT_EQ(Text(tail), u"jk");
    // An empty operand: the sum is the other operand.
    StringValue* empty = NewStringOfLength(0);
    EXPECT_EQ(ConcatStrings(longer, empty), longer);
    EXPECT_EQ(ConcatStrings(empty, longer), longer);
}

TEST_F(StringValueTest, GetCharsTerminatesWithoutChangingTheText) {
    StringValue* whole = NewString(u"abcdef");
    StringValue* middle = Substring(whole, 1, 3);
    // A terminator written right after "bcd" would replace the "e" of whole, so whole is compared
    // again below.
    char16_t* chars = GetChars(middle);
    EXPECT_EQ(std::u16string(chars), u"bcd");
    EXPECT_EQ(middle->length, 3u);
    EXPECT_EQ(Text(whole), u"abcdef");
    EXPECT_EQ(std::u16string(GetChars(whole)), u"abcdef");
    EXPECT_EQ(std::u16string(GetChars(EngineState().empty_string)), u"");
}

TEST_F(StringValueTest, RepeatedConcatenationStaysCorrect) {
    StringValue* string = NewStringOfLength(0);
    std::u16string expected;
    for (int i = 0; i < 2000; ++i) {
        char16_t c = static_cast<char16_t>(u'a' + i % 26);
        AppendChars(string, &c, 1);
        expected += c;
    }
    EXPECT_EQ(Text(string), expected);
}

TEST_F(StringValueTest, ComparisonByUnsignedCodeUnits) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    } cases[] = {
        {u"ab", u"abc", -1}, {u"b", u"a", 1},      {u"abc", u"abc", 0}, {u"", u"", 0},
        {u"", u"a", -1},     {u"\uffff", u"a", 1}, {u"Z", u"a", -1},
    };
    for (const Case& c : cases) {
        // Only the sign of the result counts. U+FFFF must sort above "a", which fails if units are
        // compared as signed 16-bit values.
        int result = CompareStrings(NewString(c.a), NewString(c.b));
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
        EXPECT_EQ(StringsEqual(NewString(c.a), NewString(c.b)), c.sign == 0);
    }
    EXPECT_TRUE(StringsEqual(Substring(NewString(u"xabx"), 1, 2), NewString(u"ab")));
}

TEST_F(StringValueTest, MatchesAtAnIndex) {
    StringValue* string = NewString(u"banana");
    EXPECT_TRUE(StringMatchesAt(string, NewString(u"nan"), 2));
    EXPECT_FALSE(StringMatchesAt(string, NewString(u"nan"), 1));
    // "nana" at index 4 would need eight units, and "banana" has six. An empty pattern still
    // matches at 6, the very end, but not at 7.
    EXPECT_FALSE(StringMatchesAt(string, NewString(u"nana"), 4));
    EXPECT_TRUE(StringMatchesAt(string, NewString(u""), 6));
    EXPECT_FALSE(StringMatchesAt(string, NewString(u""), 7));
}

TEST_F(StringValueTest, AStringTooLargeForABlockThrowsObjectTooLarge) {
    try {
        // 0x400000 units of two bytes come to 8 MB. The status is thrown as a plain int, which is
        // why the handler catches that type.
        NewStringOfLength(0x400000);
        FAIL() << "no status thrown";
    } catch (int status) {
        EXPECT_EQ(status, -4003);
    }
}

}  // namespace
}  // namespace velka
