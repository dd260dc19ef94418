#pragma once

#include <cstdint>

#include "encodings/converters/utf16_units.h"

namespace velka {

// The source of one encoder call: whole UTF-16 units.
struct UnitInput {
    UnitInput(const void* source, int source_size)
        : bytes(static_cast<const std::uint8_t*>(source)), count(source_size > 0 ? source_size / 2 : 0) {}

    bool More() const { return at < count; }
    char16_t Peek() const { return LoadUnit(bytes + 2 * at); }
    // The source bytes consumed so far.
    int BytesRead() const { return at * 2; }

    const std::uint8_t* bytes;
    int count;
    int at = 0;
};

// The destination of one encoder call: bytes up to its room.
class EncoderOutput {
public:
    EncoderOutput(void* destination, int destination_size)
        : out_(static_cast<std::uint8_t*>(destination)), room_(destination_size > 0 ? destination_size : 0) {}

    bool Fits(int bytes) const { return count_ + bytes <= room_; }
    int RoomLeft() const { return room_ - count_; }
    void Put(std::uint8_t byte) { out_[count_++] = byte; }
    void Put(std::uint8_t first, std::uint8_t second) {
        Put(first);
        Put(second);
    }
    template <std::size_t N>
    void Put(const char (&text)[N]) {
        for (std::size_t at = 0; at + 1 < N; ++at) Put(static_cast<std::uint8_t>(text[at]));
    }
    std::uint8_t* GetPosition() { return out_ + count_; }
    void Advance(int bytes) { count_ += bytes; }
    int BytesWritten() const { return count_; }

private:
    std::uint8_t* out_;
    int room_;
    int count_ = 0;
};

}  // namespace velka
