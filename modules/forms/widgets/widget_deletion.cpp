// Deferred deletion: deleted widgets wait on one list that a posted core
// message frees, so that a widget deleted from inside its own listener call
// is never touched after it is freed.

#include "core/messages/message_dispatcher.h"
#include "forms/widgets/widget.h"
#include "forms/widgets/widget_messages.h"

namespace velka {

namespace {

struct PendingWidgets {
    ListHead list;
    // The widget subscribed for the message that frees the list, while the
    // message is on its way.
    Widget* poster = nullptr;
};

PendingWidgets* GlobalPendingWidgets = nullptr;

}  // namespace

void WidgetModuleInit() {
    if (!GlobalPendingWidgets) GlobalPendingWidgets = new PendingWidgets;
}

void WidgetModuleShutdown() {
    if (!GlobalPendingWidgets) return;
    // Widgets deleted by the ones freed here go at once.
    PendingWidgets* pending = GlobalPendingWidgets;
    GlobalPendingWidgets = nullptr;
    pending->list.DeleteAll();
    delete pending;
}

void Widget::Delete() {
    PendingWidgets* pending = GlobalPendingWidgets;
    if (pending && Head() == &pending->list) return;
    RemoveFromParent();
    PrepareForDeletion();
    if (!pending) {
        delete this;
        return;
    }
    AppendTo(&pending->list);
    if (pending->poster || !GlobalDispatcher) return;
    auto identity = reinterpret_cast<std::uintptr_t>(this);
    if (GlobalDispatcher->Subscribe(this, MSG_FREE_WIDGETS, identity) < 0) return;
    if (!GlobalDispatcher->PostMessage(MSG_FREE_WIDGETS, identity, 0)) {
        GlobalDispatcher->Unsubscribe(this, MSG_FREE_WIDGETS, identity);
        return;
    }
    pending->poster = this;
}

int Widget::OnMessage(unsigned message, std::uintptr_t, std::intptr_t) {
    PendingWidgets* pending = GlobalPendingWidgets;
    if (message != MSG_FREE_WIDGETS || !pending || pending->poster != this) return 0;
    // Widgets deleted while these are freed wait for a message of their own.
    ListHead doomed;
    doomed.TakeAll(&pending->list);
    pending->poster = nullptr;
    // Frees this widget too; nothing of it is touched afterwards.
    doomed.DeleteAll();
    return 0;
}

}  // namespace velka
