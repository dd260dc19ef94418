/*
 * Translates zero-terminated paths between UTF-16 and UTF-8 by way of single code points: each
 * direction decodes one, replaces it if it is ill-formed, and hands it to the append helper of the
 * other encoding. The helpers do no checking, so the loops must pass them only valid code points.
 * Null input gives an empty string.
 */
#include "platform/clib/path_encoding.h"

namespace velka::clib {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

}  // namespace

std::string PathToUtf8(const char16_t* path) {
    std::string out;
    if (!path) return out;
    for (const char16_t* p = path; *p; ++p) {
        char32_t c = *p;
        // Looking at p[1] stays inside the string, since at the end it is the terminator and fails
        // the range test. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string PathFromUtf8(const char* path) {
    std::u16string out;
    if (!path) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(path);
    while (*p) {
        unsigned char lead = *p;
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            AppendUtf16(out, kReplacement);
            ++p;
            continue;
        }
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        int taken = 1;
        for (; taken <= extra; ++taken) {
            // The terminating zero is no continuation byte, so a sequence cut off by the end stops
            // here before reading beyond it.
            if ((p[taken] & 0xC0) != 0x80) break;
            c = (c << 6) | (p[taken] & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms are refused too: C0 AF decodes to 0x2F, below the two-byte minimum 0x80.
        bool valid = taken == extra + 1 && c >= kMinimum[extra] && c <= 0x10FFFF && (c < 0xD800 || c >= 0xE000);
        AppendUtf16(out, valid ? c : kReplacement);
        // A byte that broke the sequence is not counted in taken and is read again as a lead.
        p += taken;
    }
    return out;
}

}  // namespace velka::clib
