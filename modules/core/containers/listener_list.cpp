#include "core/containers/listener_list.h"

namespace velka {

ListenerLink::~ListenerLink() {
    Unlink();
}

void ListenerLink::Detach() {
    Unlink();
}

void ListenerLink::AttachTo(ListenerList* list) {
    Unlink();
    if (list) AppendTo(list);
}

void ListenerLink::Notify(int /*code*/) {}

ListenerList::~ListenerList() {
    while (auto* listener = static_cast<ListenerLink*>(First())) {
        listener->Notify(0);
        // A listener that left (or was deleted) while notified is done with.
        if (listener != First()) continue;
        listener->Unlink();
        listener->Detach();
    }
}

void ListenerList::Add(ListenerLink* listener) {
    if (listener) listener->AppendTo(this);
}

void ListenerList::Broadcast(int code) {
    // The listeners wait in a private list; each goes back to this list once
    // notified, unless it went elsewhere meanwhile. Whatever is left waiting
    // when a listener throws goes back too.
    struct Pending : ListHead {
        explicit Pending(ListenerList* owner) : list(owner) { TakeAll(owner); }
        ~Pending() override { list->TakeAll(this); }
        ListenerList* list;
    } pending(this);
    while (auto* listener = static_cast<ListenerLink*>(pending.First())) {
        listener->Notify(code);
        if (pending.First() == listener) {
            listener->Unlink();
            listener->AppendTo(this);
        }
    }
}

}  // namespace velka
