/*
 * Walks, empties and splices whole lists through the links stored in the elements, without
 * allocating.
 */
#include "core/containers/list_head.h"

namespace velka {

bool ListHead::Contains(const ListLink* element) const {
    if (!element) return false;
    while (element->Prev()) element = element->Prev();
    return element == first_;
}

int ListHead::Count() const {
    int count = 0;
    for (const ListLink* element = first_; element; element = element->Next()) ++count;
    return count;
}

void ListHead::DeleteAll() {
    // Unlink moves first_ on to the next element, which ends the loop. It must precede delete,
    // since the ListLink destructor leaves neighbours and head untouched.
    while (ListLink* element = first_) {
        element->Unlink();
        delete element;
    }
}

void ListHead::TakeAll(ListHead* other) {
    if (!other || other == this || !other->first_) return;
    // Each element stores its head, so the move costs one step per element although the splice
    // itself does not.
    for (ListLink* element = other->first_; element; element = element->next_) element->head_ = this;
    other->first_->prev_ = last_;
    if (last_) {
        last_->next_ = other->first_;
    } else {
        first_ = other->first_;
    }
    last_ = other->last_;
    other->first_ = nullptr;
    other->last_ = nullptr;
}

}  // namespace velka
