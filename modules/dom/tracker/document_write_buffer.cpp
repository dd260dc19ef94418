/*
 * Keeps the characters a script has written until the parser takes them, as a queue of terminated
 * chunks. Append adds at the back, Peek shows the front chunk, and Consume drops what was read and
 * lets Refill pull later text forward. Flatten joins everything when one contiguous run is needed.
 * Chunks are held by pointer, so their text stays in place while the vector grows or shrinks.
 */
#include "dom/tracker/document_write_buffer.h"

#include <algorithm>
#include <new>

#include "core/memory/memory_manager.h"
#include "core/status.h"

namespace velka {

namespace {

std::uint32_t ChunkBytes(int capacity) {
    return static_cast<std::uint32_t>(capacity) * sizeof(char16_t) + 64;
}

}  // namespace

DocumentWriteBuffer::Chunk::Chunk(int capacity_units) : capacity(capacity_units) {
    // The constructor adds and the destructor subtracts the same figure, because the capacity does
    // not change afterwards. When MakeChunk gets no memory for the text, deleting the half-made
    // chunk also takes its count back.
    if (GlobalMemoryManager) GlobalMemoryManager->AddUsed(ChunkBytes(capacity), false);
}

DocumentWriteBuffer::Chunk::~Chunk() {
    if (GlobalMemoryManager) GlobalMemoryManager->SubtractUsed(ChunkBytes(capacity));
}

DocumentWriteBuffer::~DocumentWriteBuffer() = default;

std::unique_ptr<DocumentWriteBuffer::Chunk> DocumentWriteBuffer::MakeChunk(int capacity) {
    std::unique_ptr<Chunk> chunk(new (std::nothrow) Chunk(capacity));
    if (!chunk) return nullptr;
    chunk->text.reset(new (std::nothrow) char16_t[static_cast<std::size_t>(capacity)]);
    if (!chunk->text) return nullptr;
    chunk->text[0] = 0;
    return chunk;
}

// A count of zero or less stores nothing. 10000 characters put into an empty buffer become 8099 in
// the first chunk, whose last unit is the terminator's, and 1901 in a second.
int DocumentWriteBuffer::Append(const char16_t* text, int count) {
    while (count > 0) {
        if (chunks_.empty() || chunks_.back()->Free() == 0) {
            std::unique_ptr<Chunk> chunk = MakeChunk(kChunkCapacity);
            if (!chunk) return kStatusOutOfMemory;
            try {
                chunks_.push_back(std::move(chunk));
            } catch (const std::bad_alloc&) {
                return kStatusOutOfMemory;
            }
        }
        Chunk& last = *chunks_.back();
        const int part = std::min(count, last.Free());
        std::copy(text, text + part, last.text.get() + last.length);
        last.length += part;
        last.text[last.length] = 0;
        text += part;
        count -= part;
    }
    return kStatusOk;
}

// The pointer stays the buffer's own; Consume, Flatten or moving the text away can make it stale.
const char16_t* DocumentWriteBuffer::Peek(int& length) const {
    length = chunks_.empty() ? 0 : chunks_.front()->length;
    return chunks_.empty() ? nullptr : chunks_.front()->text.get();
}

int DocumentWriteBuffer::TotalLength() const {
    int total = 0;
    for (const auto& chunk : chunks_) total += chunk->length;
    return total;
}

void DocumentWriteBuffer::Consume(int count) {
    // Whole chunks go first, without copying.
    while (count > 0 && !chunks_.empty() && count >= chunks_.front()->length) {
        count -= chunks_.front()->length;
        chunks_.erase(chunks_.begin());
    }
    if (count <= 0 || chunks_.empty()) return;
    Chunk& first = *chunks_.front();
    // The ranges overlap, but the target lies before the source, so a forward copy works; the
    // extra unit moves the terminator. With chunks of 8099 and 1901, consuming 100 leaves 7999,
    // and Refill then takes 100 from the second, leaving 1801 there.
    std::copy(first.text.get() + count, first.text.get() + first.length + 1, first.text.get());
    first.length -= count;
    Refill();
}

void DocumentWriteBuffer::Refill() {
    Chunk& first = *chunks_.front();
    std::size_t next = 1;
    while (first.Free() > 0 && next < chunks_.size()) {
        Chunk& from = *chunks_[next];
        const int part = std::min(first.Free(), from.length);
        std::copy(from.text.get(), from.text.get() + part, first.text.get() + first.length);
        first.length += part;
        first.text[first.length] = 0;
        // After the erase, next already names the following chunk, so it must not be advanced.
        if (part == from.length) {
            // Empty now (or empty before): it goes.
            chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(next));
            continue;
        }
        std::copy(from.text.get() + part, from.text.get() + from.length + 1, from.text.get());
        from.length -= part;
        ++next;
    }
}

int DocumentWriteBuffer::Flatten() {
    if (chunks_.size() < 2) return kStatusOk;
    const int total = TotalLength();
    // Room to grow as much again: a writer that keeps writing into a token
    // the parser holds flattens again only when the room is used up, not
    // with every write.
    std::unique_ptr<Chunk> whole = MakeChunk(total + std::max(total, kChunkCapacity) + 1);
    if (!whole) return kStatusOutOfMemory;
    for (const auto& chunk : chunks_) {
        std::copy(chunk->text.get(), chunk->text.get() + chunk->length, whole->text.get() + whole->length);
        whole->length += chunk->length;
    }
    whole->text[whole->length] = 0;
    // The old chunks go only after the new one is complete, so a failure changes nothing. The
    // vector keeps its capacity through clear, so the push needs no memory.
    chunks_.clear();
    chunks_.push_back(std::move(whole));
    return kStatusOk;
}

int DocumentWriteBuffer::MoveFrom(DocumentWriteBuffer& other) {
    while (!other.chunks_.empty()) {
        const Chunk& first = *other.chunks_.front();
        // The text is copied into the free room of this buffer's last chunk first; a source chunk
        // is erased only after all of it was stored.
        if (Append(first.text.get(), first.length) < 0) return kStatusOutOfMemory;
        other.chunks_.erase(other.chunks_.begin());
    }
    return kStatusOk;
}

}  // namespace velka
