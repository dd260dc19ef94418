#pragma once

namespace velka {

class TextBuffer;

// Appends a text made safe for markup: "&", "<", ">" and the quote (a
// double quote or an apostrophe) become character references, so that the
// markup parser reads the text back as it was, inside content and inside
// an attribute value quoted with that quote. Throws -2 when the buffer
// cannot grow (what was appended stays).
void AppendMarkupEscapedOrThrow(TextBuffer& buffer, const char16_t* text, int length, char16_t quote = '"');

}  // namespace velka
