// The transfer encodings of MIME bodies: quoted-printable, Base64 and
// x-uuencode, each decoding what the input holds and keeping the rest.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/text/ascii.h"
#include "netbase/encoding/base64.h"
#include "network/mime/mime_decoder.h"

namespace velka {

namespace {

// The longest quoted-printable line without its trailing white space.
constexpr std::size_t kMaxQpLine = 80;

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t';
}

bool IsPrintable(unsigned char c) {
    return c >= 32 && c < 127;
}

// The next line of input from offset: its length without the line end and
// where the following line starts. False while the line has no end and the
// input is not final.
bool NextLine(const std::string& input, std::size_t offset, bool final, std::size_t& length, std::size_t& next) {
    const char* start = input.data() + offset;
    const std::size_t size = input.size() - offset;
    const void* found = std::memchr(start, '\n', size);
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', found ? static_cast<const char*>(found) - start : size));
    if (cr) {
        length = static_cast<std::size_t>(cr - start);
        if (length + 1 < size) {
            next = offset + length + (cr[1] == '\n' ? 2 : 1);
            return true;
        }
        // A CR is the last byte here. Its LF may come with the next block, and ending the line now
        // would turn that LF into an empty line of its own.
        if (!final) return false;
        next = input.size();
        return true;
    }
    if (found) {
        length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
        next = offset + length + 1;
        return true;
    }
    if (!final) return false;
    length = size;
    next = input.size();
    return true;
}

}  // namespace

std::size_t MimeDecoder::DecodeQuotedPrintable(std::size_t offset, bool final) {
    std::string out;
    out.reserve(input_.size() - offset + 2);
    std::size_t position = offset;
    while (position < input_.size()) {
        std::size_t length = 0;
        std::size_t next = 0;
        if (!NextLine(input_, position, final, length, next)) break;
        const char* line = input_.data() + position;
        // Taken before the trailing blanks are cut, because afterwards length no longer tells
        // whether a line end was there.
        const bool has_end = next - position > length;
        while (length && IsBlankByte(line[length - 1])) --length;
        // A line that is too long is marked as an error but still decoded in full.
        if (length > kMaxQpLine) SetFlags(kDecodeError, true);
        bool soft_break = false;
        for (std::size_t i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            if (c == '=') {
                // With the trailing blanks gone, an "=" at the end joins this line to the next: no
                // CR LF is written after it.
                if (i + 1 == length) {
                    soft_break = true;
                    break;
                }
                // =3D gives 3 * 16 + 13 = 61, the "=" itself. i moves by 2 here and by 1 more in
                // the loop.
                if (i + 2 < length && IsAsciiHexDigit(line[i + 1]) && IsAsciiHexDigit(line[i + 2])) {
                    out += static_cast<char>(AsciiHexValue(line[i + 1]) * 16 + AsciiHexValue(line[i + 2]));
                    i += 2;
                    continue;
                }
                if (IsBlankByte(line[i + 1])) {
                    soft_break = true;
                    break;
                }
                // A broken escape is kept visible: =G1 stays =G1, but characters that cannot be
                // printed are left out.
                out += '=';
                for (std::size_t k = i + 1; k < length && k <= i + 2; ++k)
                    if (IsPrintable(static_cast<unsigned char>(line[k]))) out += line[k];
                i += 2;
                SetFlags(kDecodeError, true);
                continue;
            }
            if (c >= 127 || c == '\r' || (c < 32 && c != '\t')) SetFlags(kDecodeError, true);
            out += static_cast<char>(c);
        }
        // A lone CR or LF becomes CR LF here. A last line without a line end gets none, so the
        // body does not grow a line break.
        if (!soft_break && has_end) out += "\r\n";
        position = next;
    }
    if (!out.empty()) ProcessBodyData(out.data(), out.size());
    // An unfinished last line is not counted, so ProcessBuffer keeps it in front of the next
    // block.
    return position - offset;
}

std::size_t MimeDecoder::DecodeBase64Body(std::size_t offset, bool final) {
    const std::size_t length = input_.size() - offset;
    // The output buffer is kept for the next block.
    if (decoded_.size() < Base64DecodedCapacity(length)) decoded_.resize(Base64DecodedCapacity(length));
    std::size_t consumed = 0;
    bool bad = false;
    const std::size_t count = DecodeBase64(input_.data() + offset, length, consumed,
                                           reinterpret_cast<unsigned char*>(decoded_.data()), bad);
    if (bad) SetFlags(kDecodeError, true);
    // Before the final block unread characters stay in the input and are decoded with what
    // follows. At the end nothing can complete them, so they are checked and counted as read.
    if (final && consumed < length) {
        // Characters of a cut quantum are only white space or an error.
        for (std::size_t i = offset + consumed; i < input_.size(); ++i)
            if (!IsAsciiSpace(input_[i])) SetFlags(kDecodeError, true);
        consumed = length;
    }
    // decoded_ only grows and may be longer than this block's output, so the length must come from
    // count and not from its size.
    if (count) ProcessBodyData(decoded_.data(), count);
    return consumed;
}

std::size_t MimeDecoder::DecodeUuencodedBody(std::size_t offset, bool final) {
    // Whatever follows the end line is read and dropped.
    if (HasFlags(kUuEndSeen)) return input_.size() - offset;
    std::string out;
    std::size_t position = offset;
    while (position < input_.size() && !HasFlags(kUuEndSeen)) {
        std::size_t length = 0;
        std::size_t next = 0;
        if (!NextLine(input_, position, final, length, next)) break;
        const std::string line(input_, position, length);
        position = next;
        // Lines before the begin line are skipped. In "begin 644 cat.txt" the mode is matched but
        // not stored, and cat.txt becomes the file name; name holds at most 255 characters and a
        // null.
        if (!HasFlags(kUuBeginSeen)) {
            char name[256] = {};
            if (std::sscanf(line.c_str(), "begin %*3o %255[^\r\n]", name) == 1 && name[0]) {
                std::u16string wide;
                for (const char* p = name; *p; ++p) wide += static_cast<unsigned char>(*p);
                file_name_ = wide;
                SetFlags(kUuBeginSeen, true);
            }
            continue;
        }
        // Tested before the length character is read, since the e would otherwise count as (101 -
        // 32) & 63 = 5 data bytes.
        if (line.size() == 3 && strcasecmp(line.c_str(), "end") == 0) {
            SetFlags(kUuEndSeen, true);
            break;
        }
        if (line.empty()) continue;
        // The first character tells how many bytes the line holds: M is 77 - 32 = 45. A space and
        // a grave accent (96 - 32 = 64) both give 0 under the mask, which means no data.
        const std::size_t count = static_cast<unsigned char>(line[0] - 32) & 63;
        if (count == 0) continue;
        std::size_t produced = 0;
        std::size_t i = 1;
        while (produced < count && i + 1 < line.size()) {
            unsigned values[4] = {};
            std::size_t group = 0;
            for (; group < 4 && i + group < line.size(); ++group)
                values[group] = static_cast<unsigned char>(line[i + group] - 32) & 63;
            // For the line #0V%T the count is 3 and the values are 16, 54, 5 and 52; joined, they
            // are the bytes 43 61 74 in hexadecimal, the word Cat.
            const unsigned bits = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
            // A cut group still gives its whole bytes: 2 characters hold one, 3 hold two. The loop
            // test keeps out a single character, which holds less than a byte.
            const std::size_t bytes = group == 4 ? 3 : group - 1;
            for (std::size_t b = 0; b < bytes && produced < count; ++b, ++produced)
                out += static_cast<char>((bits >> (16 - 8 * b)) & 0xFF);
            i += group;
        }
        // A line shorter than its count is marked as an error, and the bytes it did give are kept.
        if (produced < count) SetFlags(kDecodeError, true);
    }
    if (HasFlags(kUuEndSeen)) position = input_.size();
    if (!out.empty()) ProcessBodyData(out.data(), out.size());
    return position - offset;
}

}  // namespace velka
