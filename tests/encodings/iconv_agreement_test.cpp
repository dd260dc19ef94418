// The Unicode converters agree with the C library's iconv on random mixed
// text, fed in random pieces into random room.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

#include "encodings/converters/charset_decoder.h"
#include "encodings/converters/charset_encoder.h"
#include "encodings/unicode/utf8_decoder.h"
#include "iconv_reference.h"

namespace velka {
namespace {

using test::Bytes;

std::vector<std::size_t> RandomSplits(std::mt19937& random, std::size_t size) {
    std::vector<std::size_t> splits;
    for (std::size_t at = 0; at < size; at += 1 + random() % 37) splits.push_back(at);
    return splits;
}

struct Agreement {
    const char* ours;
    const char* iconv;
    // Bytes of the byte-order mark our encoder writes first, or -1 when the
    // encoder for the name writes another byte order.
    int encoder_mark;
};

const Agreement kAgreements[] = {
    {"utf-8", "UTF-8", 0},     {"utf-16le", "UTF-16LE", 2},  {"utf-16be", "UTF-16BE", -1},
    {"utf-32", "UTF-32LE", 4}, {"utf-32be", "UTF-32BE", -1},
};

TEST(IconvAgreementTest, DecodersAgreeOnRandomText) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round) {
        const Bytes text = test::MixedText(random, 2000);
        for (const Agreement& a : kAgreements) {
            const Bytes encoded = test::IconvConvert("UTF-16LE", a.iconv, text);
            std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create(a.ours));
            const int room = 2 + 2 * static_cast<int>(random() % 40);
            EXPECT_EQ(test::ConvertInPieces(*decoder, encoded, RandomSplits(random, encoded.size()), room),
                      text)
                << a.ours;
            EXPECT_EQ(decoder->InvalidCount(), 0);
        }
    }
}

TEST(IconvAgreementTest, EncodersAgreeOnRandomText) {
    std::mt19937 random(77);
    for (int round = 0; round < 20; ++round) {
        const Bytes text = test::MixedText(random, 2000);
        for (const Agreement& a : kAgreements) {
            if (a.encoder_mark < 0) continue;
            std::unique_ptr<CharsetEncoder> encoder(CharsetEncoder::Create(a.ours, false, true));
            const int room = 8 + static_cast<int>(random() % 40);
            Bytes ours = test::ConvertInPieces(*encoder, text, RandomSplits(random, text.size()), room);
            ASSERT_GE(ours.size(), static_cast<std::size_t>(a.encoder_mark));
            ours.erase(ours.begin(), ours.begin() + a.encoder_mark);
            EXPECT_EQ(ours, test::IconvConvert("UTF-16LE", a.iconv, text)) << a.ours;
        }
    }
}

TEST(IconvAgreementTest, Utf7RoundTripsThroughIconv) {
    std::mt19937 random(5);
    for (int round = 0; round < 10; ++round) {
        const Bytes text = test::MixedText(random, 1000);
        // A base64 run goes on across calls that run out of room.
        for (int room : {1 << 16, 5, 6, 7}) {
            std::unique_ptr<CharsetEncoder> encoder(CharsetEncoder::Create("utf-7"));
            const Bytes ours = test::ConvertInPieces(*encoder, text, {}, room);
            EXPECT_EQ(test::IconvConvert("UTF-7", "UTF-16LE", ours), text) << "room " << room;
        }
        // Each call that uses up its input closes its run, so pieces change
        // the bytes but not the text. (A run may then end inside a surrogate
        // pair, which iconv refuses; our decoder joins the units again.)
        std::unique_ptr<CharsetEncoder> pieces_encoder(CharsetEncoder::Create("utf-7"));
        const Bytes in_pieces =
            test::ConvertInPieces(*pieces_encoder, text, RandomSplits(random, text.size()), 6);
        std::unique_ptr<CharsetDecoder> pieces_decoder(CharsetDecoder::Create("utf-7"));
        EXPECT_EQ(test::ConvertInPieces(*pieces_decoder, in_pieces, {}), text);
        std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create("utf-7"));
        const Bytes theirs = test::IconvConvert("UTF-16LE", "UTF-7", text);
        EXPECT_EQ(test::ConvertInPieces(*decoder, theirs, RandomSplits(random, theirs.size()), 6), text);
        EXPECT_EQ(decoder->InvalidCount(), 0);
    }
}

// Reports the speed of UTF-8 to UTF-16 decoding on 10 MB of mixed text,
// next to iconv's.
TEST(Utf8DecodingBenchmark, ReportsSpeedAgainstIconv) {
    std::mt19937 random(1);
    Bytes utf8;
    while (utf8.size() < 10 * 1000 * 1000) {
        const Bytes piece = test::IconvConvert("UTF-16LE", "UTF-8", test::MixedText(random, 100000));
        utf8.insert(utf8.end(), piece.begin(), piece.end());
    }
    Bytes ours(utf8.size() * 2 + 2);
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    Utf8Decoder decoder;
    int read = 0;
    const int written = decoder.Convert(utf8.data(), static_cast<int>(utf8.size()), ours.data(),
                                        static_cast<int>(ours.size()), read);
    const double our_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ours.resize(static_cast<std::size_t>(written));
    EXPECT_EQ(read, static_cast<int>(utf8.size()));

    start = Clock::now();
    const Bytes theirs = test::IconvConvert("UTF-8", "UTF-16LE", utf8);
    const double iconv_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(ours, theirs);
    const double megabytes = static_cast<double>(utf8.size()) / 1e6;
    std::printf("UTF-8 to UTF-16, %.1f MB: Utf8Decoder %.0f MB/s, iconv %.0f MB/s\n", megabytes,
                megabytes / our_seconds, megabytes / iconv_seconds);
}

}  // namespace
}  // namespace velka
