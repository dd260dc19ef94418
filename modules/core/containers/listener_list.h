#pragma once

#include "core/containers/list_head.h"
#include "core/containers/listener_link.h"

namespace velka {

// A list of listeners notified in order. Listeners may leave or join the
// list while they are being notified.
class ListenerList : public ListHead {
public:
    ListenerList() = default;
    // Each listener in turn is notified with code 0, unlinked and detached.
    ~ListenerList() override;

    // Appends the listener (nothing for null).
    void Add(ListenerLink* listener);
    // Notifies every listener that is in the list when the broadcast starts.
    // A listener that leaves during its notification is not put back;
    // listeners added during it are not notified by it and end up ahead of
    // those notified after them. A status thrown by a listener is thrown on
    // with every listener back in the list.
    void Broadcast(int code);
};

}  // namespace velka
