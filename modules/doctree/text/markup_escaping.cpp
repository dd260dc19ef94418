/*
 * Copies text into a buffer with markup characters replaced by references; stretches that need no
 * change are appended in one piece, so "a<b" is appended as "a", "&lt;" and "b".
 */
#include "doctree/text/markup_escaping.h"

#include "core/text/text_buffer.h"

namespace velka {

namespace {

const char* ReferenceFor(char16_t c, char16_t quote) {
    // The quote is chosen by the caller, so the other kind of quote is left as it is.
    if (c == quote) return c == '"' ? "&quot;" : "&#39;";
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
    }
}

}  // namespace

void AppendMarkupEscapedOrThrow(TextBuffer& buffer, const char16_t* text, int length, char16_t quote) {
    int run = 0;
    for (int i = 0; i < length; ++i) {
        const char* reference = ReferenceFor(text[i], quote);
        if (!reference) continue;
        if (i > run) buffer.AppendOrThrow(text + run, i - run);
        buffer.AppendLatin1OrThrow(reference);
        run = i + 1;
    }
    if (length > run) buffer.AppendOrThrow(text + run, length - run);
}

}  // namespace velka
