#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/images/image_data_source.h"

namespace velka {

// Image data held in memory in the blocks it arrived in, read the way the
// inline-image record reads a URL's store: the reader answers the first
// block not yet consumed, joins the following blocks on request and starts
// again at the first byte once released. Tools and tests feed images with
// it as a page's data arrives.
class ArrivedDataSource : public ImageDataSource {
public:
    // -1: the content type is not known.
    explicit ArrivedDataSource(int content_type = -1) : content_type_(content_type) {}

    // A block arrives; false when memory ran out.
    bool Arrive(const std::uint8_t* data, std::size_t length);
    // The data in blocks of at most `block` bytes.
    bool ArriveInBlocks(const std::uint8_t* data, std::size_t length, std::size_t block);
    // Everything has arrived.
    void Finish() { complete_ = true; }

    [[nodiscard]] int GetData(const std::uint8_t*& chunk, int& length, int& more_follows) override;
    int SniffType(const std::uint8_t* data, int length) override;
    [[nodiscard]] int JoinMoreData() override;
    void Consume(int bytes) override { offset_ += static_cast<std::size_t>(bytes); }
    int GetContentType() override { return content_type_; }
    void SetContentType(int code) override { content_type_ = code; }
    void ReleaseData() override { reading_ = false; }
    bool IsComplete() override { return complete_; }

private:
    // The end of the block that holds the byte at `at`.
    std::size_t BlockEndAfter(std::size_t at) const;

    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> block_ends_;
    bool complete_ = false;
    bool reading_ = false;
    std::size_t offset_ = 0;
    std::size_t chunk_end_ = 0;
    int content_type_;
};

}  // namespace velka
