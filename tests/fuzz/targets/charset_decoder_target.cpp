// Every charset decoder, fed as a loaded resource feeds it: the bytes
// arrive in chunks of fuzz-chosen sizes and are converted into output
// buffers of fuzz-chosen sizes, a character split between chunks or left
// over for a full buffer carried in the decoder. The decoder's contract is
// checked on every call: it never reads or writes past what it was given,
// writes whole UTF-16 units, and always gets on when it has input and room
// for a character.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "encodings/converters/charset_decoder.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

using namespace velka;

namespace {

// The decoders by canonical name: the built-in ones, then the single-byte
// tables of the table file.
constexpr const char* kCharsets[] = {
    "utf-8", "iso-2022-jp", "iso-2022-cn", "iso-2022-kr", "shift_jis", "big5", "big5-hkscs", "euc-jp", "euc-kr",
    "hz-gb-2312", "gbk", "gb18030", "euc-tw", "utf-16", "utf-16be", "utf-16le", "utf-32", "utf-32be", "utf-32le",
    "utf-7", "iso-8859-1", "us-ascii", "iso-8859-8-i", "iso-8859-6-i", "ibm866", "iso-8859-2", "iso-8859-3",
    "iso-8859-4", "iso-8859-5", "iso-8859-6", "iso-8859-7", "iso-8859-8", "iso-8859-9", "iso-8859-10",
    "iso-8859-11", "iso-8859-13", "iso-8859-14", "iso-8859-15", "iso-8859-16", "koi8-r", "koi8-u", "tcvn",
    "viscii", "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254", "windows-1255",
    "windows-1256", "windows-1257", "windows-1258", "windows-sami-2",
};
constexpr unsigned kCharsetCount = sizeof kCharsets / sizeof kCharsets[0];

// Room for any one character a decoder writes.
constexpr int kRoomForACharacter = 16;
// UTF-32 leaves a partial unit at the end of its input unread; every other
// decoder consumes what it is given and keeps a partial character itself.
constexpr int kUtf32UnitBytes = 4;

bool LeavesPartialUnits(const char* charset) {
    return std::strncmp(charset, "utf-32", 6) == 0;
}

[[noreturn]] void Broken(const char* charset, const char* what) {
    std::fprintf(stderr, "%s decoder: %s\n", charset, what);
    std::abort();
}

// One conversion into an exact-size output block, its counts checked;
// answers the bytes read.
int ConvertChecked(CharsetDecoder& decoder, const char* charset, const std::uint8_t* source, int left, int room,
                   int& written) {
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[room]);
    int read = -1;
    written = decoder.Convert(source, left, out.get(), room, read);
    if (read < 0 || read > left) Broken(charset, "read count out of range");
    if (written < 0 || written > room || written % 2 != 0) Broken(charset, "bad written count");
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    const char* charset = kCharsets[input.TakeChoice(kCharsetCount - 1)];
    const std::vector<std::uint8_t> chunk_choices = input.TakeChoices(4);
    const std::vector<std::uint8_t> room_choices = input.TakeChoices(4);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::CreateCanonical(charset));
    if (!decoder) Broken(charset, "cannot be made");

    // Bytes a decoder left unread at the end of a chunk (less than one
    // character) go in front of the next chunk, as a caller keeps them.
    std::vector<std::uint8_t> carried;
    std::size_t offset = 0;
    std::size_t turn = 0;
    for (std::size_t piece : fuzz::PieceSizes(chunk_choices, bytes.size(), 255)) {
        carried.insert(carried.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + piece));
        offset += piece;
        // Each chunk in a block of its own size, so a read past it is caught.
        const std::size_t chunk_size = carried.size();
        std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[chunk_size]);
        std::copy(carried.begin(), carried.end(), chunk.get());
        std::size_t used = 0;
        for (; used < chunk_size; ++turn) {
            const int left = static_cast<int>(chunk_size - used);
            const int room = room_choices.empty() ? 256 : 1 + room_choices[turn % room_choices.size()];
            int written = 0;
            int read = ConvertChecked(*decoder, charset, chunk.get() + used, left, room, written);
            // Too little room for the next character: again with enough.
            if (read == 0 && written == 0 && room < kRoomForACharacter)
                read = ConvertChecked(*decoder, charset, chunk.get() + used, left, kRoomForACharacter, written);
            if (read == 0 && written == 0) {
                if (!LeavesPartialUnits(charset) || left >= kUtf32UnitBytes)
                    Broken(charset, "no progress with input and room for a character");
                break;
            }
            used += static_cast<std::size_t>(read);
        }
        carried.erase(carried.begin(), carried.begin() + static_cast<std::ptrdiff_t>(used));
    }
    // The end of the text: a call with a null source finishes what the
    // decoder keeps.
    int written = 0;
    (void)ConvertChecked(*decoder, charset, nullptr, 0, kRoomForACharacter, written);
    return 0;
}
