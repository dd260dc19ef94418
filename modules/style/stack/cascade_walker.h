#pragma once

#include <cstdint>

namespace velka {

class CascadeEntry;
class LayoutDocument;
class MarkupElement;

// What the cascade stack asks of a walker of the box tree, which lies above
// the style code: the box walkers derive from this face. Text decorations
// (1 underline, 2 line-through, 4 overline) begin and end with the elements
// that set them; the base records nothing.
class CascadeWalker {
public:
    virtual ~CascadeWalker() = default;

    // 0 when the walker cannot record the decoration.
    [[nodiscard]] virtual int BeginDecoration(MarkupElement* element, int decoration, std::int32_t color) {
        (void)element, (void)decoration, (void)color;
        return 1;
    }
    virtual void EndDecoration(MarkupElement* element, int decoration) { (void)element, (void)decoration; }
    // A level taken out of use drops the decorations its element started.
    virtual void DropLevelDecorations(CascadeEntry* level, MarkupElement* element) { (void)level, (void)element; }

    // The document walked, null without one.
    LayoutDocument* document = nullptr;
    // Set when a cascade level could not be had.
    int failed = 0;
};

}  // namespace velka
