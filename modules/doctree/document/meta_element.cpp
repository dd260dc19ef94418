#include "doctree/document/meta_element.h"

#include "core/memory/memory_manager.h"
#include "core/text/keyword_match.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_hooks.h"
#include "encodings/input/encoding_settings.h"
#include "encodings/names/charset_names.h"
#include "url/content_reader.h"
#include "url/url_handle.h"
#include "url/url_record.h"

namespace velka {

namespace {

// Charset names longer than this are no charset names.
constexpr int kCharsetNameSize = 64;

bool IsSpace(char16_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsWide(const char* name) {
    return CharsetNameStartsWith(name, "utf-16") || CharsetNameStartsWith(name, "utf-32");
}

// The forced encoding of the preferences, or null when none (or only the
// automatic detection of a family) is set.
const char* ForcedCharsetPreference() {
    const char* forced = ForcedEncodingPreference();
    return forced && *forced && !CharsetNameStartsWith(forced, "AUTODETECT-") ? forced : nullptr;
}

void Report(int status) {
    if (status < 0) MemoryManager::ReportStatus(status);
}

int ProcessContentType(const char16_t* content, DocumentTree* tree) {
    char declared[kCharsetNameSize];
    if (!FindCharsetParameter(content, declared, sizeof declared)) return 1;
    DocumentHooks* document = tree->Document();
    ContentReader* reader = document ? document->GetContentReader() : nullptr;
    const char* reading = reader && reader->SourceCharset() ? reader->SourceCharset() : "utf-16";
    const char* canonical = CanonicalCharsetName(declared);
    UrlRecord* record = tree->DocumentUrl() ? tree->DocumentUrl()->Record() : nullptr;
    if (IsWide(reading) || IsWide(canonical) || !record || record->GetCharset()) return 1;
    if (ForcedCharsetPreference()) {
        Report(record->SetCharset(declared));
        Report(tree->SetCharset(declared));
        return 1;
    }
    if (!reader) return 1;
    reader->StopCharsetDetection();
    if (!reader->SourceCharset()) return 1;
    if (canonical == declared) {
        // A name the charset table does not know: kept for the URL only.
        Report(record->SetCharset(declared));
        return 1;
    }
    Report(record->SetCharset(canonical));
    Report(tree->SetCharset(canonical));
    return CharsetNameEquals(canonical, reader->SourceCharset()) ? 1 : 0;
}

}  // namespace

bool FindCharsetParameter(const char16_t* text, char* out, int size) {
    if (!text || size < 1) return false;
    for (const char16_t* at = text; *at; ++at) {
        const bool starts_parameter = at == text || at[-1] == ';' || IsSpace(at[-1]);
        if (!starts_parameter || !UniMatchesKeywordN(at, "CHARSET", 7)) continue;
        const char16_t* value = at + 7;
        while (IsSpace(*value)) ++value;
        if (*value != '=') {
            if (*value && *value != ';') continue;
            out[0] = '\0';
            return true;
        }
        ++value;
        while (IsSpace(*value)) ++value;
        const char16_t quote = *value == '"' || *value == '\'' ? *value++ : 0;
        int length = 0;
        for (; *value && length + 1 < size; ++value) {
            if (quote ? *value == quote : (*value == ';' || *value == ',' || IsSpace(*value))) break;
            if (*value > 0x7E) return false;
            out[length++] = static_cast<char>(*value);
        }
        out[length] = '\0';
        return true;
    }
    return false;
}

int ProcessMetaElement(MarkupElement* meta, DocumentTree* tree, MarkupElement* parent) {
    const char16_t* content = meta->GetAttrText(kAttrContent, kNsHtml, false, nullptr);
    if (UniMatchesKeyword(meta->GetAttrText(kAttrName, kNsHtml, false, nullptr), "DESCRIPTION") && content) {
        if (tree->SetDescription(content) < 0) tree->SetError(1);
        return 1;
    }
    const char16_t* equiv = meta->GetAttrText(kAttrHttpEquiv, kNsHtml, false, nullptr);
    if (!equiv || !content) return 1;
    if (UniMatchesKeyword(equiv, "CONTENT-TYPE") && parent) return ProcessContentType(content, tree);
    return 1;
}

}  // namespace velka
