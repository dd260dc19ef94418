/*
 * Checks UniString, a UTF-16 string that keeps its storage and capacity between assignments.
 * Setters, appends and inserts reuse the block when the result fits and otherwise allocate a new
 * one. Most tests read the content back through Of, which shows a null text as "<null>" so that
 * null and empty stay distinguishable. Failure is forced with FailingAllocations, which acts until
 * the end of its scope.
 */
#include "core/text/uni_string.h"

#include <gtest/gtest.h>

#include <string>

#include "core/status.h"
#include "core/text/byte_string.h"
#include "failing_allocations.h"
#include "uni_text_support.h"

namespace velka {
namespace {

using testing::FailingAllocations;
using testing::Of;

TEST(UniString, SetFromNullFreesAndFromEmptyKeepsAnEmptyText) {
    UniString string;
    UniString empty;
    UniString other;
    ASSERT_EQ(empty.SetText(u""), kStatusOk);
    EXPECT_EQ(string.Set(empty), kStatusOk);
    ASSERT_NE(string.Text(), nullptr);
    // Capacity counts the terminator, so an allocated empty text has capacity 1. A source with a
    // null text, in contrast, frees the target's block.
    EXPECT_EQ(string.Capacity(), 1);
    ASSERT_EQ(string.SetText(u"abc"), kStatusOk);
    EXPECT_EQ(string.Set(other), kStatusOk);
    EXPECT_EQ(string.Text(), nullptr);
    EXPECT_EQ(string.Capacity(), 0);
}

// Capacity follows the longest content so far: 5 units and a terminator give 6, and setting "ab"
// keeps both block and capacity. Appending 6 units to 2 needs 9, so only then is the storage
// replaced, with no slack added.
TEST(UniString, GrowsExactlyAndReusesStorage) {
    UniString string;
    ASSERT_EQ(string.SetText(u"abcde"), kStatusOk);
    EXPECT_EQ(string.Capacity(), 6);
    const char16_t* block = string.Text();
    ASSERT_EQ(string.SetText(u"vwxyz"), kStatusOk);
    EXPECT_EQ(string.Text(), block);
    ASSERT_EQ(string.SetText(u"ab"), kStatusOk);
    EXPECT_EQ(string.Text(), block);
    EXPECT_EQ(string.Capacity(), 6);
    ASSERT_EQ(string.AppendText(u"cdefgh"), kStatusOk);
    EXPECT_EQ(Of(string), u"abcdefgh");
    EXPECT_EQ(string.Capacity(), 9);
}

TEST(UniString, FailedSettersKeepTheOldContent) {
    UniString string;
    ASSERT_EQ(string.SetText(u"keep"), kStatusOk);
    FailingAllocations fail;
    // Each result is longer than the five units held, so each call must allocate. A failure is
    // reported as a status, a null block or a thrown int, depending on the method, and the old
    // text survives all of them.
    EXPECT_EQ(string.SetText(u"longer text"), kStatusOutOfMemory);
    EXPECT_EQ(string.SetLatin1("longer text"), kStatusOutOfMemory);
    EXPECT_EQ(string.SetUtf8("longer text"), kStatusOutOfMemory);
    EXPECT_EQ(string.AppendText(u"!"), kStatusOutOfMemory);
    EXPECT_EQ(string.InsertText(0, u"!"), kStatusOutOfMemory);
    EXPECT_EQ(string.Reserve(100), nullptr);
    EXPECT_THROW(string.ReserveOrThrow(100), int);
    EXPECT_THROW(string.AppendOrThrow(string), int);
    EXPECT_THROW(string.SetLatin1NOrThrow("longer", 6), int);
    EXPECT_EQ(Of(string), u"keep");
    // Short enough for the storage it has: no allocation needed.
    EXPECT_EQ(string.SetText(u"ok"), kStatusOk);
    EXPECT_EQ(Of(string), u"ok");
}

TEST(UniString, SetTextNAllowsTheOwnText) {
    UniString string;
    ASSERT_EQ(string.SetText(u"abcdef"), kStatusOk);
    // The source lies inside the string's own block, so the units must be moved in a way that
    // tolerates overlap, and the block must not be released first.
    ASSERT_EQ(string.SetTextN(string.At(2), 3), kStatusOk);
    EXPECT_EQ(Of(string), u"cde");
}

TEST(UniString, WidensBytesStoppingAtZero) {
    UniString string;
    // The count is only an upper bound: five bytes are offered, but the copy ends at the zero byte
    // after "ab".
    ASSERT_EQ(string.SetLatin1N("ab\0cd", 5), kStatusOk);
    EXPECT_EQ(Of(string), u"ab");
    // Bytes above 0x7F must widen as unsigned values: 0xE9 becomes U+00E9, not U+FFE9.
    ASSERT_EQ(string.SetLatin1("\xE9t\xE9"), kStatusOk);
    EXPECT_EQ(Of(string), u"\u00E9t\u00E9");
    ByteString bytes;
    ASSERT_EQ(bytes.SetText("bytes"), kStatusOk);
    EXPECT_EQ(Of(string.SetBytesOrThrow(bytes)), u"bytes");
    ASSERT_EQ(string.SetLatin1(nullptr), kStatusOk);
    EXPECT_EQ(string.Text(), nullptr);
}

TEST(UniString, DecodesUtf8IntoItsStorage) {
    UniString string;
    // Four bytes decode to two units, and capacity is sized by the decoded text: 2 + 1 = 3. A byte
    // count of 0 leaves a null text instead of an empty one.
    ASSERT_EQ(string.SetUtf8("\xE2\x82\xAC" "5"), kStatusOk);
    EXPECT_EQ(Of(string), u"\u20AC5");
    EXPECT_EQ(string.Capacity(), 3);
    ASSERT_EQ(string.SetUtf8("x", 0), kStatusOk);
    EXPECT_EQ(string.Text(), nullptr);
}

TEST(UniString, ConcatenatesFourPartsIncludingItself) {
    UniString string;
    UniString a;
    UniString none;
    ASSERT_EQ(string.SetText(u"me"), kStatusOk);
    ASSERT_EQ(a.SetText(u"A"), kStatusOk);
    // The target is also the third part, so its old text must stay readable until the result is
    // assembled. The null part adds nothing: "A" + "me" + "A".
    ASSERT_EQ(string.SetConcat4(a, none, string, a), kStatusOk);
    EXPECT_EQ(Of(string), u"AmeA");
    ASSERT_EQ(string.SetConcat4(none, none, none, none), kStatusOk);
    // Joining four null texts yields an allocated empty text, unlike Set, which passes null on.
    ASSERT_NE(string.Text(), nullptr);
    EXPECT_EQ(Of(string), u"");
    FailingAllocations fail;
    EXPECT_EQ(string.SetConcat4(a, a, a, a), kStatusOutOfMemory);
}

TEST(UniString, AppendsAndInsertsIncludingItsOwnText) {
    UniString string;
    UniString null_string;
    // Appending a null text to a null string succeeds and allocates nothing.
    EXPECT_EQ(string.Append(null_string), kStatusOk);
    EXPECT_EQ(string.Text(), nullptr);
    ASSERT_EQ(string.AppendText(u"held"), kStatusOk);
    // The string is its own source while it has to grow, so the old block must outlive the copy.
    ASSERT_EQ(string.Append(string), kStatusOk);
    EXPECT_EQ(Of(string), u"heldheld");
    ASSERT_EQ(string.InsertText(4, u"-"), kStatusOk);
    EXPECT_EQ(Of(string), u"held-held");
    // At(5) points at the second "held", and the insertion at 0 shifts those units. The two
    // inserted must still be the original "he".
    ASSERT_EQ(string.InsertText(0, string.At(5), 2), kStatusOk);
    EXPECT_EQ(Of(string), u"heheld-held");
    // Inserting at Length() appends, and the count of 1 takes only the "!".
    ASSERT_EQ(string.InsertLatin1(string.Length(), "!?", 1), kStatusOk);
    ASSERT_EQ(string.AppendLatin1("\xB0"), kStatusOk);
    EXPECT_EQ(Of(string), u"heheld-held!\u00B0");
    UniString other;
    ASSERT_EQ(other.SetText(u"<>"), kStatusOk);
    ASSERT_EQ(string.Insert(0, other), kStatusOk);
    EXPECT_EQ(Of(string.AppendTextOrThrow(u"xyz", 1)), u"<>heheld-held!\u00B0x");
}

TEST(UniString, ReserveAnswersABlockToFill) {
    UniString string;
    // The caller fills the block and writes the terminator itself, here at index 10, just past the
    // ten units of the reported capacity. A later smaller request answers the same block.
    char16_t* block = string.ReserveBuffer(10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(string.Capacity(), 10);
    for (int i = 0; i < 10; ++i) block[i] = u'a' + i;
    block[10] = 0;
    EXPECT_EQ(Of(string), u"abcdefghij");
    EXPECT_EQ(string.Reserve(4), block);
}

TEST(UniString, WipeZeroesTheStorage) {
    UniString string;
    ASSERT_EQ(string.SetText(u"secret"), kStatusOk);
    const char16_t* block = string.Text();
    string.Wipe();
    // Wiping reports capacity 0 yet leaves the zeroed block attached, so the SetText below has to
    // cope with a non-null text of no stated capacity.
    EXPECT_EQ(string.Capacity(), 0);
    ASSERT_EQ(string.Text(), block);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], 0) << i;
    ASSERT_EQ(string.SetText(u"new"), kStatusOk);
    EXPECT_EQ(Of(string), u"new");
}

TEST(UniString, MovesItsStorage) {
    UniString string;
    ASSERT_EQ(string.SetText(u"moved"), kStatusOk);
    // The cast to an rvalue reference selects the move constructor, which takes block and capacity
    // together. The source is left null with capacity 0 and can be set again.
    UniString taken(static_cast<UniString&&>(string));
    EXPECT_EQ(Of(taken), u"moved");
    EXPECT_EQ(taken.Capacity(), 6);
    EXPECT_EQ(string.Text(), nullptr);
    EXPECT_EQ(string.Capacity(), 0);
    ASSERT_EQ(string.SetText(u"again"), kStatusOk);
}

}  // namespace
}  // namespace velka
