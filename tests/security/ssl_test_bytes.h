#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "security/objects/ssl_loadable_record.h"

namespace velka::testing {

using Bytes = std::vector<unsigned char>;

// The record's encoding.
inline Bytes Encode(const SslLoadableRecord& record) {
    Bytes out(record.GetLength());
    unsigned char* end = record.WriteTo(out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

// Feeds the bytes in pieces of the given sizes (the last size repeats);
// answers the number of bytes the record consumed.
inline std::size_t FeedInPieces(SslLoadableRecord& record, const Bytes& bytes, const std::vector<std::size_t>& sizes) {
    std::size_t offset = 0;
    std::size_t piece = 0;
    std::size_t consumed = 0;
    while (offset < bytes.size()) {
        const std::size_t size = std::min(sizes[std::min(piece, sizes.size() - 1)], bytes.size() - offset);
        auto remaining = static_cast<std::uint32_t>(size);
        const unsigned char* start = bytes.data() + offset;
        const unsigned char* end = record.ReadFrom(start, remaining);
        consumed += static_cast<std::size_t>(end - start);
        if (remaining != 0) break;
        offset += size;
        ++piece;
    }
    return consumed;
}

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace velka::testing
