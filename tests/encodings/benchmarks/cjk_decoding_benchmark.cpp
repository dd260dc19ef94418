// Decoding speed of the Shift_JIS and Big5 decoders next to the C
// library's iconv, on about 10 MB of text of each:
//   encodings_cjk_decoding_benchmark [chartables.bin]
#include <iconv.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "encodings/converters/charset_decoder.h"
#include "encodings/tables/char_table_store.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

Bytes Iconv(const char* from, const char* to, const Bytes& input) {
    iconv_t converter = iconv_open(to, from);
    // Four output bytes for each input byte leave ample room for UTF-16, where an ASCII byte
    // becomes two bytes. The unused tail is cut off below.
    Bytes output(input.size() * 4 + 16);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
    char* out = reinterpret_cast<char*>(output.data());
    std::size_t in_left = input.size(), out_left = output.size();
    iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    output.resize(output.size() - out_left);
    return output;
}

// Text of a charset: ASCII words and runs of the charset's two-byte
// characters, about 70 % of the bytes two-byte characters, as in a page.
Bytes SampleText(const char* charset, std::size_t size) {
    // The fixed seed gives the same text on each run, so speeds from different runs can be
    // compared.
    std::mt19937 random(1);
    Bytes text;
    while (text.size() < size) {
        // About one round in four adds a seven-byte ASCII word. The others add up to twelve
        // characters of the charset.
        if (random() % 4 == 0) {
            for (int letter = 0; letter < 6; ++letter) text.push_back(static_cast<std::uint8_t>('a' + random() % 26));
            text.push_back(' ');
            continue;
        }
        // A run of CJK ideographs, kept only where the charset has them.
        Bytes units;
        for (int at = 0; at < 12; ++at) {
            const char16_t unit = static_cast<char16_t>(0x4E00 + random() % 0x5000);
            units.push_back(static_cast<std::uint8_t>(unit));
            units.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        iconv_t converter = iconv_open(charset, "UTF-16LE");
        // Units are converted one at a time, so one that the charset lacks is dropped without
        // losing the rest of the run.
        for (std::size_t at = 0; at < units.size(); at += 2) {
            char* in = const_cast<char*>(reinterpret_cast<const char*>(units.data() + at));
            std::uint8_t bytes[8];
            char* out = reinterpret_cast<char*>(bytes);
            std::size_t in_left = 2, out_left = sizeof bytes;
            if (iconv(converter, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1))
                text.insert(text.end(), bytes, bytes + (sizeof bytes - out_left));
        }
        iconv_close(converter);
    }
    return text;
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Measure(const char* ours, const char* theirs) {
    const Bytes text = SampleText(theirs, 10 * 1000 * 1000);
    std::unique_ptr<velka::CharsetDecoder> decoder(velka::CharsetDecoder::Create(ours));
    if (!decoder) {
        std::printf("%s: no decoder (is chartables.bin there?)\n", ours);
        return;
    }
    // Decoded in 4096-byte pieces, as the input stream does.
    Bytes output(8192);
    Bytes decoded;
    // Two bytes of UTF-16 for each input byte are reserved up front, which keeps reallocation out
    // of the timed loop.
    decoded.reserve(text.size() * 2);
    auto start = Clock::now();
    for (std::size_t at = 0; at < text.size();) {
        const int piece = static_cast<int>(std::min<std::size_t>(4096, text.size() - at));
        int read = 0;
        // The return value is the number of bytes written and read is the number consumed. The
        // loop moves on by read, not by piece, so input the decoder left over is offered again. It
        // ends only if the decoder keeps consuming.
        const int written = decoder->Convert(text.data() + at, piece, output.data(), 8192, read);
        decoded.insert(decoded.end(), output.begin(), output.begin() + written);
        at += static_cast<std::size_t>(read);
    }
    // The time includes copying each piece into decoded, not the decoding alone.
    const double our_seconds = Seconds(start);
    start = Clock::now();
    const Bytes reference = Iconv(theirs, "UTF-16LE", text);
    const double iconv_seconds = Seconds(start);
    const double megabytes = static_cast<double>(text.size()) / 1e6;
    std::printf("%-9s %.1f MB: ours %6.0f MB/s, iconv %6.0f MB/s (%s)\n", ours, megabytes, megabytes / our_seconds,
                megabytes / iconv_seconds, decoded == reference ? "same text" : "texts differ");
}

}  // namespace

int main(int argc, char** argv) {
    velka::CharTableStore* store = nullptr;
    // A missing file does not stop here: Create still succeeds with a store that has no tables,
    // and Measure then reports that there is no decoder.
    if (velka::CharTableStore::Create(store, argc > 1 ? argv[1] : "chartables.bin") < 0) return 1;
    // The decoders find their tables through the global store, so it is set before Measure. It is
    // cleared before the delete so that the global pointer does not dangle.
    velka::SetGlobalCharTableStore(store);
    Measure("shift_jis", "SHIFT_JIS");
    Measure("big5", "BIG5");
    velka::SetGlobalCharTableStore(nullptr);
    delete store;
    return 0;
}
