#pragma once

#include <cstdint>

namespace velka {

// Assembles long UTF-16 texts piece by piece. The capacity is always a
// multiple of 16 units and, with doubling on, at least doubles on each
// growth; with length tracking on, the length is kept in a field instead of
// being counted on every append. The storage, while there is one, is always
// terminated. Flag bits above the two defined ones are free for the owner.
class TextBuffer {
public:
    static constexpr std::uint32_t kDoubling = 1u << 0;
    static constexpr std::uint32_t kTrackLength = 1u << 1;

    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer();

    char16_t* Storage() { return storage_; }
    const char16_t* Storage() const { return storage_; }
    std::uint32_t Capacity() const { return capacity_; }
    std::uint32_t Flags() const { return flags_; }
    void SetFlags(std::uint32_t flags) { flags_ = flags; }

    // Set their bit and answer its former value.
    bool SetDoubling(bool on);
    bool SetTrackLength(bool on);

    // 0 without storage; with tracking the length field, otherwise the units
    // up to the first 0.
    std::uint32_t Length() const;

    // Storage of at least n units; -2 leaves the buffer as it was.
    [[nodiscard]] int Expand(std::uint32_t n);
    [[nodiscard]] int Reserve(std::uint32_t n);
    void ReserveOrThrow(std::uint32_t n);

    [[nodiscard]] int AppendChar(char16_t unit);
    // At most n units of the text, stopping early at a 0 unit (n = -1: all).
    [[nodiscard]] int Append(const char16_t* text, int n = -1);
    void AppendOrThrow(const char16_t* text, int n = -1);
    // At most n bytes, stopping early at a 0 byte, each byte taken as the
    // unit of the same value.
    [[nodiscard]] int AppendLatin1(const char* bytes, int n = -1);
    void AppendLatin1OrThrow(const char* bytes, int n = -1);
    [[nodiscard]] int AppendUnsigned(std::uint32_t number);

    // Empties the text, keeping the storage; both flags off.
    void Clear();
    // Frees the storage; length and capacity 0, both flags off.
    void FreeStorage();

private:
    bool SetFlag(std::uint32_t flag, bool on);
    template <typename Char>
    [[nodiscard]] int AppendUnits(const Char* text, int n);

    std::uint32_t length_ = 0;
    std::uint32_t capacity_ = 0;
    char16_t* storage_ = nullptr;
    std::uint32_t flags_ = 0;
};

}  // namespace velka
