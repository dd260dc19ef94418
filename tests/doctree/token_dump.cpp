/*
 * Turns tokenizer output into short ASCII strings so that tests can compare it with tables.
 * Tokenize plays the driver's part: it shows the tokenizer a growing part of the source, takes up
 * again where the cursor stopped, and passes each finished token to DumpToken. DumpToken writes
 * text-like tokens directly and builds tags from a name and AttributesText, with Narrow making all
 * source text printable.
 */
#include "token_dump.h"

#include <cstdio>

#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_table.h"

namespace velka {

std::string Narrow(const char16_t* text, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else {
            // Seven characters are needed at most: the backslash, the u, four digits for a 16-bit
            // value and the closing zero.
            char escaped[12];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    return out;
}

namespace {

std::string AttributesText(const TokenAttribute* attributes) {
    std::string out;
    // The list has no length; an entry with key 0 ends it, and a null list gives an empty string.
    for (; attributes && attributes->key; ++attributes) {
        out += " ";
        if (attributes->key == kAttrTagName) {
            out += "@name";
        } else if (attributes->key == kAttrUnknownName || attributes->name_length == 0) {
            out += attributes->name ? Narrow(attributes->name, attributes->name_length) : "";
            // A known key that came without its name is shown by number, so key 12 gives "#12"; an
            // unknown attribute shows just the name from the source.
            if (attributes->key != kAttrUnknownName) out += "#" + std::to_string(attributes->key);
        } else {
            const char* name = AttrKeyToName(attributes->key);
            out += name ? name : "#" + std::to_string(attributes->key);
        }
        if (attributes->namespace_index) out += "@" + std::to_string(attributes->namespace_index);
        // The test is on the pointer, not the length: an attribute without "=" shows its name
        // alone, one with an empty value shows ="".
        if (attributes->value) out += "=\"" + Narrow(attributes->value, attributes->value_length) + "\"";
    }
    return out;
}

}  // namespace

std::string DumpToken(int code, const char16_t* text, int length, const TokenAttribute* attributes, int flags) {
    switch (code) {
    case kTokenText: return "T\"" + Narrow(text, length) + "\"";
    // Comments and processing instructions carry their content in the attribute list, not in text,
    // so attributes must not be null for these codes.
    case kTokenComment: return "C\"" + Narrow(attributes[0].value, attributes[0].value_length) + "\"";
    case kTokenProcessingInstruction:
        return "PI\"" + Narrow(attributes[0].value, attributes[0].value_length) + "\"/\"" +
               Narrow(attributes[1].value, attributes[1].value_length) + "\"";
    case kTokenDoctype: return "DT\"" + Narrow(text, length) + "\"";
    case kTokenCdata: return "CD\"" + Narrow(text, length) + "\"";
    case kTokenDeclaration: return "DECL\"" + Narrow(text, length) + "\"";
    default: break;
    }
    // A tag's code holds the element type together with the end-tag and self-closed bits; the mask
    // leaves the type alone. Unknown elements have no table name and take theirs from the source
    // text.
    const int type = code & kTokenTypeMask;
    std::string name = type == kElementUnknown ? "?" + Narrow(text, length) : HtmlTagTypeToName(type);
    if (type != kElementUnknown && NamespaceTypeOf(NamespaceOfTagFlags(flags)) == kNamespaceWml)
        name = std::string("wml:") + TagTypeToName(type, NamespaceOfTagFlags(flags));
    if (code & kEndTagBit) return "</" + name + ">";
    return "<" + name + AttributesText(attributes) + ((code & kSelfClosedBit) ? "/>" : ">");
}

std::vector<std::string> Tokenize(const std::u16string& source, int slice_size, DocumentTree* tree) {
    std::vector<std::string> tokens;
    // The pushback lives outside the loop because it carries state from one NextTag call to the
    // next.
    TokenPushback pushback;
    TokenAttribute attributes[HtmlTokenizer::kBufferEntries];
    std::size_t offset = 0;
    // With a slice size the first call sees nothing yet and is told that more will come. For 10
    // characters and slices of 4 the limit goes 0, 4, 8, 10; with size 0 it is 10 at once.
    std::size_t available = slice_size ? 0 : source.size();
    int guard = 0;
    for (;;) {
        SourceSlice slice;
        slice.cursor = source.data() + offset;
        slice.end = source.data() + available;
        slice.more_data = available < source.size();
        int flags = 0;
        const char16_t* text = nullptr;
        int length = 0;
        const int code = HtmlTokenizer::NextTag(pushback, slice, text, length, attributes, flags, false, tree);
        // Characters the tokenizer did not consume stay ahead of the offset, so an unfinished tag
        // is offered again together with the next slice.
        offset = slice.cursor - source.data();
        if (code == kTokenWait || code == kTokenEndOfSlice) {
            // Waiting with nothing more to come is the end of the source; otherwise the visible
            // part grows by one slice.
            if (!slice.more_data) break;
            available = std::min(source.size(), available + static_cast<std::size_t>(slice_size));
        } else {
            tokens.push_back(DumpToken(code, text, length, attributes, flags));
        }
        // A bound for a tokenizer that makes no progress: the loop then ends with the tokens found
        // so far and does not hang the test.
        if (++guard > 10000000) break;
    }
    return tokens;
}

}  // namespace velka
