#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "security/objects/ssl_byte_vector.h"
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

inline Bytes Of(const SslByteVector& vector) { return Bytes(vector.Data(), vector.Data() + vector.Length()); }

// The text's bytes as a secret (a password, a key's material).
inline SslSecretVector32 SecretOf(const std::string& text) {
    SslSecretVector32 vector;
    vector.Assign(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    return vector;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The bytes behind their length in two bytes, most significant first.
inline Bytes Vector16(const Bytes& bytes) {
    return Concat({{static_cast<unsigned char>(bytes.size() >> 8), static_cast<unsigned char>(bytes.size())}, bytes});
}

}  // namespace velka::testing
