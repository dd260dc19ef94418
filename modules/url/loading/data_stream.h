#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "url/records/url_allocated.h"

namespace velka {

class ContentReader;

// One stream of a content reader's decoding chain: the content-coding
// decoders of the network side and the charset decoder of the URL layer.
// The first stream of the chain is read first; each stream reads its input
// from the next one, and the last from the reader's raw inner reader.
class DataStream : public ListLink, public UrlAllocated {
public:
    // Reads at most length bytes into the destination: answers the bytes
    // written; read_raw is set when the bytes came straight from the raw
    // reader, more when more output will follow.
    virtual std::uint32_t Read(void* destination, std::uint32_t length, ContentReader* reader, bool& read_raw,
                               bool& more) = 0;

    // The charset the stream converts from, and the one its detection
    // decided; null for streams that convert no charset.
    virtual const char* GetDecoderCharset() const { return nullptr; }
    virtual const char* GetDetectedCharset() const { return nullptr; }
    // Ends the stream's charset detection.
    virtual void StopDetection() {}

    // The input of this stream: the next stream's output, or the raw
    // reader's bytes (consumed from it) for the last stream of the chain.
    std::uint32_t ReadSource(void* destination, std::uint32_t length, ContentReader* reader, bool& read_raw,
                             bool& more);

    // The stream towards the source, null for the last one.
    DataStream* NextStream() const { return static_cast<DataStream*>(Next()); }
    bool IsEnded() const { return ended_; }
    // Whether this stream or any stream towards the source failed.
    bool IsFailed() const;

protected:
    void SetEnded() { ended_ = true; }
    void SetFailed() { failed_ = true; }

private:
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace velka
