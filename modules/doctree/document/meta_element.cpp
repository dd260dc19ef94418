/*
 * Carries out what a META element asks for. ProcessMetaElement reads NAME, HTTP-EQUIV and CONTENT
 * and hands the text to one handler: the description, a cookie, the charset, a stylesheet link, a
 * caching rule or a refresh. The handlers leave their results in the document's URL record and in
 * the tree, and a failed allocation shows in the tree's error state, not in the answer. The answer
 * is 1 to go on parsing; 0 comes from the charset handler alone, when the text is being read in
 * another charset than the declared one. For the charset and the refresh, a value already stored
 * wins over a later META.
 */
#include "doctree/document/meta_element.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/allocation.h"
#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/keyword_match.h"
#include "core/text/width_conversion.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_hooks.h"
#include "doctree/text/attribute_text.h"
#include "doctree/text/character_classes.h"
#include "doctree/tokenizer/token_attribute.h"
#include "encodings/input/encoding_settings.h"
#include "encodings/names/charset_names.h"
#include "url/loading/content_reader.h"
#include "url/cookies/cookie_store.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Charset names longer than this are no charset names.
constexpr int kCharsetNameSize = 64;
// The kind of window that ignores refreshes.
constexpr int kNoRefreshWindowKind = 6;
// Refresh delays are 16-bit numbers of seconds.
constexpr int kMaxRefreshDelay = 0x7FFF;

// A prefix test, so names that add a byte order, such as "utf-16le", count too.
bool IsWide(const char* name) {
    return CharsetNameStartsWith(name, "utf-16") || CharsetNameStartsWith(name, "utf-32");
}

// The forced encoding of the preferences, or null when none (or only the
// automatic detection of a family) is set.
const char* ForcedCharsetPreference() {
    const char* forced = ForcedEncodingPreference();
    return forced && *forced && !CharsetNameStartsWith(forced, "AUTODETECT-") ? forced : nullptr;
}

// The caller carries on after a failed status; it is passed to the memory manager and does not
// change the answer.
void Report(int status) {
    if (status < 0) MemoryManager::ReportStatus(status);
}

// Answers 0 when the document has to be read again in the declared charset, else 1.
int ProcessContentType(const char16_t* content, DocumentTree* tree) {
    char declared[kCharsetNameSize];
    if (!FindCharsetParameter(content, declared, sizeof declared)) return 1;
    DocumentHooks* document = tree->Document();
    ContentReader* reader = document ? document->GetContentReader() : nullptr;
    // With no reader, or no charset known to it, the text counts as UTF-16, and the test for wide
    // charsets below then ignores the declaration.
    const char* reading = reader && reader->SourceCharset() ? reader->SourceCharset() : "utf-16";
    const char* canonical = CanonicalCharsetName(declared);
    UrlRecord* record = tree->DocumentUrl() ? tree->DocumentUrl()->Record() : nullptr;
    // A declaration that could be read as single bytes cannot truly name a 16-bit or 32-bit
    // encoding, and text already read as one does not change to a byte charset. A charset already
    // on the record also ends it here; as long as the record keeps the one stored below, a second
    // reading of the same META does not answer 0 again.
    if (IsWide(reading) || IsWide(canonical) || !record || record->GetCharset()) return 1;
    // A forced encoding decides how the text is read, so the declared name is stored but never
    // asks for a restart.
    if (ForcedCharsetPreference()) {
        Report(record->SetCharset(declared));
        Report(tree->SetCharset(declared));
        return 1;
    }
    if (!reader) return 1;
    reader->StopCharsetDetection();
    // Asked again because detection has just been stopped; without a charset in use there is
    // nothing to compare with.
    if (!reader->SourceCharset()) return 1;
    // Compares the pointers, not the texts: getting the same buffer back means that no canonical
    // name was found.
    if (canonical == declared) {
        // A name the charset table does not know: kept for the URL only.
        Report(record->SetCharset(declared));
        return 1;
    }
    Report(record->SetCharset(canonical));
    Report(tree->SetCharset(canonical));
    // With "euc-jp" being read and "shift_jis" declared the answer is 0; with the same name on
    // both sides it is 1.
    return CharsetNameEquals(canonical, reader->SourceCharset()) ? 1 : 0;
}

// The attribute points at the caller's texts, so they must outlive its use. The name has to be
// terminated; the value need not be, as its length is given.
TokenAttribute Attribute(int key, const char16_t* name, const char16_t* value, int length) {
    TokenAttribute attribute;
    attribute.key = key;
    attribute.name = name;
    attribute.name_length = TerminatedLength(name);
    attribute.value = value;
    attribute.value_length = length;
    return attribute;
}

// Longest CONTENT text read for the LINK and REFRESH forms.
constexpr int kMaxContentUnits = 1023;

// Frees a heap text made by MakeAttributeText.
struct TextDeleter {
    void operator()(void* text) const { Deallocate(text); }
};
using HeapText = std::unique_ptr<char16_t, TextDeleter>;

// A copy of a text of at most max units (0: all) with its character
// references decoded; null when out of memory.
HeapText DecodedCopy(const char16_t* text, int max, ReferenceMode mode, bool drop_tab) {
    int length = TerminatedLength(text);
    // The cut comes before decoding, so the limit counts source units: "&amp;" uses up five of
    // them, and a reference lying across the limit is cut apart.
    if (max > 0 && length > max) length = max;
    HeapText copy(MakeAttributeText(text, length, false, mode, false));
    if (copy) DecodeCharacterReferences(copy.get(), length, mode, drop_tab, false);
    return copy;
}

// The copy narrowed to 8 bits in place.
char* Narrowed(HeapText& text) {
    // The narrow text lies in the same buffer, still owned by the HeapText: the pointer ends with
    // it, and the wide text is gone after this call.
    NarrowInPlace(text.get());
    return reinterpret_cast<char*>(text.get());
}

// Answers 1 like a handled META; the failure is found through the tree's ErrorState.
int OutOfMemory(DocumentTree* tree) {
    ReportBuildFailure(tree);
    return 1;
}

UrlRecord* DocumentRecord(const DocumentTree* tree) {
    const UrlHandle* url = tree->DocumentUrl();
    return url && !url->IsEmpty() ? url->Record() : nullptr;
}

int ProcessSetCookie(const char16_t* content, DocumentTree* tree) {
    UrlRecord* record = DocumentRecord(tree);
    if (!record || !GlobalUrlManager || !record->Name().GetHostName()) return 1;
    const char* name = record->Name().GetName(kUrlNameFull);
    // Besides a host, the full URL must contain "://"; otherwise the cookie is ignored.
    if (!name || !std::strstr(name, "://")) return 1;
    HeapText cookie = DecodedCopy(content, 0, ReferenceMode::kLenient, false);
    if (!cookie) return OutOfMemory(tree);
    // Out of memory is the one status acted on; a cookie turned down for another reason goes
    // unnoticed.
    if (GlobalUrlManager->Cookies().SetCookieFromText(record, Narrowed(cookie), false) == kStatusOutOfMemory)
        return OutOfMemory(tree);
    return 1;
}

// Reads CONTENT like a Link response header and inserts a LINK element for it. "<a.css>;
// rel=stylesheet; type=text/css" gives HREF "a.css", REL "stylesheet" and TYPE "text/css". Text
// that does not start with a closed "<...>" makes no element.
int ProcessLink(const char16_t* content, DocumentTree* tree, MarkupElement* parent) {
    HeapText copy = DecodedCopy(content, kMaxContentUnits, ReferenceMode::kLenient, false);
    if (!copy) return OutOfMemory(tree);
    const char16_t* at = copy.get();
    while (IsMarkupSpace(*at)) ++at;
    if (*at != '<') return 1;
    const char16_t* url = ++at;
    while (*at && *at != '>') ++at;
    if (!*at) return 1;
    // HREF, one TYPE and one REL fill three entries at most, because a repeated one ends the loop.
    // Construct is given no count, so keep the last entry as constructed.
    TokenAttribute attributes[4];
    attributes[0] = Attribute(kAttrHref, u"HREF", url, static_cast<int>(at - url));
    int count = 1;
    bool have_type = false;
    bool have_rel = false;
    ++at;
    while (IsMarkupSpace(*at)) ++at;
    while (*at == ';') {
        ++at;
        while (IsMarkupSpace(*at)) ++at;
        const char16_t* name = at;
        while (IsAsciiLetter(*at)) ++at;
        const bool type = at - name == 4 && UniMatchesKeywordN(name, "TYPE", 4);
        const bool rel = at - name == 3 && UniMatchesKeywordN(name, "REL", 3);
        // A second TYPE or REL ends the reading; the link is still made with what was found before
        // it.
        if ((type && have_type) || (rel && have_rel)) break;
        bool comma = false;
        int length = 0;
        const char16_t* value = ParseLinkParameter(at, comma, length);
        // Null means a quote that is never closed; the parameters read so far still count.
        if (!value) break;
        if (type || rel) {
            attributes[count++] = Attribute(type ? kAttrType : kAttrRel, type ? u"TYPE" : u"REL", value, length);
            (type ? have_type : have_rel) = true;
        }
        // A comma would begin another link; the text behind it is not read.
        if (comma) break;
    }
    auto* link = new (std::nothrow) MarkupElement;
    if (!link) return OutOfMemory(tree);
    // The attribute values point into copy, which therefore has to live until Construct is done.
    // On failure the element is not in the tree yet and is deleted here.
    if (link->Construct(tree, kNsHtml, kTagLink, attributes, kInsertedByMarkup) < 0) {
        DeleteElementSubtree(link);
        return OutOfMemory(tree);
    }
    // The element joins the tree before it is registered, since author sheets are filed in the
    // document order of their owners.
    link->AppendTo(parent);
    if (tree->AddStyleSheetElement(link) == kStatusOutOfMemory) tree->SetError(1);
    return 1;
}

// EXPIRES, PRAGMA and CACHE-CONTROL work as the response headers of their
// names.
int ProcessCachingRule(const char16_t* equiv, const char16_t* content, DocumentTree* tree) {
    UrlRecord* record = DocumentRecord(tree);
    if (!record) return 1;
    if (!record->EnsureLoadState()) return 1;
    UrlLoadState* state = record->LoadState();
    // NarrowDup's text is released with free, unlike the texts held by HeapText.
    std::unique_ptr<char, decltype(&std::free)> copy(NarrowDup(content), &std::free);
    if (!copy || !state->GetLoadingInformation()) return OutOfMemory(tree);
    const char* text = copy.get();
    if (UniMatchesKeyword(equiv, "EXPIRES")) {
        state->HandleExpiresHeader(text);
    } else if (UniMatchesKeyword(equiv, "PRAGMA")) {
        state->HandlePragmaHeader(text);
    } else {
        // CACHE-CONTROL is what remains here: ProcessMetaElement passes on no names but these
        // three.
        state->HandleCacheControlHeader(text);
    }
    return 1;
}

// Climbs from the element itself to the root, so the META must already be linked to its parent.
bool InsideNoscript(const MarkupElement* element) {
    for (; element; element = element->ParentElement())
        if (element->IsHtmlType(kTagNoscript)) return true;
    return false;
}

// The refresh URL as the document tree keeps it: a fragment alone names the
// document itself, anything else is resolved against the base URL.
void ResolveRefreshUrl(char* text, const DocumentTree* tree, UrlHandle& out) {
    out = UrlHandle();
    if (!*text || !GlobalUrlManager) return;
    char* fragment = std::strchr(text, '#');
    // Splits the text in place: "a.html#b" becomes "a.html" and "b", while "#top" leaves an empty
    // text and the fragment "top".
    if (fragment) *fragment++ = '\0';
    if (!*text) {
        if (UrlRecord* record = DocumentRecord(tree)) out = UrlHandle(record, fragment);
    } else if (tree->BaseUrl() && !tree->BaseUrl()->IsEmpty()) {
        GlobalUrlManager->GetUrlWithParentFrom8Bit(*tree->BaseUrl(), text, fragment, false, out);
    } else {
        GlobalUrlManager->GetUrlWithFragmentFrom8Bit(text, fragment, false, out);
    }
}

// The URL text of a refresh without its quotes: a pair of the same quote
// around it, or one leading apostrophe.
char* Unquoted(char* text) {
    // Answers a pointer into the given text. The length test keeps a lone quote from pairing with
    // itself. "'a.html'" and "'a.html" both give a.html, but a single leading double quote stays.
    const std::size_t length = std::strlen(text);
    if (length >= 2 && (text[0] == '"' || text[0] == '\'') && text[length - 1] == text[0]) {
        text[length - 1] = '\0';
        return text + 1;
    }
    return text[0] == '\'' ? text + 1 : text;
}

int ProcessRefresh(MarkupElement* meta, const char16_t* content, DocumentTree* tree) {
    // Without a preference store scripting counts as on, and a refresh inside NOSCRIPT is then
    // ignored.
    const bool scripting = !GlobalPreferenceStore || GlobalPreferenceStore->IntegerPrefValue(kPrefScripting) != 0;
    if (scripting && InsideNoscript(meta)) return 1;
    if (tree->Document() && tree->Document()->WindowDocumentKind() == kNoRefreshWindowKind) return 1;
    while (IsMarkupSpace(*content)) ++content;
    // A delay is required: "url=a.html" alone does nothing, while ".5" passes and gives a delay of
    // 0.
    if (!IsAsciiDigit(*content) && *content != '.') return 1;
    int url_length = 0;
    int delay = 0;
    const char16_t* url_text = ParseRefreshContent(content, url_length, delay);
    // The tree's delay is -1 until a refresh is set, so the first one stays.
    if (!url_text || delay < 0 || tree->RefreshDelay() >= 0) return 1;
    // Passing the length cuts off trailing white space. A length of 0 means no limit to
    // DecodedCopy, but the text is then empty anyway.
    HeapText copy = DecodedCopy(url_text, std::min(url_length, kMaxContentUnits), ReferenceMode::kStrict, true);
    if (!copy) return OutOfMemory(tree);
    // A text of no units still makes a copy: the refresh then reloads.
    UrlHandle url;
    ResolveRefreshUrl(Unquoted(Narrowed(copy)), tree, url);
    tree->SetRefresh(url, delay);
    return 1;
}

}  // namespace

// Finds the charset parameter, as in "text/html; charset=shift_jis". When the answer is false, out
// may hold an unfinished name without a terminator and must not be read.
bool FindCharsetParameter(const char16_t* text, char* out, int size) {
    if (!text || size < 1) return false;
    for (const char16_t* at = text; *at; ++at) {
        // The word must start the text or follow a semicolon or white space, so "xcharset=" does
        // not match.
        const bool starts_parameter = at == text || at[-1] == ';' || IsMarkupSpace(at[-1]);
        if (!starts_parameter || !UniMatchesKeywordN(at, "CHARSET", 7)) continue;
        const char16_t* value = at + 7;
        while (IsMarkupSpace(*value)) ++value;
        if (*value != '=') {
            // Another word follows, as in "charsets=", so the search goes on. A bare "charset" at
            // the end or before a semicolon counts as found, with an empty name.
            if (*value && *value != ';') continue;
            out[0] = '\0';
            return true;
        }
        ++value;
        while (IsMarkupSpace(*value)) ++value;
        const char16_t quote = *value == '"' || *value == '\'' ? *value++ : 0;
        int length = 0;
        // Keeps room for the terminator: with a size of 64, 63 characters are stored and the rest
        // is dropped.
        for (; *value && length + 1 < size; ++value) {
            if (quote ? *value == quote : (*value == ';' || *value == ',' || IsMarkupSpace(*value))) break;
            if (*value > 0x7E) return false;
            out[length++] = static_cast<char>(*value);
        }
        out[length] = '\0';
        return true;
    }
    return false;
}

// Splits "5; url=next.html" into the delay 5 and a pointer to "next.html" with length 9. The
// answer points into text and is not terminated at that length.
const char16_t* ParseRefreshContent(const char16_t* text, int& url_length, int& delay) {
    url_length = 0;
    delay = 0;
    const char16_t* at = text;
    while (IsMarkupSpace(*at)) ++at;
    long value = 0;
    // Limiting the value at each digit keeps it from overflowing: "99999" goes from 9999 to 32767.
    for (; IsAsciiDigit(*at); ++at) value = std::min<long>(value * 10 + (*at - '0'), kMaxRefreshDelay);
    // A fraction of a second is passed over.
    while (IsAsciiDigit(*at) || *at == '.') ++at;
    delay = static_cast<int>(value);
    while (IsMarkupSpace(*at)) ++at;
    // The semicolon may be missing: "5 url=a.html" reads the same. Without the word URL the rest
    // is itself the address, as in "5; a.html".
    if (*at == ';') ++at;
    while (IsMarkupSpace(*at)) ++at;
    if (UniMatchesKeywordN(at, "URL", 3)) {
        const char16_t* after = at + 3;
        while (IsMarkupSpace(*after)) ++after;
        // Text that begins with "url" but has no equals sign behind it is refused, which also
        // drops "5; urls.html".
        if (*after != '=') return nullptr;
        at = after + 1;
        while (IsMarkupSpace(*at)) ++at;
    }
    int length = TerminatedLength(at);
    while (length > 0 && IsMarkupSpace(at[length - 1])) --length;
    url_length = length;
    return at;
}

// Starts right behind a parameter name and moves position to the next semicolon, comma or the end.
// On a null answer position stays where it was.
const char16_t* ParseLinkParameter(const char16_t*& position, bool& comma, int& length) {
    comma = false;
    length = 0;
    const char16_t* at = position;
    while (IsMarkupSpace(*at)) ++at;
    if (*at != '=') {
        // A name without a value gives length 0. comma stays false even at a comma, but
        // ProcessLink's loop stops there as well, since it goes on only at a semicolon.
        position = at;
        return at;
    }
    ++at;
    while (IsMarkupSpace(*at)) ++at;
    const char16_t* value = at;
    if (*at == '"' || *at == '\'') {
        const char16_t quote = *at++;
        // Semicolons and commas between the quotes belong to the value; text between the closing
        // quote and the next separator is dropped.
        value = at;
        while (*at && *at != quote) ++at;
        if (!*at) return nullptr;
        length = static_cast<int>(at - value);
        ++at;
        while (*at && *at != ';' && *at != ',') ++at;
    } else {
        while (*at && *at != ';' && *at != ',') ++at;
        length = static_cast<int>(at - value);
        while (length > 0 && IsMarkupSpace(value[length - 1])) --length;
    }
    comma = *at == ',';
    position = at;
    return value;
}

int ProcessMetaElement(MarkupElement* meta, DocumentTree* tree, MarkupElement* parent) {
    const char16_t* content = meta->GetAttrText(kAttrContent, kNsHtml, false, nullptr);
    // A description is finished here, so an HTTP-EQUIV on the same element has no effect.
    if (UniMatchesKeyword(meta->GetAttrText(kAttrName, kNsHtml, false, nullptr), "DESCRIPTION") && content) {
        if (tree->SetDescription(content) < 0) tree->SetError(1);
        return 1;
    }
    const char16_t* equiv = meta->GetAttrText(kAttrHttpEquiv, kNsHtml, false, nullptr);
    if (!equiv || !content) return 1;
    if (UniMatchesKeyword(equiv, "SET-COOKIE")) return ProcessSetCookie(content, tree);
    // CONTENT-TYPE and LINK need a parent; the other rules work without one.
    if (UniMatchesKeyword(equiv, "CONTENT-TYPE")) return parent ? ProcessContentType(content, tree) : 1;
    if (UniMatchesKeyword(equiv, "LINK")) return parent ? ProcessLink(content, tree, parent) : 1;
    if (UniMatchesKeyword(equiv, "EXPIRES") || UniMatchesKeyword(equiv, "PRAGMA") ||
        UniMatchesKeyword(equiv, "CACHE-CONTROL"))
        return ProcessCachingRule(equiv, content, tree);
    if (UniMatchesKeyword(equiv, "REFRESH")) return ProcessRefresh(meta, content, tree);
    return 1;
}

}  // namespace velka
