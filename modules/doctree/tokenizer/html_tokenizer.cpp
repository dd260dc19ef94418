/*
 * Splits a slice of markup source into text, comments, declarations, processing instructions and
 * tags with attributes. NextTag returns a held pushback token first; otherwise it scans from the
 * cursor, passing "<!" and "<?" to their scanners and a tag's attributes to ParseAttributes. Texts
 * and values point into the slice and are not copied. When a token is cut off and more data may
 * come, the cursor stays at or returns to its start, so it can be scanned again. The flags and the
 * tree's namespaces carry over between tags.
 */
#include "doctree/tokenizer/html_tokenizer.h"

#include "doctree/document/document_tree.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/tokenizer/markup_scanning.h"

namespace velka {

TokenAttribute GlobalHtmlTokenAttributes[HtmlTokenizer::kBufferEntries];

namespace {

// Leaves one entry for the empty one that ends the list.
constexpr int kMaxStoredAttributes = kTokenAttributeCapacity - 1;

bool IsAsciiLetterBelow128(char16_t c) { return c < 128 && IsAsciiLetter(c); }

// "<" that starts markup: followed by "!", "?", "/" or a letter.
bool StartsMarkup(const char16_t* p, const char16_t* end) {
    // A "<" at the very end counts as markup, so NextTag can wait for the next character instead
    // of giving it out as text.
    if (p + 1 >= end) return true;
    const char16_t next = p[1];
    return next == '!' || next == '?' || next == '/' || IsAsciiLetterBelow128(next);
}

int TextToken(SourceSlice& slice, const char16_t* start, const char16_t* stop, const char16_t*& text, int& length) {
    text = start;
    length = static_cast<int>(stop - start);
    slice.cursor = stop;
    return kTokenText;
}

void EndList(TokenAttribute* attributes, int count) { attributes[count] = TokenAttribute{}; }

// "<!": comments, DOCTYPE, CDATA and other declarations. p is at "<".
int ScanDeclaration(SourceSlice& slice, const char16_t* p, const char16_t*& text, int& length,
                    TokenAttribute* attributes) {
    const char16_t* end = slice.end;
    const char16_t* body = p + 2;
    // With the second dash still to come, a comment cannot be told from another declaration.
    if (body + 2 > end && slice.more_data && (body == end || *body == '-')) return kTokenWait;
    if (body + 1 < end && body[0] == '-' && body[1] == '-') {
        const char16_t* start = body + 2;
        const char16_t* dashes;
        const char16_t* close;
        if (!FindCommentEnd(start, end, dashes, close)) {
            if (slice.more_data) return kTokenWait;
            // A complete source without a proper comment end closes the comment at the first ">":
            // "<!-- a > b" gives the content " a " and leaves " b" as text. With no ">" at all,
            // everything from "<!" on becomes text.
            close = start - 2;
            while (close < end && *close != '>') ++close;
            if (close == end) return TextToken(slice, p, end, text, length);
            dashes = close > start ? close : start;
        }
        attributes[0] = TokenAttribute{};
        attributes[0].key = kAttrContent;
        attributes[0].value = start;
        attributes[0].value_length = static_cast<int>(dashes - start);
        EndList(attributes, 1);
        // The content travels in the attribute list, so the token's own text is empty.
        text = start;
        length = 0;
        slice.cursor = close + 1;
        return kTokenComment;
    }
    int code = kTokenDeclaration;
    const char16_t* content = body;
    int depth = 0;
    // Both "DOCTYPE" and "[CDATA[" are seven characters long, so fewer cannot decide between them.
    if (slice.more_data && end - body < 7) return kTokenWait;
    if (StartsWithFolded(body, end, "DOCTYPE")) {
        code = kTokenDoctype;
        content = body + 7;
    } else if (StartsWithFolded(body, end, "[CDATA[")) {
        code = kTokenCdata;
        content = body + 7;
        // The two opening brackets are already behind content, so they are counted here. A ">"
        // ends the declaration only at depth 0: in "<![CDATA[a>b]]>" the first one is passed over
        // and the one after "]]" ends it. The same counting lets a DOCTYPE hold declarations
        // within brackets.
        depth = 2;
    }
    const char16_t* q = content;
    for (; q < end; ++q) {
        if (*q == '[') {
            ++depth;
        } else if (*q == ']') {
            if (depth > 0) --depth;
        } else if (*q == '>' && depth == 0) {
            break;
        }
    }
    if (q == end) {
        if (slice.more_data) return kTokenWait;
        // A declaration left open in a complete source is skipped up to the next "<", so the
        // markup after it is still read. If there is none, the rest becomes text.
        const char16_t* next = body;
        while (next < end && *next != '<') ++next;
        if (next == end) return TextToken(slice, p, end, text, length);
        text = next;
        length = 0;
        slice.cursor = next;
        return kTokenDeclaration;
    }
    text = content;
    length = static_cast<int>(q - content);
    // Takes off the closing "]]", so "a>b]]" with 5 units gives "a>b" with 3.
    if (code == kTokenCdata) length = length >= 2 ? length - 2 : 0;
    slice.cursor = q + 1;
    return code;
}

// "<?": a processing instruction. p is at "<".
int ScanProcessingInstruction(SourceSlice& slice, const char16_t* p, const char16_t*& text, int& length,
                              TokenAttribute* attributes) {
    const char16_t* end = slice.end;
    const char16_t* target = p + 2;
    const char16_t* q = target;
    while (q < end && (IsAsciiLetter(*q) || *q == '-')) ++q;
    const char16_t* target_end = q;
    // Steps over the one character that separates target and content: "<?xml version='1.0'?>"
    // gives the target "xml" and the content "version='1.0'".
    const char16_t* content = q < end ? q + 1 : q;
    q = content;
    while (q < end && *q != '?' && *q != '>') ++q;
    const char16_t* content_end = q;
    while (q < end && *q != '>') ++q;
    if (q == end) {
        // An instruction without its ">" is waited for, or dropped with the rest of the slice when
        // the source is complete.
        if (slice.more_data) return kTokenWait;
        slice.cursor = end;
        return kTokenEndOfSlice;
    }
    attributes[0] = TokenAttribute{};
    attributes[0].key = kAttrTarget;
    attributes[0].value = target;
    attributes[0].value_length = static_cast<int>(target_end - target);
    attributes[0].name = target;
    attributes[0].name_length = attributes[0].value_length;
    attributes[1] = TokenAttribute{};
    attributes[1].key = kAttrContent;
    attributes[1].value = content;
    attributes[1].value_length = content_end > content ? static_cast<int>(content_end - content) : 0;
    EndList(attributes, 2);
    text = q;
    length = 0;
    slice.cursor = q + 1;
    return kTokenProcessingInstruction;
}

// Parses the attributes of a tag from the cursor; answers the number
// stored, -1 to wait, and whether an attribute ran into the end of a
// complete source (ran_out_at: where that attribute began).
int ParseAttributes(SourceSlice& slice, TokenAttribute* attributes, bool lenient, int& flags, DocumentTree* tree,
                    const char16_t*& ran_out_at) {
    int count = 0;
    ran_out_at = nullptr;
    for (;;) {
        TokenAttribute entry;
        bool ran_out = false;
        const char16_t* start = slice.cursor;
        const int result = HtmlTokenizer::ParseTagAttribute(slice, entry, lenient, flags, tree, ran_out);
        // The attributes gathered so far are given up; the caller resets the cursor and parses the
        // tag again later.
        if (result == 2) return -1;
        if (ran_out) {
            ran_out_at = start;
            break;
        }
        if (entry.key) {
            // Once the list is full, further attributes overwrite its last entry. Parsing must
            // still go on, because the end of the tag has to be found.
            attributes[count < kMaxStoredAttributes ? count++ : kMaxStoredAttributes - 1] = entry;
            // A default namespace declaration takes effect as soon as its value is known, so
            // unprefixed attributes after it are looked up in the new namespace. A missing value
            // is passed as an empty text because a null one is what plain prefix lookups pass.
            if (flags & kTagFlagXmlnsPending) {
                const int index =
                    tree ? tree->LookupNamespace(nullptr, 0, entry.value ? entry.value : u"", entry.value_length) : 0;
                flags = WithNamespace(flags, index) & ~kTagFlagXmlnsPending;
            }
        }
        if (result == 1) break;
    }
    EndList(attributes, count);
    return count;
}

}  // namespace

// Moves a cut in long text back to a "&" among the seven characters before it, so that a reference
// is not split between two tokens: a cut after "&nb" in "&nbsp;" moves to the "&". A blank or ";"
// met first means that no reference is open there.
void BackUpOverEntity(const char16_t* slice_start, const char16_t*& cut) {
    for (const char16_t* p = cut - 1; p >= slice_start && p >= cut - 7; --p) {
        if (IsTagBlank(*p) || *p == ';') return;
        if (*p == '&') {
            cut = p;
            return;
        }
    }
}

// Reads one attribute and answers 0 to go on, 1 when the tag ends or the source runs out, and 2 to
// wait for more data. An unknown name leaves the key 0, and ParseAttributes does not store it.
int HtmlTokenizer::ParseTagAttribute(SourceSlice& slice, TokenAttribute& entry, bool lenient, int& flags,
                                     DocumentTree* tree, bool& ran_out) {
    ran_out = false;
    const char16_t* end = slice.end;
    const char16_t* begin = slice.cursor;
    // Every place where the slice ends too early comes here. In a complete source the cursor goes
    // back to the attribute's beginning, which lets the caller cut or reparse the tag at that
    // point.
    auto run_out = [&]() {
        if (slice.more_data) return 2;
        slice.cursor = begin;
        ran_out = true;
        return 1;
    };
    const char16_t* p = begin;
    while (p < end && IsTagBlank(*p)) ++p;
    entry = TokenAttribute{};
    if (p == end) return run_out();
    const char16_t* name = p;
    bool declaration = false;
    int namespace_index = -1;
    while (p < end && *p != '>' && *p != '=' && !IsTagBlank(*p)) {
        // The name restarts after the colon, so only the local part remains: "xmlns:w" declares
        // the prefix "w", while any other prefix is resolved to its namespace at once.
        if (*p == ':') {
            const int prefix_length = static_cast<int>(p - name);
            if (prefix_length == 5 && StartsWithFolded(name, p, "XMLNS")) {
                declaration = true;
            } else if (prefix_length > 0) {
                namespace_index = tree ? tree->LookupNamespace(name, prefix_length, nullptr, 0) : 0;
            }
            name = p + 1;
        }
        ++p;
    }
    if (p == end) return run_out();
    const int name_length = static_cast<int>(p - name);
    // The "/" of "/>" is not an attribute. The cursor stops at the ">", where NextTag can still
    // see the slash before it.
    if (name_length == 1 && *name == '/' && *p == '>') {
        slice.cursor = p;
        return 1;
    }
    entry.name = name;
    entry.name_length = name_length;
    if (declaration) {
        entry.key = kAttrXmlns;
    } else if (name_length > 0) {
        // An attribute without a prefix takes the namespace of its tag.
        if (namespace_index < 0) namespace_index = NamespaceOfTagFlags(flags);
        const int type = NamespaceTypeOf(namespace_index);
        if (type == kNamespaceHtml || type == kNamespaceUnknown) {
            entry.key = LookupAttrKey(name, name_length, false);
            entry.namespace_index = namespace_index;
            // A plain "xmlns" declares the default namespace, so its name is emptied like a
            // missing prefix. ParseAttributes completes the declaration once the value has been
            // read.
            if (entry.key == kAttrXmlns) {
                flags |= kTagFlagsXmlns;
                entry.name_length = 0;
            }
        } else {
            // ID, CLASS and STYLE keep their HTML meaning in other namespaces too; the remaining
            // names are looked up again by the namespace's own type.
            entry.key = LookupAttrKey(name, name_length, false);
            if (entry.key == kAttrId || entry.key == kAttrClass || entry.key == kAttrStyle) {
                entry.namespace_index = kNsHtml;
            } else {
                entry.key = LookupAttrKeyByNs(name, name_length, type, false);
                entry.namespace_index = namespace_index;
            }
        }
    }
    while (p < end && IsTagBlank(*p)) ++p;
    if (p == end) return run_out();
    if (*p == '=') {
        ++p;
        while (p < end && IsTagBlank(*p)) ++p;
        if (p == end) return run_out();
        if (*p == '"' || *p == '\'') {
            const char16_t quote = *p++;
            const char16_t* value = p;
            while (p < end && *p != quote && !(lenient && *p == '>')) ++p;
            if (p == end) return run_out();
            entry.value = value;
            entry.value_length = static_cast<int>(p - value);
            // In lenient mode the value may have stopped at ">", which is left in place because it
            // also ends the tag.
            if (*p == quote) ++p;
        } else {
            const char16_t* value = p;
            while (p < end && *p != '>' && !IsTagBlank(*p)) ++p;
            if (p == end) return run_out();
            entry.value = value;
            entry.value_length = static_cast<int>(p - value);
        }
    }
    // The prefix is registered right after its value, so later attributes of the same tag can use
    // it.
    if (declaration && name_length > 0 && tree)
        tree->LookupNamespace(name, name_length, entry.value ? entry.value : u"", entry.value_length);
    slice.cursor = p;
    // After a known attribute the answer is 0 even at ">"; the next call then finds an empty name
    // there and ends the tag, so the attribute is stored first.
    return entry.key == 0 && p < end && *p == '>' ? 1 : 0;
}

int HtmlTokenizer::NextTag(TokenPushback& pushback, SourceSlice& slice, const char16_t*& text, int& length,
                           TokenAttribute* attributes, int& flags, bool document_open, DocumentTree* tree) {
    // A held token is given out without scanning, and the attribute list is left untouched. An
    // implied one has no source of its own: its text is empty at the cursor and the flags stay as
    // they are.
    if (pushback.IsHeld()) {
        pushback.Take();
        text = pushback.IsImplied() ? slice.cursor : pushback.Text();
        length = pushback.IsImplied() ? 0 : pushback.Length();
        if (!pushback.IsImplied()) flags = pushback.Flags();
        return pushback.Code();
    }
    const char16_t* end = slice.end;
    if (slice.cursor >= end) return kTokenEndOfSlice;
    const char16_t* start = slice.cursor;
    const char16_t* limit = end - start > kMaxTextToken ? start + kMaxTextToken : end;
    const char16_t* p = start;
    while (p < limit && !(*p == '<' && StartsMarkup(p, end))) ++p;
    if (p > start) {
        // Only a cut made by the length limit can split a reference in available text; at the
        // slice's end there is nothing to back up from.
        if (p == limit && limit < end) BackUpOverEntity(start, p);
        // When the "&" is the first character, backing up would leave an empty token and no
        // progress, so the full length is used.
        if (p == start) p = limit;
        // Text that reaches the slice's end may continue in the next data. It is held back unless
        // document_open is set, and the cursor has not moved, so it will be scanned again.
        if (p == end && slice.more_data && !document_open) return kTokenWait;
        return TextToken(slice, start, p, text, length);
    }
    // At "<".
    const char16_t* q = p + 1;
    while (q < end && IsTagBlank(*q)) ++q;
    if (q == end) {
        if (slice.more_data) return kTokenWait;
        slice.cursor = end;
        return kTokenEndOfSlice;
    }
    if (*q == '!') return ScanDeclaration(slice, p, text, length, attributes);
    if (*q == '?') return ScanProcessingInstruction(slice, p, text, length, attributes);
    const bool end_tag = *q == '/';
    if (end_tag) ++q;
    const char16_t* name = q;
    while (q < end && IsAsciiAlphanumeric(*q)) ++q;
    // A name that touches the slice's end may be incomplete, so it is not looked up; in a complete
    // source the unfinished tag is dropped.
    if (q == end) {
        if (slice.more_data) return kTokenWait;
        slice.cursor = end;
        return kTokenEndOfSlice;
    }
    int code = kElementUnknown;
    // Met by "</" without a name right after it: "</ p>" gives an unknown end tag with the text "
    // p", skipped through its ">" with no attribute parsing.
    if (q == name) {
        const char16_t* close = q;
        while (close < end && *close != '>') ++close;
        if (close == end) {
            if (slice.more_data) return kTokenWait;
            return TextToken(slice, p, end, text, length);
        }
        text = name;
        length = static_cast<int>(close - name);
        slice.cursor = close + 1;
        EndList(attributes, 0);
        return end_tag ? kElementUnknown | kEndTagBit : kElementUnknown;
    }
    // The flags come in from earlier tags; these bits describe a single tag and must start clear.
    flags &= ~(kTagFlagPrefixed | kTagFlagsXmlns);
    bool prefixed = false;
    // The namespace goes into the flags before the attributes are parsed, since unprefixed
    // attributes take it from there. For "w:card" the name becomes "card".
    if (*q == ':') {
        const int index = tree ? tree->LookupNamespace(name, static_cast<int>(q - name), nullptr, 0) : 0;
        flags = WithNamespace(flags, index) | kTagFlagPrefixed;
        prefixed = true;
        name = ++q;
        while (q < end && IsAsciiAlphanumeric(*q)) ++q;
        if (q == end) {
            if (slice.more_data) return kTokenWait;
            slice.cursor = end;
            return kTokenEndOfSlice;
        }
    }
    const char16_t* name_end = q;
    // A name cut short by another character must not match a known tag: "<b-x>" is not a "b"
    // element.
    const bool name_ends_cleanly = *q == '>' || *q == '/' || IsTagBlank(*q);
    const int saved_flags = flags;
    slice.cursor = name_end;
    const char16_t* ran_out_at;
    int count = ParseAttributes(slice, attributes, false, flags, tree, ran_out_at);
    // Restoring the flags undoes what an xmlns attribute changed. Namespaces already registered
    // with the tree are not undone, and the next attempt registers them again with the same
    // values.
    if (count < 0) {
        slice.cursor = start;
        flags = saved_flags;
        return kTokenWait;
    }
    // An attribute ran to the end of a complete source, often through a missing quote. A second
    // pass lets ">" end quoted values, so "<a href="x>" gives the value "x". If that fails too,
    // the tag becomes text up to the attribute that ran out.
    if (ran_out_at) {
        slice.cursor = name_end;
        flags = saved_flags;
        count = ParseAttributes(slice, attributes, true, flags, tree, ran_out_at);
        if (ran_out_at) return TextToken(slice, start, ran_out_at, text, length);
    }
    if (slice.cursor >= end || *slice.cursor != '>') {
        if (slice.more_data) {
            slice.cursor = start;
            flags = saved_flags;
            return kTokenWait;
        }
        return TextToken(slice, start, slice.cursor, text, length);
    }
    const char16_t* close = slice.cursor;
    // Done after the attributes, so that an xmlns on the tag itself counts for the tag.
    if (!prefixed && tree) flags = WithNamespace(flags, tree->GetUnprefixedNamespace(NamespaceOfTagFlags(flags)));
    const int namespace_index = NamespaceOfTagFlags(flags);
    if (name_ends_cleanly) {
        const int type = NamespaceTypeOf(namespace_index);
        code = LookupTagType(name, static_cast<int>(name_end - name), type == kNamespaceUnknown ? kNamespaceHtml : type);
    }
    // The code alone cannot give back the name as written, so it is added as one more attribute
    // for unknown elements and throughout XML trees. The caller's array needs room for this entry
    // and a new end entry after it.
    if (code == kElementUnknown || (tree && tree->IsXml())) {
        attributes[count] = TokenAttribute{};
        attributes[count].key = kAttrTagName;
        attributes[count].value = name;
        attributes[count].value_length = static_cast<int>(name_end - name);
        EndList(attributes, count + 1);
    }
    const char16_t* after = close + 1;
    // One line break directly after these tags is not content and is skipped, whether CR, LF or
    // both. CR and LF may arrive in separate data, so with fewer than two characters at hand the
    // tag is put back and read again.
    if (!end_tag && (code == kTagPre || code == kTagListing) && EffectiveNamespaceType(namespace_index) == kNamespaceHtml) {
        if (end - after < 2 && slice.more_data) {
            slice.cursor = start;
            flags = saved_flags;
            return kTokenEndOfSlice;
        }
        if (after < end && *after == '\r') ++after;
        if (after < end && *after == '\n') ++after;
    }
    slice.cursor = after;
    // An unknown element's text is its name; a known one's is the source between name and ">",
    // that is, its attributes as written.
    if (code == kElementUnknown) {
        text = name;
        length = static_cast<int>(name_end - name);
    } else {
        text = name_end;
        length = static_cast<int>(close - name_end);
    }
    if (end_tag) return code | kEndTagBit;
    // The bit is given to prefixed start tags alone: "<w:br/>" carries it, "<br/>" does not.
    if (prefixed && close > start && close[-1] == '/') return code | kSelfClosedBit;
    return code;
}

}  // namespace velka
