#pragma once

namespace velka {

class ListHead;

// Base of every element of an intrusive list: objects join and leave lists
// without any allocation. The destructor does not unlink: classes whose
// elements may still be linked when destroyed unlink them in their own
// destructors (the head may already be gone when an element dies).
class ListLink {
public:
    ListLink() = default;
    ListLink(const ListLink&) = delete;
    ListLink& operator=(const ListLink&) = delete;
    virtual ~ListLink() = default;

    // The element's 8-bit key, for tables that file elements by key; null
    // by default.
    virtual const char* GetKey() const { return nullptr; }

    ListLink* Next() const { return next_; }
    ListLink* Prev() const { return prev_; }
    // The list the element is in, null while unlinked.
    ListHead* Head() const { return head_; }

    // Link the element, which must be unlinked, at the end or the start of
    // a list.
    void AppendTo(ListHead* head);
    void PrependTo(ListHead* head);
    // Link the element, which must be unlinked, behind or ahead of an
    // element of a list.
    void InsertAfter(ListLink* element);
    void InsertBefore(ListLink* element);
    // Takes the element out of its list; nothing for an unlinked element.
    void Unlink();

private:
    friend class ListHead;

    ListLink* next_ = nullptr;
    ListLink* prev_ = nullptr;
    ListHead* head_ = nullptr;
};

}  // namespace velka
