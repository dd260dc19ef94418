#pragma once

#include "layout/boxes/layout_box.h"

namespace velka {

// A box that holds only its element: no content of its own.
class LeafBox : public LayoutBox {
public:
    using LayoutBox::LayoutBox;
};

// The box of a BR: the line layout ends the line at it.
class LineBreakBox : public LeafBox {
public:
    using LeafBox::LeafBox;
    // Hands the container a forced line break at the element, then lays out
    // the children it may have.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume,
                             int resume_offset) override;
};

// An OBJECT that shows no content (its fallback children are laid out
// instead).
class ObjectPlaceholderBox : public LeafBox {
public:
    using LeafBox::LeafBox;
    int IsPlaceholder() override { return 1; }
};

// The box of an element that takes part in no layout but must have a box
// (the document tree asks for it): its children get none.
class PlaceholderBox : public ObjectPlaceholderBox {
public:
    using ObjectPlaceholderBox::ObjectPlaceholderBox;
    int SuppressesChildBoxes() override { return 1; }
};

}  // namespace velka
