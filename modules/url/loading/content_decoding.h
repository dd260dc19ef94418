#pragma once

namespace velka {

class ContentReader;

// The content-coding decoders (gzip, deflate and the like) belong to the
// network side, which lies above the URL layer: it registers this factory,
// and readers that must undo a content coding get their decoding streams
// from it.
class ContentDecoding {
public:
    virtual ~ContentDecoding() = default;
    // Appends the decoders for the coding names of a Content-Encoding text
    // to the reader's chain; 0, or a negative status (-2 out of memory, -1
    // a coding without decoder).
    [[nodiscard]] virtual int AddContentDecoders(ContentReader* reader, const char* codings) = 0;
};

// The registered factory; null until the network side registers one, and
// then content that needs decoding cannot be read decoded.
inline ContentDecoding* GlobalContentDecoding = nullptr;

}  // namespace velka
