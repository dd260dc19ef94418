/*
 * Checks UniText, a UTF-16 text that owns an exact copy of its content or holds null. The tests go
 * from setting, decoding and formatting through comparing and searching to editing in place and
 * converting to UTF-8. Null and empty compare as equal but are kept apart elsewhere, so many
 * expectations look at Text() or at the "<null>" that Of answers. Methods ending in OrThrow throw
 * the status as an int where their counterparts return it.
 */
#include "core/text/uni_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/allocation.h"
#include "core/status.h"
#include "failing_allocations.h"
#include "uni_text_support.h"

namespace velka {
namespace {

using testing::FailingAllocations;
using testing::Of;

// Uses EXPECT_EQ because the fatal ASSERT macros need a function returning void.
UniText Make(const char16_t* text) {
    UniText made;
    EXPECT_EQ(made.SetText(text), kStatusOk);
    return made;
}

TEST(UniText, SetsExactCopiesAndStaysNullForNull) {
    UniText text;
    EXPECT_EQ(text.SetText(u"hello world", 5), kStatusOk);
    EXPECT_EQ(Of(text), u"hello");
    EXPECT_EQ(text.Length(), 5);
    EXPECT_EQ(text.CharAt(1), u'e');
    EXPECT_EQ(text.SetText(nullptr), kStatusOk);
    EXPECT_EQ(text.Text(), nullptr);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.Length(), 0);
    UniText other = Make(u"abc");
    EXPECT_EQ(text.Set(other), kStatusOk);
    EXPECT_EQ(Of(text), u"abc");
    // Setting a text to itself must not free the units before they are copied.
    EXPECT_EQ(text.Set(text), kStatusOk);
    EXPECT_EQ(Of(text), u"abc");
    EXPECT_EQ(text.SetText(text.At(1)), kStatusOk);  // a part of itself
    EXPECT_EQ(Of(text), u"bc");
}

TEST(UniText, SetLatin1KeepsZeroBytesInsideTheCount) {
    UniText text;
    // All three bytes are widened and stored, but Length() stops at the first zero, hence 1 even
    // though CharAt(2) holds a unit.
    EXPECT_EQ(text.SetLatin1("a\0\xE9", 3), kStatusOk);
    EXPECT_EQ(text.CharAt(0), u'a');
    EXPECT_EQ(text.CharAt(1), 0);
    EXPECT_EQ(text.CharAt(2), u'\u00E9');
    EXPECT_EQ(text.Length(), 1);
}

TEST(UniText, TakeOverMovesThePointer) {
    UniText a = Make(u"one");
    UniText b = Make(u"two");
    // The target's former "one" is replaced and the source becomes null, so two objects never own
    // the same block.
    a.TakeOver(b);
    EXPECT_EQ(Of(a), u"two");
    EXPECT_EQ(b.Text(), nullptr);
    UniText c(static_cast<UniText&&>(a));
    EXPECT_EQ(Of(c), u"two");
    EXPECT_EQ(a.Text(), nullptr);
}

TEST(UniText, SetUtf8DecodesAndReplacesInvalidSequences) {
    UniText text;
    EXPECT_EQ(text.SetUtf8("abc", 0), kStatusOk);
    EXPECT_EQ(text.Text(), nullptr);
    // Characters of one, two, three and four bytes in turn; the last becomes a surrogate pair.
    EXPECT_EQ(text.SetUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), kStatusOk);
    EXPECT_EQ(Of(text), u"a\u00E9\u20AC\U0001F600");
    // 0xC3 needs a continuation byte, so it is replaced and the "A" is kept. The overlong pair C0
    // 80 yields a single replacement, not two.
    EXPECT_EQ(text.SetUtf8("\xC3" "A\xC0\x80z"), kStatusOk);
    EXPECT_EQ(Of(text), u"\uFFFDA\uFFFDz");
    // A sequence cut off by the end of the input still stands for something.
    EXPECT_EQ(text.SetUtf8("ok\xE2\x82"), kStatusOk);
    EXPECT_EQ(Of(text), u"ok\uFFFD");
}

// Unlike UniString, a failed setter here does not keep the old content: "old" is gone after the
// first failure. Callers that need the previous text must hold their own copy.
TEST(UniText, FailedSettersLeaveTheTextNull) {
    UniText text = Make(u"old");
    {
        FailingAllocations fail;
        EXPECT_EQ(text.SetText(u"new"), kStatusOutOfMemory);
        EXPECT_EQ(text.Text(), nullptr);
        EXPECT_EQ(text.SetUtf8("x"), kStatusOutOfMemory);
        EXPECT_EQ(text.SetLatin1("x"), kStatusOutOfMemory);
        EXPECT_THROW(text.SetTextOrThrow(u"new"), int);
        try {
            text.SetUtf8OrThrow("x");
        } catch (int status) {
            EXPECT_EQ(status, kStatusOutOfMemory);
        }
    }
    EXPECT_EQ(text.SetTextOrThrow(u"back").Length(), 4);
}

TEST(UniText, FormatsIntoAnExactCopy) {
    // %s takes UTF-16 and %S takes bytes. %5s pads "ab" on the left to five units, and %-4S pads
    // "cd" on the right to four.
    UniText text(u"%s=%d [%5s|%-4S] %x %c%%", u"width", -42, u"ab", "cd", 255u, u'\u20AC');
    EXPECT_EQ(Of(text), u"width=-42 [   ab|cd  ] ff \u20AC%");
    // The cast gives the variadic argument a pointer type; a null string is printed as "(null)".
    UniText null_text(u"%s", static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(Of(null_text), u"(null)");
    UniText number(u"%.2f %05d %lld", 3.14159, 42, 1234567890123LL);
    EXPECT_EQ(Of(number), u"3.14 00042 1234567890123");
}

TEST(UniText, FormattedOutputIsCutAt4095Units) {
    std::u16string big(5000, u'x');
    UniText text(u"%s", big.c_str());
    EXPECT_EQ(text.Length(), 4095);
    FailingAllocations fail;
    // A constructor has no status to return, so a failed allocation shows only as a null text.
    UniText failed(u"%d", 1);
    EXPECT_EQ(failed.Text(), nullptr);
}

TEST(UniText, ComparesNullAndEmptyAsEqual) {
    UniText null_text;
    UniText empty = Make(u"");
    UniText a = Make(u"a");
    EXPECT_EQ(null_text.Compare(empty), 0);
    EXPECT_EQ(empty.Compare(null_text), 0);
    // Results are normalized to -1, 0 and 1, and null sorts before any non-empty text just as an
    // empty text does.
    EXPECT_EQ(null_text.Compare(a), -1);
    EXPECT_EQ(a.Compare(null_text), 1);
    EXPECT_EQ(a.CompareText(u""), 1);
}

TEST(UniText, ComparesUnitsAsUnsignedNumbersOverNUnits) {
    UniText text = Make(u"abc\uFFFF");
    // As signed 16-bit numbers 0xFFFF would be -1 and sort below 0x0100; unsigned, it is the
    // greater.
    EXPECT_EQ(text.CompareText(u"abc\u0100"), 1);
    EXPECT_EQ(text.CompareText(u"abd"), -1);
    // The limit of 2 ends the comparison before "c" and "x" differ. Without a limit, a text that
    // continues past the other is the greater.
    EXPECT_EQ(text.CompareText(u"abx", 2), 0);
    EXPECT_EQ(text.CompareText(u"ab"), 1);
    EXPECT_EQ(text.CompareText(u"abc\uFFFF"), 0);
}

TEST(UniText, ComparesWithoutCaseAndAgainstBytes) {
    UniText text = Make(u"Stra\u00C9e");
    EXPECT_EQ(text.CompareTextNoCase(u"STRA\u00E9E"), 0);
    // Case folding makes the first three letters equal, then "a" sorts before "b".
    EXPECT_EQ(text.CompareNoCase(Make(u"strb")), -1);
    UniText ascii = Make(u"Content");
    EXPECT_EQ(ascii.CompareBytes("Content"), 0);
    EXPECT_EQ(ascii.CompareBytes("Cont", 4), 0);
    // With case regarded, "C" (0x43) sorts before "c" (0x63). Null bytes, below, compare like an
    // empty string.
    EXPECT_EQ(ascii.CompareBytes("content"), -1);
    EXPECT_EQ(ascii.CompareBytesNoCase("CONTENT"), 0);
    EXPECT_EQ(ascii.CompareBytesNoCase(nullptr), 1);
}

TEST(UniText, FindsTextsCharactersAndSets) {
    UniText text = Make(u"one Two one");
    EXPECT_EQ(text.FindText(u"one"), 0);
    // The count limits the needle, so "Two" is sought and not "Twofold".
    EXPECT_EQ(text.FindText(u"Twofold", 3), 4);
    // An empty needle is found at 0, but a null needle, or a null text even with an empty needle,
    // answers -1.
    EXPECT_EQ(text.FindText(u""), 0);
    EXPECT_EQ(text.FindText(nullptr), -1);
    EXPECT_EQ(UniText().FindText(u""), -1);
    EXPECT_EQ(text.FindTextNoCase(u"TWO"), 4);
    EXPECT_EQ(text.FindNoCase(Make(u"ONE T")), 0);
    EXPECT_EQ(text.FindBytes("ne"), 1);
    EXPECT_EQ(text.FindBytes("xyz"), -1);
    EXPECT_EQ(text.FindChar(u'o'), 0);
    EXPECT_EQ(text.FindLastChar(u'o'), 8);
    EXPECT_EQ(text.FindChar(u'z'), -1);
    UniText set = Make(u"wT");
    // The set matches any one of its units: "T" is at 4 and "w" at 5. The second argument is the
    // start index, and starting at 11, the text's length, finds nothing.
    EXPECT_EQ(text.FindFirstOf(set), 4);
    EXPECT_EQ(text.FindFirstOf(set, 5), 5);
    EXPECT_EQ(text.FindFirstOf(set, 6), -1);
    EXPECT_EQ(text.FindFirstOf(set, 11), -1);
    // Counts the leading units that belong to the set: "one" does and the space does not, so 3.
    EXPECT_EQ(text.SpanOf(Make(u"neo")), 3);
    EXPECT_EQ(text.SpanOf(UniText()), 0);
}

TEST(UniText, DeletesRunsInPlace) {
    UniText text = Make(u"abcdef");
    // A count of -1 deletes to the end, 0 deletes nothing, and a null text stays null.
    text.Delete(2, -1);
    EXPECT_EQ(Of(text), u"ab");
    text = Make(u"abcdef");
    text.Delete(1, 2);
    EXPECT_EQ(Of(text), u"adef");
    text.Delete(1, 0);
    EXPECT_EQ(Of(text), u"adef");
    UniText null_text;
    null_text.Delete(0, 3);
    EXPECT_EQ(null_text.Text(), nullptr);
}

TEST(UniText, StripsWhiteSpaceAtTheChosenEnds) {
    UniText text = Make(u" \ta b\r\n");
    text.Strip(true, true);
    EXPECT_EQ(Of(text), u"a b");
    text = Make(u"  x  ");
    text.Strip(false, true);
    EXPECT_EQ(Of(text), u"  x");
    text.Strip(true, false);
    EXPECT_EQ(Of(text), u"x");
    // U+3000, the ideographic space, counts as white space too. A text of nothing else becomes
    // empty but does not turn null.
    text = Make(u" \u3000 ");
    text.Strip(true, true);
    ASSERT_NE(text.Text(), nullptr);
    EXPECT_EQ(Of(text), u"");
}

TEST(UniText, ChangesCase) {
    // Covers letters beyond ASCII: U+00E9 pairs with U+00C9, and Greek U+03B1 with U+0391.
    UniText text = Make(u"Ab\u00C9\u03B1");
    text.ToUpper();
    EXPECT_EQ(Of(text), u"AB\u00C9\u0391");
    text.ToLower();
    EXPECT_EQ(Of(text), u"ab\u00E9\u03B1");
}

TEST(UniText, SubstringsAnswerNewTexts) {
    UniText text = Make(u"abcdef");
    int status = 1;
    EXPECT_EQ(Of(text.Substring(2, 3, &status)), u"cde");
    EXPECT_EQ(status, kStatusOk);
    // A count of -1 takes the rest of the text, while 0 gives an empty text and not a null one.
    EXPECT_EQ(Of(text.Substring(4, -1)), u"ef");
    EXPECT_EQ(Of(text.SubstringOrThrow(0, 0)), u"");
    FailingAllocations fail;
    // The result is a text, so failure is told by the null text together with the optional status.
    EXPECT_EQ(text.Substring(1, 2, &status).Text(), nullptr);
    EXPECT_EQ(status, kStatusOutOfMemory);
    EXPECT_THROW(text.SubstringOrThrow(1, 2), int);
}

TEST(UniText, ConvertsToUtf8) {
    UniText text = Make(u"a\u00E9\u20AC\U0001F600");
    char* utf8 = nullptr;
    ASSERT_EQ(text.ToUtf8(utf8), kStatusOk);
    EXPECT_STREQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // ToUtf8 hands over a block that the caller must release with Deallocate. For a null text it
    // sets the pointer to null and still reports success.
    Deallocate(utf8);
    EXPECT_EQ(UniText().ToUtf8(utf8), kStatusOk);
    EXPECT_EQ(utf8, nullptr);
    // A null buffer only measures: 1 + 2 + 3 + 4 bytes and the terminator make 11.
    EXPECT_EQ(text.ToUtf8Into(nullptr, -1), 11);
    char buffer[16];
    EXPECT_EQ(text.ToUtf8Into(buffer, sizeof buffer), 11);
    EXPECT_STREQ(buffer, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // Only whole characters, and the result stays terminated.
    EXPECT_EQ(text.ToUtf8Into(buffer, 5), 4);
    // With room for 5, the first two characters take 3 bytes and the terminator 1, so 4 is
    // answered. The three-byte U+20AC would need 7 in all and is left out whole.
    EXPECT_STREQ(buffer, "a\xC3\xA9");
    FailingAllocations fail;
    EXPECT_EQ(text.ToUtf8(utf8), kStatusOutOfMemory);
    EXPECT_THROW(text.ToUtf8OrThrow(), int);
}

TEST(UniText, UnpairedSurrogatesBecomeReplacementCharactersInUtf8) {
    // The two surrogates would form a pair if adjacent, but the "A" separates them. The literal is
    // split so that "A" is not read as another hex digit of the escape.
    UniText text = Make(u"\xD83D" "A\xDE00");
    char* utf8 = nullptr;
    ASSERT_EQ(text.ToUtf8(utf8), kStatusOk);
    EXPECT_STREQ(utf8, "\xEF\xBF\xBD" "A\xEF\xBF\xBD");
    Deallocate(utf8);
}

}  // namespace
}  // namespace velka
