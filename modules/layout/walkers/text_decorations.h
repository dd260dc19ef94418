#pragma once

#include <cstdint>
#include <vector>

namespace velka {

class MarkupElement;

// The text decorations in force while a walk paints: for each of
// underline, overline and line-through a stack of (element, colour)
// entries; the last entry decides, and a colour of -1 stops a decoration
// that an outer element set.
class TextDecorations {
public:
    // Decoration bits of the style side.
    static constexpr int kUnderline = 1;
    static constexpr int kLineThrough = 2;
    static constexpr int kOverline = 4;
    static constexpr int kKinds = 3;

    // Appends (element, colour) to each list whose bit is set, and with
    // stop (element, -1) to the others. False when memory ran out.
    bool Push(MarkupElement* element, int bits, std::int32_t color, bool stop);
    // Drops the last entry of each list whose bit is set.
    void Pop(int bits);
    // Removes the entries of the element from every list.
    void Remove(const MarkupElement* element);
    // The colour the decoration of a kind (0 underline, 1 overline, 2
    // line-through) is drawn in, -1 when none applies.
    std::int32_t ColorOf(int kind) const;

    // The bit of a kind.
    static int BitOf(int kind);

private:
    struct Entry {
        MarkupElement* element;
        std::int32_t color;
    };
    std::vector<Entry> lists_[kKinds];
};

}  // namespace velka
