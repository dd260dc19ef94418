#pragma once

#include "core/containers/list_link.h"

namespace velka {

// The head of an intrusive list of ListLink elements. Destroying a head does
// not touch its elements; DeleteAll deletes them.
class ListHead {
public:
    ListHead() = default;
    ListHead(const ListHead&) = delete;
    ListHead& operator=(const ListHead&) = delete;
    virtual ~ListHead() = default;

    ListLink* First() const { return first_; }
    ListLink* Last() const { return last_; }
    bool IsEmpty() const { return !first_; }

    // True when walking backwards from the element reaches this list's
    // first element; false for null.
    bool Contains(const ListLink* element) const;
    // Number of elements, by walking.
    int Count() const;
    // Unlinks and deletes every element, first to last.
    void DeleteAll();
    // Moves every element of the other list behind this list's last, in
    // order; the other list is left empty.
    void TakeAll(ListHead* other);

private:
    friend class ListLink;

    ListLink* first_ = nullptr;
    ListLink* last_ = nullptr;
};

}  // namespace velka
