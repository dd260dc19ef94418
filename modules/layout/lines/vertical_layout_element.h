#pragma once

#include <cstdint>

#include "core/containers/list_link.h"

namespace velka {

class BoxWalker;
class CascadeEntry;
class LayoutBox;
struct LayoutContext;

// The margins gathered while margins collapse: the largest positive margin
// and the magnitude of the most negative one.
struct CollapsedMargins {
    int positive = 0;
    int negative = 0;
};

// An entry of a container's vertical layout list, top to bottom: a line of
// inline content, the face of a child block box, or a break marker.
class VerticalLayoutElement : public ListLink {
public:
    ~VerticalLayoutElement() override { Unlink(); }

    virtual bool IsLine() { return false; }
    virtual bool IsRelayoutLine() { return false; }
    virtual bool IsBlock() { return false; }
    // The box of a block child's entry, null for other entries.
    virtual LayoutBox* GetBlockBox() { return nullptr; }
    virtual bool IsKeptOnRelayout() { return false; }
    // Whether the entry counts in a walk of the list: margin collapsing,
    // the first-line test, finishing and the widows walk ask with 0, the
    // break search and the repaint walk after collapsed margins with 1.
    virtual int TakesPart(int flag) {
        (void)flag;
        return 1;
    }
    virtual std::int32_t GetHeight() = 0;
    virtual std::int32_t GetBaseline() = 0;
    virtual std::int32_t GetY() = 0;
    // Margin collapsing through the entry: 1 (the walk goes on).
    virtual int CollapseBottomMargin(CascadeEntry* level, CollapsedMargins& margins, int flag) {
        (void)level, (void)margins, (void)flag;
        return 1;
    }
    virtual int CollapseTopMargin(CascadeEntry* level, CollapsedMargins& margins) {
        (void)level, (void)margins;
        return 1;
    }
    [[nodiscard]] virtual int Traverse(BoxWalker* walker, CascadeEntry* level) {
        (void)walker, (void)level;
        return 1;
    }
    // The break search: 2 when no break was found in the entry.
    [[nodiscard]] virtual int FindBreak(LayoutContext* context, int strictness, int force, int top, int bottom) {
        (void)context, (void)strictness, (void)force, (void)top, (void)bottom;
        return 2;
    }
    virtual int BreakAllowedBefore() { return 0; }
    virtual int BreakAllowedAfter() { return 0; }
    virtual int GetLineClass() { return 1; }
};

}  // namespace velka
