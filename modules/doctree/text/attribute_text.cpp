/*
 * Copies attribute text out of the source with white space folded and character references
 * decoded, and trims text in place. MakeAttributeText sizes its buffer from the input, runs
 * CopyText and then decodes; one allocation is enough because neither step can lengthen the text.
 */
#include "doctree/text/attribute_text.h"

#include <cstring>

#include "core/allocation.h"
#include "doctree/text/character_classes.h"

namespace velka {

int CollapseWhiteSpace(const char16_t* source, int length, char16_t* destination, int capacity, bool keep_first) {
    int written = 0;
    for (int i = 0; i < length && written < capacity;) {
        if (!IsMarkupSpace(source[i])) {
            destination[written++] = source[i++];
            continue;
        }
        destination[written++] = keep_first ? source[i] : ' ';
        while (i < length && IsMarkupSpace(source[i])) ++i;
    }
    // A fold that shortened the text leaves one space at the end: "a", two spaces and "b" come
    // with capacity 4, fold to 3 units and end as "a b " with length 4.
    if (written < capacity) destination[written++] = ' ';
    destination[written] = 0;
    return written;
}

int CopyText(const char16_t* source, int length, char16_t* destination, bool collapse, bool keep_first) {
    if (collapse) return CollapseWhiteSpace(source, length, destination, length, keep_first);
    if (length) std::memcpy(destination, source, static_cast<std::size_t>(length) * sizeof(char16_t));
    destination[length] = 0;
    return length;
}

char16_t* MakeAttributeText(const char16_t* text, int length, bool collapse, ReferenceMode mode, bool decode) {
    if (length < 0) length = 0;
    auto* copy = static_cast<char16_t*>(AllocateOrNull((static_cast<std::size_t>(length) + 1) * sizeof(char16_t)));
    if (!copy) return nullptr;
    const int copied = CopyText(text, length, copy, collapse, true);
    // Decoding follows folding, so white space written as a reference, such as "&#32;", is not
    // folded away.
    if (decode) DecodeCharacterReferences(copy, copied, mode, false, false);
    return copy;
}

void TrimAttributeText(char16_t* text, int& length) {
    int start = 0;
    while (start < length && IsMarkupSpace(text[start])) ++start;
    int end = length;
    while (end > start && IsMarkupSpace(text[end - 1])) --end;
    int written = 0;
    for (int i = start; i < end; ++i) {
        const char16_t c = text[i];
        if (c == '\n') continue;
        // Writing in place works because written never passes i.
        text[written++] = c == '\r' || c == '\t' ? ' ' : c;
    }
    text[written] = 0;
    length = written;
}

}  // namespace velka
