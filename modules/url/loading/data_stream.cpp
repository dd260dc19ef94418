/*
 * Connects the streams of a decoding chain: a stream's input comes from the next stream or, at the
 * end of the chain, from the raw inner reader.
 */
#include "url/loading/data_stream.h"

#include <cstring>

#include "url/loading/content_reader.h"

namespace velka {

std::uint32_t DataStream::ReadSource(void* destination, std::uint32_t length, ContentReader* reader,
                                     bool& read_raw, bool& more) {
    if (DataStream* next = NextStream()) return next->Read(destination, length, reader, read_raw, more);
    more = false;
    ContentReader* raw = reader->InnerReader();
    if (!raw) return 0;
    read_raw = true;
    raw->RetrieveData(more);
    std::uint32_t taken = raw->BufferedCount() < length ? raw->BufferedCount() : length;
    std::memcpy(destination, raw->Buffer(), taken);
    raw->ConsumeData(taken);
    // Bytes that did not fit into length remain buffered, so more must be true even if the store
    // has ended.
    if (raw->BufferedCount()) more = true;
    return taken;
}

bool DataStream::IsFailed() const {
    for (const DataStream* stream = this; stream; stream = stream->NextStream())
        if (stream->failed_) return true;
    return false;
}

}  // namespace velka
