#pragma once

namespace velka {

class MarkupElement;

// What the document tree asks of the layout side, which lies above it: lay
// out a node that parsing just inserted. The layout side hands its
// implementation to the document tree; without one nothing is laid out.
class TreeLayoutHooks {
public:
    virtual ~TreeLayoutHooks() = default;

    // 0 when laid out, 1 when layout asks parsing to stop, -2 when out of
    // memory.
    [[nodiscard]] virtual int LayoutInsertedNode(MarkupElement* node) = 0;
};

}  // namespace velka
