#pragma once

#include "core/containers/list_link.h"

namespace velka {

class ListenerList;

// A listener that a ListenerList notifies with a code.
class ListenerLink : public ListLink {
public:
    // Leaves its list.
    ~ListenerLink() override;

    // Leaves its current list.
    virtual void Detach();
    // Leaves its current list and joins the given one at the end (none for
    // null).
    virtual void AttachTo(ListenerList* list);
    // Told of an event of the list; the base does nothing.
    virtual void Notify(int code);
};

}  // namespace velka
