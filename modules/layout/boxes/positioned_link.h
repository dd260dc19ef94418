#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"

namespace velka {

class BoxContent;
class MarkupElement;
class StackingList;
struct LayoutContext;

// The entry through which a positioned box sits in the stacking list of its
// stacking context: its element, its z-index (0 for auto) and the next
// entry entered in the same pass. It leaves its list when the box is
// deleted.
class PositionedLink : public ListLink {
public:
    explicit PositionedLink(MarkupElement* element) : element_(element) {}
    ~PositionedLink() override;
    PositionedLink(const PositionedLink&) = delete;
    PositionedLink& operator=(const PositionedLink&) = delete;

    MarkupElement* Element() const { return element_; }
    std::int32_t ZIndex() const { return z_index_; }
    void SetZIndex(std::int32_t z_index) { z_index_ = z_index; }
    // The stacking list whose main list holds the entry, null when none
    // does (the entry waits, or is in no list).
    StackingList* StackedIn() const { return stacked_in_; }

private:
    friend class StackingList;
    MarkupElement* element_;
    std::int32_t z_index_ = 0;
    StackingList* stacked_in_ = nullptr;
    PositionedLink* chain_next_ = nullptr;
};

// The positioned boxes of a stacking context in the order the walkers visit
// them: ascending z-index, equal ones in the order they were entered. The
// entries of the previous pass wait in a second list until the pass enters
// them again or an element that kept its layout restores the entries
// inside it.
class StackingList {
public:
    StackingList() = default;
    // Unlinks every entry (the boxes own them).
    ~StackingList();
    StackingList(const StackingList&) = delete;
    StackingList& operator=(const StackingList&) = delete;

    // Takes the entry out of any list and files it by its z-index, after
    // the entries of the same z-index.
    void Insert(PositionedLink* entry);
    // Takes the entry out of its list (and of the pass's chain).
    static void Remove(PositionedLink* entry);
    // A new pass: the entries of the last one wait in the second list.
    void BeginPass();
    // The waiting entries inside the element, from the first on, are
    // entered again and their boxes placed again horizontally.
    void RestoreInside(const MarkupElement* element, LayoutContext* context);

    const ListHead& Entries() const { return main_; }

private:
    void TakeOutOfChain(PositionedLink* entry);

    ListHead main_;
    ListHead waiting_;
    PositionedLink* chain_ = nullptr;
};

// A relatively positioned box class with a z-index that keeps no stacking
// list of its own (inline boxes): its positioned descendants stack in the
// enclosing context.
template <typename Base>
class LinkedBox : public Base {
public:
    LinkedBox(MarkupElement* element, BoxContent* content) : Base(element, content), link_(element) {}
    PositionedLink* GetPositionedLink() override { return &link_; }

private:
    PositionedLink link_;
};

// A relatively positioned block class with a z-index: the box joins the
// positioned boxes of its stacking context and keeps a stacking list of
// its own.
template <typename Base>
class StackingBox : public LinkedBox<Base> {
public:
    using LinkedBox<Base>::LinkedBox;
    StackingList* GetStackingList() override { return &list_; }
    // The entries of the last pass wait until the pass enters them again.
    void BeginContentLayout() override {
        list_.BeginPass();
        Base::BeginContentLayout();
    }

private:
    StackingList list_;
};

// A relatively positioned block class: its vertical position is the flow
// position moved by its relative offset.
template <typename Base>
class RelativeOffsetBox : public Base {
public:
    using Base::Base;

    bool IsPositioned() override { return true; }
    void SetY(std::int32_t y) override { Base::SetY(y + relative_offset_); }
    void SetRelativeOffsetY(int offset) override { relative_offset_ = offset; }
    std::int32_t GetRelativeOffsetY() const override { return relative_offset_; }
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
