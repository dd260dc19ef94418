#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace velka {

// The text a script wrote into its document and the parser has not read
// yet, in chunks of 8100 characters (one kept for the terminator), so that
// large writes need no reallocation. The first chunk is kept as full as
// the text allows, so the parser sees as much contiguous text as there is.
// Chunks count their memory with the memory manager while they live.
class DocumentWriteBuffer {
public:
    static constexpr int kChunkCapacity = 8100;

    DocumentWriteBuffer() = default;
    ~DocumentWriteBuffer();
    DocumentWriteBuffer(const DocumentWriteBuffer&) = delete;
    DocumentWriteBuffer& operator=(const DocumentWriteBuffer&) = delete;

    // Fills the last chunk, then new ones. 0, or -2 when a chunk cannot be
    // made (what was stored so far stays).
    [[nodiscard]] int Append(const char16_t* text, int count);
    // The first chunk's text (terminated) and length; null and 0 when empty.
    const char16_t* Peek(int& length) const;
    bool HasText() const { return !chunks_.empty() && chunks_.front()->length > 0; }
    int TotalLength() const;
    bool HasSeveralChunks() const { return chunks_.size() > 1; }
    int ChunkCount() const { return static_cast<int>(chunks_.size()); }
    // Removes count characters from the front and refills the first chunk
    // from those after it.
    void Consume(int count);
    // All text in one chunk, with room for as much again; -2 when out of
    // memory (nothing changes).
    [[nodiscard]] int Flatten();
    // Appends the other buffer's text and empties it; -2 when out of memory.
    [[nodiscard]] int MoveFrom(DocumentWriteBuffer& other);

private:
    struct Chunk {
        explicit Chunk(int capacity_units);
        ~Chunk();
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;
        int Free() const { return capacity - 1 - length; }

        std::unique_ptr<char16_t[]> text;
        int length = 0;
        int capacity;
    };
    // A chunk of the capacity, null when out of memory.
    static std::unique_ptr<Chunk> MakeChunk(int capacity);
    void Refill();

    std::vector<std::unique_ptr<Chunk>> chunks_;
};

}  // namespace velka
