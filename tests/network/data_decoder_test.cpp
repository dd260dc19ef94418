#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/list_head.h"
#include "network/http/data_decoder.h"
#include "tests/netbase/text_connection.h"

namespace {

using namespace velka;

// The text compressed by zlib; window_bits chooses the framing (31: gzip,
// 15: a zlib header).
std::string Compress(const std::string& text, int window_bits) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string coded(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(coded.data());
    stream.avail_out = static_cast<uInt>(coded.size());
    const int status = deflate(&stream, Z_FINISH);
    coded.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END ? coded : std::string();
}

// Everything zlib itself makes of a gzip stream, cut short or not.
std::string GunzipPrefix(const std::string& coded) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return {};
    std::string plain(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(coded.data()));
    stream.avail_in = static_cast<uInt>(coded.size());
    stream.next_out = reinterpret_cast<Bytef*>(plain.data());
    stream.avail_out = static_cast<uInt>(plain.size());
    (void)inflate(&stream, Z_SYNC_FLUSH);
    plain.resize(stream.total_out);
    inflateEnd(&stream);
    return plain;
}

struct ChainResult {
    std::string output;
    bool ended = false;
    bool failed = false;
};

// Reads the body through a gzip decoder over a deflate decoder over the
// source, room bytes a call, until the chain ends or stops giving.
ChainResult ReadGzipOverDeflate(const std::string& body, std::uint32_t room) {
    ListHead chain;
    for (ContentCoding coding : {ContentCoding::kGzip, ContentCoding::kDeflate}) {
        DataDecoder* decoder = nullptr;
        if (DataDecoder::Create(coding, decoder) < 0) return {};
        decoder->AppendTo(&chain);
    }
    auto* first = static_cast<DataDecoder*>(chain.First());
    velka::test::TextConnection source(body);
    ChainResult result;
    std::vector<char> buffer(room);
    for (int idle = 0; idle < 4 && !first->IsEnded();) {
        bool source_read = false;
        const std::uint32_t count =
            first->ReadFromLayer(buffer.data(), room, source.IsClosed() ? nullptr : &source, source_read);
        result.output.append(buffer.data(), count);
        idle = count ? 0 : idle + 1;
    }
    result.ended = first->IsEnded();
    result.failed = first->IsFailed();
    chain.DeleteAll();
    return result;
}

// A gzip body cut inside its compressed data ends with what zlib makes of
// it, however little room each read gives: when the last input is used the
// inflater may still hold output, and that output is not lost. The cuts
// cover the ends of the last few codes, one of which leaves a match pending.
TEST(DataDecoderTest, AGzipBodyCutInItsDataGivesEverythingDecodableInAnyRoom) {
    std::string text;
    for (int i = 0; text.size() < 20000; ++i) text += "row " + std::to_string(i % 97) + " of a repeating table\n";
    const std::string gzip = Compress(text, 16 + MAX_WBITS);
    constexpr std::size_t kTrailerBytes = 8;
    ASSERT_GT(gzip.size(), 100u);
    for (std::size_t cut = kTrailerBytes + 1; cut <= kTrailerBytes + 40; ++cut) {
        const std::string cut_gzip = gzip.substr(0, gzip.size() - cut);
        const std::string expected = GunzipPrefix(cut_gzip);
        ASSERT_GT(expected.size(), text.size() / 2) << cut;
        const std::string body = Compress(cut_gzip, MAX_WBITS);
        for (std::uint32_t room : {1u, 7u, 65536u}) {
            const ChainResult result = ReadGzipOverDeflate(body, room);
            EXPECT_TRUE(result.ended) << "cut " << cut << " room " << room;
            EXPECT_FALSE(result.failed) << "cut " << cut << " room " << room;
            EXPECT_EQ(result.output.size(), expected.size()) << "cut " << cut << " room " << room;
            EXPECT_TRUE(result.output == expected) << "cut " << cut << " room " << room;
        }
    }
}

}  // namespace
