/*
 * Picks the decoder for a loaded resource by trying charset names from one source after another
 * until one of them yields a decoder. Small helpers look up single sources and CreateDecoderForUrl
 * runs them in order; a later step runs only while decoder is still null, so a name without a
 * decoder simply hands over to the next source. The resource is both input and memory: a declared
 * or related charset is written back to it, and a later call can start from that stored name when
 * nothing is forced.
 */
#include "encodings/input/decoder_choice.h"

#include <cstring>
#include <new>

#include "encodings/converters/charset_decoder.h"
#include "encodings/converters/copy_converter.h"
#include "encodings/detection/charset_detector.h"
#include "encodings/input/decoded_resource.h"
#include "encodings/input/encoding_settings.h"
#include "encodings/names/charset_names.h"

namespace velka {

namespace {

constexpr char kAutodetect[] = "AUTODETECT";

bool IsTextType(int type) {
    switch (type) {
        case DecodedResource::kHtml:
        case DecodedResource::kXml:
        case DecodedResource::kWml:
        case DecodedResource::kPlainText:
        case DecodedResource::kScript:
        case DecodedResource::kCss:
        case DecodedResource::kTextType34:
        case DecodedResource::kTextType38:
            return true;
        default:
            return false;
    }
}

// Names of another document that say UTF-16 or UTF-32 do not describe this
// one's bytes.
bool IsWide(const char* name) {
    // Both comparisons read the name at once, so callers rule out null first.
    return CharsetNameStartsWith(name, "utf-16") || CharsetNameStartsWith(name, "utf-32");
}

// The encoding the window or the preference forces, or null.
const char* ForcedEncoding(const DecodedResource& resource) {
    if (resource.IsWrittenBySystem()) return nullptr;
    const char* window_setting = resource.WindowEncodingSetting();
    const char* forced = nullptr;
    if (window_setting) {
        // A window that takes no forced encoding ends the matter with null; the preference is
        // asked only when there is no window.
        if (resource.WindowTakesForcedEncoding()) forced = window_setting;
    } else {
        forced = ForcedEncodingPreference();
    }
    // An AUTODETECT- value names no charset to force. CreateDecoderForUrl still hands the window's
    // setting to the detector, so such a value can take part there.
    if (!forced || !*forced || CharsetNameStartsWith(forced, "AUTODETECT-")) return nullptr;
    return forced;
}

const char* DeclaredCharset(int type, const void* bytes, int length) {
    switch (type) {
        case DecodedResource::kHtml:
            return CharsetDetector::GetHtmlMetaCharset(bytes, length);
        case DecodedResource::kXml:
        case DecodedResource::kWml:
            return CharsetDetector::GetXmlEncoding(bytes, length);
        case DecodedResource::kCss:
            return CharsetDetector::GetCssCharset(bytes, length);
        default:
            return CharsetDetector::GetBomCharset(bytes, length);
    }
}

const char* FallbackCharset(int type) {
    switch (type) {
        case DecodedResource::kXml:
            return "utf-8";
        case DecodedResource::kWml:
        case DecodedResource::kTextType34:
            return "iso-8859-1";
        default:
            return FallbackEncodingPreference();
    }
}

CharsetDecoder* Try(const char* name) {
    return name ? CharsetDecoder::Create(name) : nullptr;
}

}  // namespace

CharsetDecoder* CreateDecoderForUrl(DecodedResource& resource, const void* bytes, int length) {
    const int type = resource.ContentType();
    if (!IsTextType(type)) return new (std::nothrow) CopyConverter();

    const char* forced = ForcedEncoding(resource);
    const char* current_setting = forced ? forced : kAutodetect;
    CharsetDecoder* decoder = nullptr;
    if (forced) {
        decoder = Try(forced);
    } else {
        const char* marker = resource.StoredCharsetMarker();
        // Nothing is forced in this branch, so current_setting is AUTODETECT. A marker such as
        // "utf-8" therefore drops the stored charset, while a missing marker keeps it.
        if (marker && std::strcmp(marker, current_setting) != 0) {
            // Stored under another forced encoding: no longer valid.
            resource.SetCharset(nullptr);
            resource.SetCharsetMarker(nullptr);
        } else {
            decoder = Try(resource.StoredCharset());
        }
    }
    if (!decoder) {
        if (const char* declared = DeclaredCharset(type, bytes, length)) {
            // Stored before a decoder is made, so the name stays with the resource even when Try
            // returns null.
            resource.SetCharset(declared);
            decoder = Try(declared);
        }
    }
    if (!decoder) {
        const char* requested = resource.RequestedCharset();
        if (requested && !IsWide(requested)) decoder = Try(requested);
    }
    if (!decoder) {
        CharsetDetector detector(resource.HostName(), resource.WindowEncodingSetting());
        detector.PeekData(bytes, length);
        decoder = Try(detector.Decide());
    }
    if (!decoder && (type == DecodedResource::kCss || type == DecodedResource::kScript)) {
        const char* related = resource.RelatedUrlCharset();
        // Unlike a declared charset, this one is stored only once its decoder exists, and with a
        // marker, so that a later call can tell under which setting it was chosen.
        if (related && !IsWide(related) && (decoder = Try(related))) {
            resource.SetCharset(related);
            resource.SetCharsetMarker(current_setting);
        }
    }
    if (!decoder) decoder = Try(FallbackCharset(type));
    // The fallback preference may name a charset without a decoder, so one fixed name is tried
    // last.
    if (!decoder) decoder = Try("iso-8859-1");
    return decoder;
}

}  // namespace velka
