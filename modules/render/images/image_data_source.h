#pragma once

#include <cstdint>

namespace velka {

// How a shared image reads the stored data of its resource (the inline-image
// record of a URL implements it). Reading goes through a reader that keeps
// its place: GetData answers the first contiguous chunk of what is not yet
// consumed, Consume moves past bytes, ReleaseData ends the reading so that
// the next GetData starts again at the first stored byte.
class ImageDataSource {
public:
    virtual ~ImageDataSource() = default;
    // 0 with the chunk, its length and whether more stored data follows it;
    // -2 when memory ran out; -1 when there is nothing to read.
    [[nodiscard]] virtual int GetData(const std::uint8_t*& chunk, int& length, int& more_follows) = 0;
    // A content-type code guessed by the source from the data, or -1.
    virtual int SniffType(const std::uint8_t* data, int length) = 0;
    // Makes the following stored data part of the current chunk: 0, -2 when
    // memory ran out, -1 without a reader.
    [[nodiscard]] virtual int JoinMoreData() = 0;
    // Drops bytes from the front of the unread data.
    virtual void Consume(int bytes) = 0;
    // The resource's content-type code.
    virtual int GetContentType() = 0;
    virtual void SetContentType(int code) = 0;
    virtual void ReleaseData() = 0;
    // Whether all data of the resource has arrived.
    virtual bool IsComplete() = 0;
};

}  // namespace velka
