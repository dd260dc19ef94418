/*
 * Compares, searches, converts, joins and wipes byte strings, and checks what they hold after an
 * allocation fails. Null text and empty text are different values here, and several tests depend
 * on telling them apart. Where memory must run out, the FailingAllocations object is created after
 * the setup, because the setup needs allocations of its own.
 */
#include "core/text/byte_string.h"

#include <gtest/gtest.h>

#include <string>

#include "core/status.h"
#include "failing_allocations.h"

namespace velka {
namespace {

using testing::FailingAllocations;

// Gives null text a visible form, since building a std::string from a null pointer is undefined.
std::string Of(const ByteText& text) {
    return text.Text() ? std::string(text.Text()) : std::string("<null>");
}

TEST(ByteText, OrdersNullBeforeEmpty) {
    ByteText null_text;
    ByteText empty;
    ASSERT_EQ(empty.SetText(""), kStatusOk);
    EXPECT_EQ(null_text.Compare(empty), -1);
    EXPECT_EQ(empty.Compare(null_text), 1);
    EXPECT_EQ(null_text.Compare(ByteText()), 0);
    ByteText text;
    ASSERT_EQ(text.SetText("Host"), kStatusOk);
    EXPECT_EQ(text.CompareText("Hostname"), -1);
    // With a limit of 4 only "Host" is compared on both sides; without it the shorter text sorts
    // first.
    EXPECT_EQ(text.CompareText("Hostname", 4), 0);
    EXPECT_EQ(text.CompareTextNoCase("HOST"), 0);
    EXPECT_EQ(text.CompareTextNoCase("HOSU"), -1);
    EXPECT_EQ(text.CompareNoCase(null_text), 1);
}

TEST(ByteText, SetsSearchesAndDeletes) {
    ByteText text;
    ASSERT_EQ(text.SetText("text/html; charset=UTF-8", 9), kStatusOk);
    EXPECT_EQ(Of(text), "text/html");
    EXPECT_EQ(text.FindText("html"), 5);
    EXPECT_EQ(text.FindTextNoCase("HTML"), 5);
    EXPECT_EQ(text.FindChar('/'), 4);
    EXPECT_EQ(text.FindChar('?'), -1);
    ByteText set;
    ASSERT_EQ(set.SetText("/m"), kStatusOk);
    // The search starts at index 5, past the slash at 4, so the first hit is the m of "html" at 7.
    EXPECT_EQ(text.FindFirstOf(set, 5), 7);
    // A count of -1 deletes everything from index 4 on.
    text.Delete(4, -1);
    EXPECT_EQ(Of(text), "text");
    ByteText copy;
    ASSERT_EQ(copy.Set(text), kStatusOk);
    EXPECT_EQ(Of(copy), "text");
    // The source points into the string's own buffer, so setting must cope with overlap.
    ASSERT_EQ(copy.SetText(copy.At(2)), kStatusOk);
    EXPECT_EQ(Of(copy), "xt");
    ByteText formatted("%s-%03d", "id", 7);
    EXPECT_EQ(Of(formatted), "id-007");
}

TEST(ByteText, SetUtf8StoresWholeCharactersWithinTheLimit) {
    ByteText text;
    int read = -1;
    // The characters take 1, 2 and 3 bytes. The third would bring the total to 6, over the limit
    // of 5, so it is left out whole, and read counts the 2 UTF-16 units used.
    ASSERT_EQ(text.SetUtf8(u"a\u00E9\u20AC", -1, 5, &read), kStatusOk);
    EXPECT_EQ(Of(text), "a\xC3\xA9");
    EXPECT_EQ(read, 2);
    ASSERT_EQ(text.SetUtf8(u"a\u00E9\u20AC", -1, -1, &read), kStatusOk);
    EXPECT_EQ(Of(text), "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(read, 3);
    ASSERT_EQ(text.SetUtf8(u"abc", 2), kStatusOk);
    EXPECT_EQ(Of(text), "ab");
    ASSERT_EQ(text.SetUtf8(nullptr, -1), kStatusOk);
    EXPECT_EQ(text.Text(), nullptr);
    FailingAllocations fail;
    EXPECT_EQ(text.SetUtf8(u"abc", -1), kStatusOutOfMemory);
}

TEST(ByteText, TakesTheBufferOfAByteString) {
    ByteString string;
    ASSERT_EQ(string.SetText("owned"), kStatusOk);
    ByteText text;
    // The buffer changes hands: the source is left with null text and size 0, so one owner
    // remains.
    text.TakeBuffer(string);
    EXPECT_EQ(Of(text), "owned");
    EXPECT_EQ(string.Text(), nullptr);
    EXPECT_EQ(string.Size(), 0);
}

TEST(ByteString, GrowsToLengthPlusOne) {
    ByteString string;
    ASSERT_EQ(string.SetText("abcde"), kStatusOk);
    // Size counts the terminator: 5 characters plus 1.
    EXPECT_EQ(string.Size(), 6);
    const char* block = string.Text();
    ASSERT_EQ(string.SetText("xy"), kStatusOk);
    // Shorter text fits the 6 bytes already there, so the block is kept.
    EXPECT_EQ(string.Text(), block);
    ASSERT_EQ(string.AppendText("123456", 3), kStatusOk);
    EXPECT_EQ(Of(string), "xy123");
    // The source is the very buffer that has to grow from 6 to 11 bytes, so its text must survive
    // the move.
    ASSERT_EQ(string.Append(string), kStatusOk);
    EXPECT_EQ(Of(string), "xy123xy123");
    EXPECT_EQ(string.Size(), 11);
    ASSERT_EQ(string.SetText(string.At(5), 2), kStatusOk);
    EXPECT_EQ(Of(string), "xy");
    ASSERT_EQ(string.SetText(nullptr), kStatusOk);
    EXPECT_EQ(string.Size(), 0);
}

TEST(ByteString, FailuresKeepTheOldContent) {
    ByteString string;
    ASSERT_EQ(string.SetText("keep"), kStatusOk);
    FailingAllocations fail;
    EXPECT_EQ(string.SetText("much longer"), kStatusOutOfMemory);
    // "keep" fills its 5 bytes exactly, so even one more character needs an allocation.
    EXPECT_EQ(string.AppendText("!"), kStatusOutOfMemory);
    EXPECT_EQ(string.SetNarrowed(u"much longer"), kStatusOutOfMemory);
    EXPECT_EQ(string.Reserve(64), nullptr);
    EXPECT_THROW(string.ReserveOrThrow(64), int);
    EXPECT_THROW(string.AppendOrThrow(string), int);
    EXPECT_EQ(Of(string), "keep");
}

TEST(ByteString, NarrowsConcatenatesAndWipes) {
    ByteString string;
    // Narrowing keeps the low byte of each unit: 0x0142 becomes 0x42, which is 'B'.
    ASSERT_EQ(string.SetNarrowed(u"a\u0142b", -1), kStatusOk);
    EXPECT_EQ(Of(string), "aBb");
    ByteString a;
    ByteString b;
    ByteString none;
    ASSERT_EQ(a.SetText("A"), kStatusOk);
    ASSERT_EQ(b.SetText("b"), kStatusOk);
    // The target is also the third source, so its old text must be read before it is replaced.
    // Null sources add nothing: "A", "aBb" and "b" give "AaBbb".
    ASSERT_EQ(string.SetConcat4(a, none, string, b), kStatusOk);
    EXPECT_EQ(Of(string), "AaBbb");
    ASSERT_EQ(string.SetConcat8(a, b, a, b, none, a, b, none), kStatusOk);
    EXPECT_EQ(Of(string), "AbAbAb");
    // Joining only null strings gives empty text, not null.
    ASSERT_EQ(string.SetConcat4(none, none, none, none), kStatusOk);
    EXPECT_EQ(Of(string), "");
    ASSERT_EQ(string.SetText("password"), kStatusOk);
    const char* block = string.Text();
    string.Wipe();
    EXPECT_EQ(string.Size(), 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(block[i], 0);
    char* reserved = string.Reserve(4);
    ASSERT_NE(reserved, nullptr);
    EXPECT_EQ(string.Size(), 4);
}

}  // namespace
}  // namespace velka
