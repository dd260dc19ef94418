/*
 * Joins and leaves doubly linked lists by rewriting the element's own links, its neighbours' links
 * and the ends kept in the head. A missing neighbour means the element is at that end, so first_
 * or last_ changes instead. The linking methods overwrite the old links without mending the former
 * neighbours, so a linked element has to go through Unlink first.
 */
#include "core/containers/list_link.h"

#include "core/containers/list_head.h"

namespace velka {

void ListLink::AppendTo(ListHead* head) {
    head_ = head;
    prev_ = head->last_;
    next_ = nullptr;
    if (prev_) {
        prev_->next_ = this;
    } else {
        head->first_ = this;
    }
    head->last_ = this;
}

void ListLink::PrependTo(ListHead* head) {
    head_ = head;
    next_ = head->first_;
    prev_ = nullptr;
    if (next_) {
        next_->prev_ = this;
    } else {
        head->last_ = this;
    }
    head->first_ = this;
}

void ListLink::InsertAfter(ListLink* element) {
    head_ = element->head_;
    prev_ = element;
    next_ = element->next_;
    if (next_) {
        next_->prev_ = this;
    } else if (head_) {
        head_->last_ = this;
    }
    element->next_ = this;
}

void ListLink::InsertBefore(ListLink* element) {
    head_ = element->head_;
    next_ = element;
    prev_ = element->prev_;
    if (prev_) {
        prev_->next_ = this;
    } else if (head_) {
        head_->first_ = this;
    }
    element->prev_ = this;
}

void ListLink::Unlink() {
    if (!head_) return;
    if (next_) {
        next_->prev_ = prev_;
    } else {
        head_->last_ = prev_;
    }
    if (prev_) {
        prev_->next_ = next_;
    } else {
        head_->first_ = next_;
    }
    next_ = nullptr;
    prev_ = nullptr;
    // The null head is what makes a second Unlink return at once.
    head_ = nullptr;
}

}  // namespace velka
