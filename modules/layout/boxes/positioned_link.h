#pragma once

#include <cstdint>

#include "core/containers/list_link.h"

namespace velka {

class BoxContent;
class MarkupElement;

// The element through which a positioned box sits in the list of
// positioned boxes of its containing context; it leaves the list when the
// box is deleted.
class PositionedLink : public ListLink {
public:
    explicit PositionedLink(MarkupElement* element) : element_(element) {}
    ~PositionedLink() override { Unlink(); }

    MarkupElement* Element() const { return element_; }

private:
    MarkupElement* element_;
};

// A relatively positioned box class with a z-index: the box also joins the
// positioned boxes of its stacking context. Not built yet: the stacking
// lists themselves; no list links the box, and walks visit it in tree
// order like a box without z-index.
template <typename Base>
class StackingBox : public Base {
public:
    StackingBox(MarkupElement* element, BoxContent* content) : Base(element, content), link_(element) {}
    PositionedLink* GetPositionedLink() override { return &link_; }

private:
    PositionedLink link_;
};

// A relatively positioned block class: its vertical position is the flow
// position moved by its relative offset.
template <typename Base>
class RelativeOffsetBox : public Base {
public:
    using Base::Base;

    int IsPositioned() override { return 1; }
    void SetY(std::int32_t y) override { Base::SetY(y + relative_offset_); }
    void SetRelativeOffsetY(int offset) override { relative_offset_ = offset; }
    std::int32_t RelativeOffset() const { return relative_offset_; }
    // Stores the position plus the offset as the vertical position; answers
    // the offset.
    std::int32_t ApplyRelativeOffset(std::int32_t position) {
        Base::SetY(position + relative_offset_);
        return relative_offset_;
    }

private:
    std::int32_t relative_offset_ = 0;
};

}  // namespace velka
