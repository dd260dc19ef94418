/*
 * Checks a growable UTF-16 buffer: how its capacity grows, how it finds the end of its text and
 * what it keeps when memory runs out. Appending first determines the current length, then makes
 * room, then writes. Two settings change those steps: doubling affects growth, and length tracking
 * replaces the search for the terminator with a stored count.
 */
#include "core/text/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/status.h"
#include "failing_allocations.h"

namespace velka {
namespace {

using testing::FailingAllocations;

// Keeps a buffer without storage apart from one holding an empty text, which gives u"".
std::u16string Of(const TextBuffer& buffer) {
    return buffer.Storage() ? std::u16string(buffer.Storage()) : std::u16string(u"<none>");
}

TEST(TextBuffer, FirstCharacterAllocatesSixteenUnits) {
    TextBuffer buffer;
    EXPECT_EQ(buffer.Length(), 0u);
    ASSERT_EQ(buffer.AppendChar(u'x'), kStatusOk);
    EXPECT_EQ(buffer.Capacity(), 16u);
    EXPECT_EQ(Of(buffer), u"x");
}

TEST(TextBuffer, DoublingGrowsToTheLargerOfNeedAndTwice) {
    TextBuffer buffer;
    buffer.SetDoubling(true);
    ASSERT_EQ(buffer.Reserve(16), kStatusOk);
    // Capacity is rounded up to a multiple of 16, so 17 characters give 32 with or without
    // doubling.
    ASSERT_EQ(buffer.Append(std::u16string(17, u'a').c_str()), kStatusOk);
    EXPECT_EQ(buffer.Capacity(), 32u);

    TextBuffer second;
    ASSERT_EQ(second.Append(std::u16string(10, u'b').c_str()), kStatusOk);
    EXPECT_EQ(second.Capacity(), 16u);
    second.SetDoubling(true);
    // Fifty characters need more than twice 16, so the need wins over doubling and is rounded up
    // to 64.
    ASSERT_EQ(second.Append(std::u16string(40, u'c').c_str()), kStatusOk);
    EXPECT_EQ(second.Capacity(), 64u);
    EXPECT_EQ(second.Length(), 50u);

    TextBuffer plain;
    ASSERT_EQ(plain.Reserve(16), kStatusOk);
    ASSERT_EQ(plain.Append(std::u16string(17, u'a').c_str()), kStatusOk);
    EXPECT_EQ(plain.Capacity(), 32u);
    // 37 characters round up to 48; with doubling the capacity would have gone from 32 to 64.
    ASSERT_EQ(plain.Append(std::u16string(20, u'a').c_str()), kStatusOk);
    EXPECT_EQ(plain.Capacity(), 48u);
}

TEST(TextBuffer, LengthFollowsTheStorageUnlessTracked) {
    TextBuffer buffer;
    ASSERT_EQ(buffer.Append(u"abcdef"), kStatusOk);
    buffer.Storage()[3] = 0;  // text written directly into the storage
    ASSERT_EQ(buffer.Append(u"X"), kStatusOk);
    EXPECT_EQ(Of(buffer), u"abcX");

    TextBuffer tracked;
    // The setter answers the previous setting, hence false and then true.
    EXPECT_FALSE(tracked.SetTrackLength(true));
    EXPECT_TRUE(tracked.SetTrackLength(true));
    ASSERT_EQ(tracked.Append(u"abcdef"), kStatusOk);
    // A zero in the middle does not shorten a tracked text: the length stays 6 and X goes to index
    // 6, out of sight of a reader that stops at the first zero.
    tracked.Storage()[3] = 0;
    EXPECT_EQ(tracked.Length(), 6u);
    ASSERT_EQ(tracked.Append(u"X"), kStatusOk);
    EXPECT_EQ(tracked.Storage()[6], u'X');
    EXPECT_EQ(tracked.Length(), 7u);
}

TEST(TextBuffer, AppendsStopAtTheCountOrTheTerminator) {
    TextBuffer buffer;
    // The count is an upper limit: 3 stops at the end of "ab", 2 cuts "cdef" to "cd", and -1 means
    // up to the terminator. Latin-1 byte E9 becomes U+00E9, and a null text appends nothing.
    ASSERT_EQ(buffer.Append(u"ab", 3), kStatusOk);
    ASSERT_EQ(buffer.Append(u"cdef", 2), kStatusOk);
    ASSERT_EQ(buffer.AppendLatin1("gh\xE9", -1), kStatusOk);
    ASSERT_EQ(buffer.AppendUnsigned(4294967295u), kStatusOk);
    ASSERT_EQ(buffer.Append(nullptr), kStatusOk);
    EXPECT_EQ(Of(buffer), u"abcdgh\u00E94294967295");
}

TEST(TextBuffer, ClearKeepsStorageAndTurnsFlagsOff) {
    TextBuffer buffer;
    buffer.SetDoubling(true);
    buffer.SetTrackLength(true);
    // A bit outside the two settings, or-ed in so that both stay on. Clear must drop the settings
    // but leave this bit.
    buffer.SetFlags(buffer.Flags() | 0x100);
    ASSERT_EQ(buffer.Append(u"some text"), kStatusOk);
    const char16_t* storage = buffer.Storage();
    buffer.Clear();
    EXPECT_EQ(buffer.Storage(), storage);
    EXPECT_EQ(buffer.Length(), 0u);
    EXPECT_EQ(buffer.Flags(), 0x100u);
    EXPECT_EQ(Of(buffer), u"");
    buffer.FreeStorage();
    EXPECT_EQ(buffer.Storage(), nullptr);
    EXPECT_EQ(buffer.Capacity(), 0u);
}

TEST(TextBuffer, OutOfMemoryLeavesTheBufferAsItWas) {
    TextBuffer buffer;
    ASSERT_EQ(buffer.Append(u"kept"), kStatusOk);
    // Allocations fail from here to the end of the test, so both the status-returning and the
    // throwing calls are tried against the same four characters.
    FailingAllocations fail;
    EXPECT_EQ(buffer.Append(std::u16string(40, u'x').c_str()), kStatusOutOfMemory);
    EXPECT_EQ(buffer.Reserve(100), kStatusOutOfMemory);
    EXPECT_THROW(buffer.ReserveOrThrow(100), int);
    EXPECT_THROW(buffer.AppendOrThrow(std::u16string(40, u'x').c_str()), int);
    EXPECT_THROW(buffer.AppendLatin1OrThrow(std::string(40, 'x').c_str()), int);
    EXPECT_EQ(Of(buffer), u"kept");
    EXPECT_EQ(buffer.Capacity(), 16u);
    EXPECT_EQ(buffer.AppendChar(u'!'), kStatusOk);  // fits without growing
}

}  // namespace
}  // namespace velka
