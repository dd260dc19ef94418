/*
 * Guesses the content type of a URL from its first stored bytes when none is known.
 * SniffContentType waits for enough data, reads it through a temporary reader and stores the
 * answer in the record and its load state; SniffContentData makes the choice, going from binary
 * data and images through markup to plain text. Tag names and image formats are looked up through
 * function pointers that other layers register, and while these are null the lookups find nothing.
 */
#include "url/loading/content_sniffing.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "core/text/ascii.h"
#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "encodings/detection/charset_detector.h"
#include "url/cache/cache_store.h"
#include "url/loading/content_reader.h"
#include "url/records/content_type.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

struct SniffingServices {
    int (*html_tag_type)(const char* name, int length) = nullptr;
    int (*detect_image_type)(const void* bytes, int length) = nullptr;
    bool (*is_image_type)(int content_type) = nullptr;
};
SniffingServices GlobalServices;

constexpr std::uint32_t kSniffAfterBytes = 512;
constexpr int kElementTypeText = 128;
constexpr int kElementTypeUnknown = 255;

// In the C locale bytes from 0x80 up are not printable, so text in a national charset counts as
// binary here; the caller therefore asks the charset detector first.
bool HasBinaryByte(const char* bytes, int length) {
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (!std::isprint(c) && !IsAsciiSpace(c)) return true;
    }
    return false;
}

bool IsPlainTextMimeType(const UrlLoadState* state, bool ignore_case) {
    const char* mime = state ? state->MimeType() : nullptr;
    if (!mime) return false;
    return ignore_case ? strcasecmp(mime, "text/plain") == 0 : std::strcmp(mime, "text/plain") == 0;
}

}  // namespace

void SetHtmlTagLookup(int (*html_tag_type)(const char* name, int length)) {
    GlobalServices.html_tag_type = html_tag_type;
}

void SetImageTypeDetection(int (*detect_image_type)(const void* bytes, int length),
                           bool (*is_image_type)(int content_type)) {
    GlobalServices.detect_image_type = detect_image_type;
    GlobalServices.is_image_type = is_image_type;
}

// Spaces after the "<" are skipped, so "< b>" is looked up as "b". In "</p>" or "<!--" no letter
// or digit follows, the name is empty and the search goes on.
int ContainsHtmlTag(const char* bytes, int length) {
    if (!GlobalServices.html_tag_type) return 0;
    int i = 0;
    while (i < length) {
        if (bytes[i++] != '<') continue;
        while (i < length && IsAsciiSpace(static_cast<unsigned char>(bytes[i]))) ++i;
        const int start = i;
        while (i < length && std::isalnum(static_cast<unsigned char>(bytes[i]))) ++i;
        if (i == start) continue;
        const int type = GlobalServices.html_tag_type(bytes + start, i - start);
        if (type != kElementTypeUnknown && type != kElementTypeText) return 1;
    }
    return 0;
}

int SniffContentData(const UrlLoadState* state, ContentReader* reader) {
    bool more = false;
    const std::uint32_t count = reader ? reader->RetrieveData(more) : 0;
    // Empty content, or no reader at all, leaves only the MIME type to go by.
    if (!count) return IsPlainTextMimeType(state, true) ? kContentText : kContentNoViewer;
    const char* data = reader->Buffer();
    int length = static_cast<int>(count);
    while (length && IsAsciiSpace(static_cast<unsigned char>(*data))) ++data, --length;

    const UrlRecord* record = reader->Record();
    CharsetDetector detector(record ? record->Name().GetHostName() : nullptr, nullptr);
    detector.PeekData(data, length);
    if (!detector.Decide() && HasBinaryByte(data, length)) {
        const int image = GlobalServices.detect_image_type ? GlobalServices.detect_image_type(data, length) : 0;
        return image > 0 ? image : kContentNoViewer;
    }
    // Content declared as exactly "text/plain" skips the markup tests, so HTML source served as
    // text stays text.
    if (!IsPlainTextMimeType(state, false)) {
        // The prefix has 14 characters, and at least one more byte must follow it.
        if (length > 14 && StartsWithIgnoringAsciiCase(std::string_view(data, static_cast<std::size_t>(length)), "<!DOCTYPE HTML")) return kContentHtml;
        // The space test keeps "<?xml-stylesheet" from matching. This comes before the tag search,
        // which would call an XHTML document HTML.
        if (length > 5 && std::strncmp(data, "<?xml", 5) == 0 && IsAsciiSpace(static_cast<unsigned char>(data[5])))
            return kContentXml;
        if (ContainsHtmlTag(data, length)) return kContentHtml;
    }
    return kContentText;
}

int SniffContentType(UrlLoadState* state) {
    UrlRecord* record = state->Record();
    CacheStore* store = state->Store();
    if (record->GetContentType() != kContentUndecided) return kStatusOk;
    // A record still loading with 511 bytes stored stays undecided, and a later call tries again.
    if (record->GetLoadStatus() != kUrlLoaded && !(store && store->GetContentSize() >= kSniffAfterBytes))
        return kStatusOk;
    int status = kStatusOk;
    try {
        // A reader of its own, without a consumer, leaves the positions of other readers alone and
        // has nobody to post messages to.
        std::unique_ptr<ContentReader> reader(store ? store->CreateContentReader(nullptr, true, false, nullptr)
                                                    : nullptr);
        const int type = SniffContentData(state, reader.get());
        // The type is set before the MIME text, so it stays decided even if storing that text
        // fails.
        record->SetContentType(type);
        state->SetSniffed();
        if (const char16_t* text = GetMimeTypeOfContentType(type)) {
            char mime[128];
            int i = 0;
            // Narrows the UTF-16 name unit by unit, cutting it after 127 characters to leave space
            // for the terminator.
            for (; text[i] && i + 1 < static_cast<int>(sizeof mime); ++i) mime[i] = static_cast<char>(text[i]);
            mime[i] = '\0';
            status = state->SetMimeTypeText(mime);
        } else if (type == kContentNoViewer) {
            status = state->SetMimeTypeText("application/octet-stream");
        }
    } catch (int thrown) {
        // RetrieveData throws its status as an int when it gets no buffer; here it becomes the
        // return value.
        status = thrown;
    }
    if (status < 0) MemoryManager::ReportStatus(status);
    return status;
}

bool IsImageUrl(UrlRecord* record) {
    return GlobalServices.is_image_type && GlobalServices.is_image_type(record->GetContentType());
}

}  // namespace velka
