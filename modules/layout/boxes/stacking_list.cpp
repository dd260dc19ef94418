/*
 * Keeps positioned entries sorted by z-index and carries them from one layout pass to the next. An
 * entry hangs in main_ by its list link and in chain_ by chain_next_, while stacked_in_ points
 * back to the list. BeginPass moves the chained entries to waiting_, and RestoreInside takes them
 * from there through Insert.
 */
#include "layout/boxes/positioned_link.h"

#include <initializer_list>

#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"

namespace velka {

PositionedLink::~PositionedLink() { StackingList::Remove(this); }

// The entries are not owned. Clearing stacked_in_ keeps a later ~PositionedLink from reaching into
// a destroyed list.
StackingList::~StackingList() {
    for (ListHead* list : {&main_, &waiting_}) {
        while (ListLink* link = list->First()) {
            auto* entry = static_cast<PositionedLink*>(link);
            entry->stacked_in_ = nullptr;
            entry->chain_next_ = nullptr;
            entry->Unlink();
        }
    }
}

void StackingList::TakeOutOfChain(PositionedLink* entry) {
    for (PositionedLink** at = &chain_; *at; at = &(*at)->chain_next_) {
        if (*at == entry) {
            *at = entry->chain_next_;
            break;
        }
    }
    entry->chain_next_ = nullptr;
}

void StackingList::Remove(PositionedLink* entry) {
    if (StackingList* list = entry->stacked_in_) list->TakeOutOfChain(entry);
    entry->stacked_in_ = nullptr;
    entry->Unlink();
}

void StackingList::Insert(PositionedLink* entry) {
    Remove(entry);
    // The walk from the back passes greater z-indexes only, so equals keep insertion order: a new
    // 1 in 0, 1, 2 lands after the old 1.
    ListLink* after = main_.Last();
    while (after && static_cast<PositionedLink*>(after)->z_index_ > entry->z_index_) after = after->Prev();
    if (after)
        entry->InsertAfter(after);
    else
        entry->PrependTo(&main_);
    entry->stacked_in_ = this;
    entry->chain_next_ = chain_;
    chain_ = entry;
}

void StackingList::BeginPass() {
    while (PositionedLink* entry = chain_) {
        // The chain runs from newest to oldest, so prepending leaves waiting_ oldest first.
        chain_ = entry->chain_next_;
        entry->chain_next_ = nullptr;
        entry->stacked_in_ = nullptr;
        entry->Unlink();
        entry->PrependTo(&waiting_);
    }
}

void StackingList::RestoreInside(const MarkupElement* element, LayoutContext* context) {
    while (ListLink* link = waiting_.First()) {
        auto* entry = static_cast<PositionedLink*>(link);
        MarkupElement* entry_element = entry->Element();
        if (!element || !entry_element || !element->IsAncestorOf(entry_element)) break;
        Insert(entry);
        if (LayoutBox* box = entry_element->GetLayoutBox()) box->RepositionHorizontally(context);
    }
}

}  // namespace velka
