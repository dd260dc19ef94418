#pragma once

#include "url/loading/content_decoding.h"

namespace velka {

// The decoders of a Content-Encoding value for a content reader: deflate
// and gzip each append a decoder to the reader's chain in the order the
// value names them (so the last coding applied is undone first); identity
// and codings without a decoder are passed over.
class ContentDecoderFactory : public ContentDecoding {
public:
    // 0; -1 without a value, -2 when memory runs out (reported).
    [[nodiscard]] int AddContentDecoders(ContentReader* reader, const char* codings) override;
};

}  // namespace velka
