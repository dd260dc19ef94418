#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "core/heap_object.h"

namespace velka {

// A block queued for sending by the record layer: bytes of one content type
// (owned; wiped and freed with the block) and how many of them are taken.
class SslDataBlock : public ListLink, public HeapObject {
public:
    // Takes ownership of bytes (from the program's allocation function).
    SslDataBlock(int content_type, unsigned char* bytes, std::uint32_t length)
        : content_type_(content_type), bytes_(bytes), length_(length) {}
    ~SslDataBlock() override;

    [[nodiscard]] int ContentType() const { return content_type_; }
    [[nodiscard]] const unsigned char* Unread() const { return bytes_ + taken_; }
    [[nodiscard]] std::uint32_t Left() const { return length_ - taken_; }
    void Take(std::uint32_t count) { taken_ += count < Left() ? count : Left(); }

private:
    int content_type_;
    unsigned char* bytes_;
    std::uint32_t length_;
    std::uint32_t taken_ = 0;
};

}  // namespace velka
