/*
 * Gathers the bytes of a file, settles their charset and converts them to UTF-16 in one pass over
 * the complete buffer. A byte-order mark takes precedence over a declaration line and is left out
 * of the decoded text. The file is already closed when the charset is chosen, so a failure in
 * decoding leaves nothing open.
 */
#include "core/settings/settings_text_decoding.h"

#include <cstring>
#include <new>
#include <string>

#include "core/files/abstract_file.h"
#include "core/files/file_kind.h"
#include "core/status.h"
#include "core/text/uni_string.h"

namespace velka {

namespace {

enum class Charset { kLatin1, kUtf8, kUtf16Le, kUtf16Be };

bool StartsWith(const char* bytes, int length, const char* prefix, int n) {
    return length >= n && std::memcmp(bytes, prefix, static_cast<std::size_t>(n)) == 0;
}

// The charset a "CHARSET=" line names, Latin-1 when there is none.
Charset CharsetOfDeclaration(const char* text, int length) {
    // Either line-end character ends a line, so CR LF yields an empty extra line, which is too
    // short to match.
    for (int start = 0; start < length;) {
        int end = start;
        while (end < length && text[end] != '\n' && text[end] != '\r') ++end;
        // The keyword must start the line in capitals and be followed by at least one character; a
        // bare "CHARSET=" is 8 long and the search goes on.
        if (end - start > 8 && std::strncmp(text + start, "CHARSET=", 8) == 0) {
            std::string name(text + start + 8, static_cast<std::size_t>(end - start - 8));
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
            // The name itself is matched in any case: "CHARSET=UTF-8" with trailing blanks becomes
            // "utf-8".
            for (char& c : name)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (name == "utf-8" || name == "utf8") return Charset::kUtf8;
            if (name == "utf-16" || name == "utf-16le") return Charset::kUtf16Le;
            if (name == "utf-16be") return Charset::kUtf16Be;
            // The first declaration decides, even when its name is not one of those above.
            return Charset::kLatin1;
        }
        start = end + 1;
    }
    return Charset::kLatin1;
}

int Decode(const char* bytes, int length, Charset charset, UniString& out) {
    switch (charset) {
    case Charset::kUtf8: return length > 0 ? out.SetUtf8(bytes, length) : out.SetText(u"");
    case Charset::kLatin1: return out.SetLatin1N(bytes, length);
    case Charset::kUtf16Le:
    case Charset::kUtf16Be: {
        // An odd last byte is dropped: 5 bytes give 2 units.
        int units = length / 2;
        char16_t* target = out.Reserve(units > 0 ? units : 1);
        if (!target) return kStatusOutOfMemory;
        for (int i = 0; i < units; ++i) {
            // Taken as unsigned, because a negative char would spread its sign bits over the other
            // half of the unit. The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in
            // big-endian order.
            auto first = static_cast<unsigned char>(bytes[2 * i]);
            auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
            target[i] = static_cast<char16_t>(charset == Charset::kUtf16Le ? second << 8 | first : first << 8 | second);
        }
        target[units] = 0;
        return kStatusOk;
    }
    }
    return kStatusFailed;
}

}  // namespace

int ReadDecodedText(AbstractFile& file, UniString& out) {
    VELKA_RETURN_IF_FAILED(file.Open(kFileKindText, kFileModeRead, 0, 0));
    // UTF-16 text holds 0 bytes, so the bytes are gathered by count.
    std::string bytes;
    char block[4096];
    // Growing the buffer can throw; this function answers with a status, and the file has to be
    // closed on that path too.
    try {
        while (file.Read(block, sizeof block)) bytes.append(block, static_cast<std::size_t>(file.BytesRead()));
    } catch (const std::bad_alloc&) {
        file.Close();
        return kStatusOutOfMemory;
    }
    file.Close();
    const char* text = bytes.data();
    int total = static_cast<int>(bytes.size());
    if (total == 0) return out.SetText(u"");

    Charset charset;
    int skip = 0;
    // The bytes EF BB BF 41 set skip to 3, so Decode sees the single byte 41.
    if (StartsWith(text, total, "\xEF\xBB\xBF", 3)) charset = Charset::kUtf8, skip = 3;
    else if (StartsWith(text, total, "\xFF\xFE", 2)) charset = Charset::kUtf16Le, skip = 2;
    else if (StartsWith(text, total, "\xFE\xFF", 2)) charset = Charset::kUtf16Be, skip = 2;
    else charset = CharsetOfDeclaration(text, total);
    return Decode(text + skip, total - skip, charset, out);
}

}  // namespace velka
