#pragma once

#include <zlib.h>

#include <cstdint>

#include "core/heap_object.h"
#include "network/http/content_coding.h"
#include "url/loading/data_stream.h"

namespace velka {

class ConnectionBase;

// One deflate or gzip decoder of a chain of read-through streams: the
// content codings a content reader undoes when stored content is read, and
// the transfer codings an HTTP request undoes while it reads its body. It
// pulls compressed bytes into an input buffer of the network buffer size and
// inflates them straight into the caller's buffer, whatever the ratio of the
// coding. A body labelled gzip without the gzip magic passes through
// unchanged; one labelled deflate that starts with the gzip magic is read as
// gzip; deflate comes with or without the zlib header; gzip members follow
// one another, each checked against its own CRC. Undecodable data (a broken
// header, a deflate error, a CRC mismatch) marks the stream failed after what
// was decoded; a finished or failed decoder keeps draining its source.
class DataDecoder : public DataStream {
public:
    // The capacity of the input buffer while no preferences are read, and
    // the least one.
    static constexpr std::uint32_t kDefaultCapacity = 6 * 1024;
    static constexpr std::uint32_t kMinimumCapacity = 1024;

    ~DataDecoder() override;
    DataDecoder(const DataDecoder&) = delete;
    DataDecoder& operator=(const DataDecoder&) = delete;

    // A decoder of the coding (deflate or gzip; any other coding gives a
    // decoder that is failed at once); -2 when memory runs out.
    [[nodiscard]] static int Create(ContentCoding coding, DataDecoder*& out);
    // The same with the input buffer's capacity given (at least the least
    // one).
    [[nodiscard]] static int Create(ContentCoding coding, std::uint32_t capacity, DataDecoder*& out);

    // Reading as the last streams of a content reader's chain.
    std::uint32_t Read(void* destination, std::uint32_t length, ContentReader* reader, bool& read_raw,
                       bool& more) override;
    // Reading with a protocol-chain object as the source: the next decoder of
    // the chain, or the source's own data for the last one (null: the source
    // has ended). source_read tells whether the source was read. The end of
    // a connection is not the end of the coding: a decoder fed by one ends
    // only with its compressed stream, or when it has no source any more.
    std::uint32_t ReadFromLayer(void* destination, std::uint32_t length, ConnectionBase* source, bool& source_read);

    bool IsInputEnded() const { return input_ended_; }
    ContentCoding Coding() const { return coding_; }

private:
    // Steps of the gzip member header.
    enum class GzipStep : std::uint8_t {
        kMagic,
        kMethod,
        kFlags,
        kFixedFields,
        kExtraLengthLow,
        kExtraLengthHigh,
        kExtraField,
        kName,
        kComment,
        kHeaderCrc,
        kDone,
    };

    template <typename T, typename Init>
    friend int CreateInitialised(T*& out, Init init);
    DataDecoder() = default;
    // 0, or -2 (the buffer or the inflate state could not be had).
    [[nodiscard]] int Init(ContentCoding coding, std::uint32_t capacity);

    // Decodes into the destination with pull as the input: pull (buffer,
    // room, ended out) -> bytes.
    template <typename Pull>
    std::uint32_t ReadDecoded(char* destination, std::uint32_t length, Pull pull);
    // Decodes what the input buffer holds; answers the bytes produced and
    // sets progress when input was used or output made.
    std::uint32_t Decode(char* destination, std::uint32_t length, bool& progress);
    std::uint32_t InflateHeld(char* destination, std::uint32_t length);
    // The start of a deflate body: a zlib header is used, anything else is
    // read as raw deflate data. False while fewer than two bytes are held.
    bool StartDeflate();
    // Reads the gzip member header from the held bytes; the bytes consumed.
    std::uint32_t ParseGzipHeader(const unsigned char* bytes, std::uint32_t count);
    // Reads the member trailer (CRC-32, then the size, which is not
    // compared); the bytes consumed. A complete trailer that does not match
    // fails the decoder; one that does readies it for the next member.
    std::uint32_t CheckGzipTrailer(const unsigned char* bytes, std::uint32_t count);
    void ResetGzip();
    // Replaces the inflate state by a fresh one for that window; false when
    // memory ran out (the decoder failed).
    bool RestartInflate(int window_bits);
    void Drop(std::uint32_t count);
    void Finish() { SetEnded(); }
    void Fail();
    bool Finished() const { return IsEnded(); }

    ContentCoding coding_ = ContentCoding::kUnknown;
    std::uint32_t capacity_ = kMinimumCapacity;
    unsigned char* input_ = nullptr;
    std::uint32_t fill_ = 0;
    z_stream inflate_{};
    bool inflate_ready_ = false;
    bool input_ended_ = false;
    bool first_data_ = true;
    GzipStep gzip_step_ = GzipStep::kMagic;
    std::uint8_t gzip_flags_ = 0;
    bool raw_ = false;
    bool reading_trailer_ = false;
    std::uint32_t counter_ = 0;
    std::uint32_t output_crc_ = 0;
    std::uint32_t trailer_crc_ = 0;
};

}  // namespace velka
