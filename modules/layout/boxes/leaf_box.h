#pragma once

#include "layout/boxes/layout_box.h"

namespace velka {

// A box that holds only its element: no content of its own.
class LeafBox : public LayoutBox {
public:
    using LayoutBox::LayoutBox;
};

// The box of a BR: it ends the line it stands on.
class LineBreakBox : public LeafBox {
public:
    using LeafBox::LeafBox;
    // Hands the container a forced break with the element's clear value
    // (its CLEAR attribute first), page-break keywords and line height,
    // then lays out the children: the layout status.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    // 0 on the line the BR ends (the line's walk stops here), 1 on the
    // lines after it.
    [[nodiscard]] int Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) override;

private:
    // The running inline position where the BR stood in the last pass.
    std::int32_t position_ = kNoLineStart;
};

// An OBJECT that shows no content: its data is of no type the page shows
// as an image or a document (see object_choice.h).
class ObjectPlaceholderBox : public LeafBox {
public:
    using LeafBox::LeafBox;
    bool IsPlaceholder() override { return true; }
};

// The box of an element that takes part in no layout but must have a box
// (the document tree asks for it): its children get none.
class PlaceholderBox : public ObjectPlaceholderBox {
public:
    using ObjectPlaceholderBox::ObjectPlaceholderBox;
    int SuppressesChildBoxes() override { return 1; }
};

}  // namespace velka
