// The buffer of text that scripts write: chunks of 8100 characters, the
// first one kept full as text is consumed, flattening and moving.

#include "dom/tracker/document_write_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace velka {
namespace {

std::u16string Letters(int count, int offset = 0) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(u'a' + (i + offset) % 26));
    return text;
}

std::u16string FirstChunk(const DocumentWriteBuffer& buffer) {
    int length = 0;
    const char16_t* text = buffer.Peek(length);
    return text ? std::u16string(text, static_cast<std::size_t>(length)) : std::u16string();
}

TEST(DocumentWriteBufferTest, TwentyThousandCharactersTakeThreeChunks) {
    DocumentWriteBuffer buffer;
    const std::u16string text = Letters(20000);
    ASSERT_EQ(buffer.Append(text.data(), static_cast<int>(text.size())), 0);
    EXPECT_EQ(buffer.ChunkCount(), 3);
    EXPECT_EQ(buffer.TotalLength(), 20000);
    EXPECT_EQ(FirstChunk(buffer), text.substr(0, 8099));
    // A second write fills the last chunk first.
    ASSERT_EQ(buffer.Append(u"xyz", 3), 0);
    EXPECT_EQ(buffer.ChunkCount(), 3);
    EXPECT_TRUE(buffer.HasSeveralChunks());
}

TEST(DocumentWriteBufferTest, ConsumptionKeepsTheFirstChunkFull) {
    struct Case {
        int written;
        int consumed;
        int chunks_after;
        int first_length_after;
    };
    const Case cases[] = {
        {100, 0, 1, 100},                               // nothing consumed
        {100, 40, 1, 60},                               // inside the only chunk
        {100, 100, 0, 0},                               // all of it: the chunk goes
        {20000, 8099, 2, 8099},                         // exactly the first chunk: the second is first now
        {20000, 100, 3, 8099},                          // refilled from the second chunk
        {20000, 8199, 2, 8099},                         // past the first chunk, then refilled
        {20000, 16198, 1, 3802},                        // two whole chunks
        {20000, 19999, 1, 1},                           // all but one
        {20000, 20000, 0, 0},    {8200, 150, 1, 8050},  // the second chunk moves over whole and goes
    };
    for (const Case& c : cases) {
        DocumentWriteBuffer buffer;
        const std::u16string text = Letters(c.written);
        ASSERT_EQ(buffer.Append(text.data(), c.written), 0);
        buffer.Consume(c.consumed);
        EXPECT_EQ(buffer.ChunkCount(), c.chunks_after) << c.written << " less " << c.consumed;
        EXPECT_EQ(FirstChunk(buffer), text.substr(static_cast<std::size_t>(c.consumed),
                                                  static_cast<std::size_t>(c.first_length_after)))
            << c.written << " less " << c.consumed;
        EXPECT_EQ(buffer.TotalLength(), c.written - c.consumed);
        EXPECT_EQ(buffer.HasText(), c.written > c.consumed);
    }
}

TEST(DocumentWriteBufferTest, FlattenAndMoveKeepTheTextInOrder) {
    DocumentWriteBuffer first;
    DocumentWriteBuffer second;
    const std::u16string text = Letters(17000);
    ASSERT_EQ(first.Append(text.data(), 10000), 0);
    ASSERT_EQ(second.Append(text.data() + 10000, 7000), 0);
    ASSERT_EQ(first.MoveFrom(second), 0);
    EXPECT_FALSE(second.HasText());
    EXPECT_EQ(first.TotalLength(), 17000);
    ASSERT_EQ(first.Flatten(), 0);
    EXPECT_EQ(first.ChunkCount(), 1);
    EXPECT_EQ(FirstChunk(first), text);
    // Consuming from a flattened buffer, then writing on.
    first.Consume(16990);
    ASSERT_EQ(first.Append(u"!", 1), 0);
    EXPECT_EQ(first.TotalLength(), 11);
    int length = 0;
    EXPECT_EQ(std::u16string(first.Peek(length)), text.substr(16990) + u"!");
}

TEST(DocumentWriteBufferTest, AnEmptyBufferHasNoText) {
    DocumentWriteBuffer buffer;
    int length = -1;
    EXPECT_EQ(buffer.Peek(length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(buffer.HasText());
    buffer.Consume(5);
    EXPECT_EQ(buffer.Flatten(), 0);
    EXPECT_EQ(buffer.TotalLength(), 0);
}

}  // namespace
}  // namespace velka
