/*
 * Finds where the content of raw-text and plain-text elements stops: one scan looks for a single
 * wanted tag, the other hands out everything as text in pieces. Both serve a token held in the
 * pushback record first and then read from the slice cursor. The cursor moves when text is
 * answered from the slice; on kTokenWait it stays, so the same scan starts over once more source
 * is there.
 */
#include <string>

#include "core/text/ascii.h"
#include "doctree/document/document_tree.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/tokenizer/html_tokenizer.h"
#include "doctree/tokenizer/markup_scanning.h"

namespace velka {

namespace {

// A partial tag this close to the end of a complete source is kept back.
constexpr int kKeptBackTail = 24;

struct WantedTag {
    const char16_t* wide_name = nullptr;
    const char* name = nullptr;
    int length = 0;
    bool end_tag = false;
};

// A name from the element table is compared as it stands, so it has to be upper case to match; a
// caller's wide name is folded like the source.
bool NameMatches(const WantedTag& wanted, const char16_t* name, int length) {
    if (length != wanted.length) return false;
    for (int i = 0; i < length; ++i) {
        const unsigned expected =
            wanted.name ? static_cast<unsigned char>(wanted.name[i]) : UpperAscii(wanted.wide_name[i]);
        if (UpperAscii(name[i]) != expected) return false;
    }
    return true;
}

}  // namespace

int RawTextScanner::FindEndTag(TokenPushback& pushback, DocumentTree* tree, int wanted_code, SourceSlice& slice,
                               const char16_t*& text, int& length, int flags) {
    // The held token leaves the record whatever its code; one that is not wanted is dropped, and
    // the scan goes on at the cursor.
    if (pushback.IsHeld()) {
        pushback.Take();
        if (pushback.Code() == wanted_code) {
            text = pushback.IsImplied() ? slice.cursor : pushback.Text();
            length = pushback.IsImplied() ? 0 : pushback.Length();
            return wanted_code;
        }
    }
    WantedTag wanted;
    if ((wanted_code & kTokenTypeMask) == kElementUnknown) {
        // Here text and length are input: "/foo" with length 4 asks for the end tag "foo" of
        // length 3. A finished scan overwrites both with the text passed over.
        wanted.wide_name = text;
        wanted.length = length;
        if (wanted.length > 0 && text[0] == '/') {
            wanted.end_tag = true;
            ++wanted.wide_name;
            --wanted.length;
        }
    } else {
        wanted.end_tag = wanted_code & kEndTagBit;
        wanted.name = HtmlTagTypeToName(wanted_code & kTokenTypeMask);
        if (!wanted.name) return kTokenEndOfSlice;
        wanted.length = static_cast<int>(std::char_traits<char>::length(wanted.name));
    }
    const int wanted_namespace = NamespaceOfTagFlags(flags);
    const char16_t* start = slice.cursor;
    const char16_t* end = slice.end;
    for (const char16_t* p = start; p < end; ++p) {
        if (*p != '<') continue;
        const char16_t* q = p + 1;
        if (StartsWithFolded(q, end, "!--")) {
            const char16_t* dashes;
            const char16_t* close;
            if (!FindCommentEnd(q + 3, end, dashes, close)) {
                // A wanted tag inside a comment does not count; in a complete source an unclosed
                // comment turns the rest into text.
                if (slice.more_data) return kTokenWait;
                break;
            }
            p = close;
            continue;
        }
        while (q < end && IsTagBlank(*q)) ++q;
        if (wanted.end_tag) {
            if (q >= end || *q != '/') continue;
            ++q;
        }
        const char16_t* name = q;
        while (q < end && IsAsciiAlphanumeric(*q)) ++q;
        if (q < end && *q == ':' && q > name) {
            // A prefixed tag counts when its prefix resolves to the namespace carried in flags; a
            // tag without a prefix skips this test.
            const int index = tree ? tree->LookupNamespace(name, static_cast<int>(q - name), nullptr, 0) : 0;
            if (index != wanted_namespace) continue;
            name = ++q;
            while (q < end && IsAsciiAlphanumeric(*q)) ++q;
        }
        // A name that touches the end may be cut short there, so it is never taken as a match.
        if (q >= end || !NameMatches(wanted, name, static_cast<int>(q - name))) continue;
        // The name stops at the first character that is not alphanumeric, so without this test
        // "</title-x>" would pass for "</title>".
        if (*q != '>' && *q != '/' && !IsTagBlank(*q)) continue;
        while (q < end && *q != '>') ++q;
        if (q == end) break;
        // With the cursor at "ab</title>c" and the TITLE end tag wanted, text is "ab", length 2,
        // and the cursor lands on "c": the tag itself is consumed.
        text = start;
        length = static_cast<int>(p - start);
        slice.cursor = q + 1;
        return (wanted_code & kTokenTypeMask) | (wanted.end_tag ? kEndTagBit : 0);
    }
    if (slice.more_data) return kTokenWait;
    const char16_t* stop = end;
    // Going backwards, a "<" met before any ">" is a tag left open. For "abc</ti" the text is
    // "abc" and the cursor stays on the "<".
    for (const char16_t* p = end - 1; p >= start && p >= end - kKeptBackTail; --p) {
        if (*p == '>') break;
        if (*p == '<') {
            stop = p;
            break;
        }
    }
    text = start;
    length = static_cast<int>(stop - start);
    slice.cursor = stop;
    return kTokenEndOfSlice;
}

int ScanPlainText(TokenPushback& pushback, SourceSlice& slice, const char16_t*& text, int& length) {
    if (pushback.IsHeld()) {
        pushback.Take();
        text = pushback.IsImplied() ? slice.cursor : pushback.Text();
        length = pushback.IsImplied() ? 0 : pushback.Length();
        return pushback.Code();
    }
    // Tested before the wait below, so an empty slice answers kTokenEndOfSlice even when more
    // source follows.
    if (slice.AtEnd()) return kTokenEndOfSlice;
    const int available = static_cast<int>(slice.end - slice.cursor);
    // A slice longer than one token can be cut without waiting. A complete source of 40000
    // characters comes out as 32766 and then 7234.
    if (slice.more_data && available <= kMaxTextToken) return kTokenWait;
    text = slice.cursor;
    length = available > kMaxTextToken ? kMaxTextToken : available;
    slice.cursor += length;
    return kTokenText;
}

}  // namespace velka
