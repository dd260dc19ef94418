/*
 * Translates between media type names and media bits, using one name table for both directions.
 */
#include "style/sheets/css_media_types.h"

#include "core/memory/memory_manager.h"
#include "style/parser/css_char_classes.h"

namespace velka {

namespace {

struct MediaName {
    const char* name;
    int bits;
};

// MediaTypesToText walks the first four entries by index, so "all" has to stay behind them.
constexpr MediaName kMediaNames[] = {
    {"print", kCssMediaPrint},
    {"screen", kCssMediaScreen},
    {"projection", kCssMediaProjection},
    {"handheld", kCssMediaHandheld | kCssMediaHandheldNamed},
    {"all", kCssMediaAll},
};

// Both strings must end together, so "print" matches neither "prin" nor "printer". Only the name
// is lowered, which means candidates have to be in lower case.
bool NameEquals(const char16_t* name, int length, const char* candidate, bool case_sensitive) {
    int i = 0;
    for (; i < length && candidate[i]; ++i) {
        char16_t c = case_sensitive ? name[i] : LowerAscii(name[i]);
        if (c != static_cast<unsigned char>(candidate[i])) return false;
    }
    return i == length && !candidate[i];
}

}  // namespace

int ParseMediaTypes(const char16_t* name, int length, bool case_sensitive) {
    for (const MediaName& media : kMediaNames)
        if (name && NameEquals(name, length, media.name, case_sensitive)) return media.bits;
    return kCssMediaUnknown;
}

const char16_t* MediaTypesToText(int media_bits) {
    if (!GlobalMemoryManager) return nullptr;
    char16_t* out = GlobalMemoryManager->ScratchBuffer(0);
    int length = 0;
    auto append = [&](const char* text) {
        while (*text) out[length++] = static_cast<char16_t>(*text++);
    };
    if ((media_bits & kCssMediaAll) == kCssMediaAll) {
        append("all");
    } else if (media_bits == kCssMediaUnknown) {
        append("unknown");
    } else {
        // The four named types, in the order of their bits.
        for (int i = 0; i < 4; ++i) {
            // Masking with kCssMediaAll drops the 0x1000 flag, so "handheld" is written for bit 8
            // and not for the flag alone. Bits 0x1008 give "handheld", and 3 gives "print,
            // screen".
            if (!(media_bits & kMediaNames[i].bits & kCssMediaAll)) continue;
            if (length) append(", ");
            append(kMediaNames[i].name);
        }
    }
    out[length] = 0;
    return out;
}

}  // namespace velka
