/*
 * Shows certificate dialogs one after another, driven by the message loop. A queued record waits
 * in the list as an item, and each MSG_SECURITY_DIALOGS takes one item off, shows it, posts the
 * record's reply and then posts the message again for the next. Item and record point at each
 * other, and whichever is destroyed first clears the other's pointer, so a record may go away
 * while it waits or is on screen.
 */
#include "security/setup/security_dialog_queue.h"

#include <new>

#include "core/containers/list_head.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/messages/message_target.h"

namespace velka {

namespace {

// Receives MSG_SECURITY_DIALOGS from the dispatchers while it exists.
class SecurityDialogQueue : public MessageTarget {
public:
    SecurityDialogQueue() { GlobalSecurityDialogMessageTarget = this; }
    ~SecurityDialogQueue() override {
        if (GlobalSecurityDialogMessageTarget == this) GlobalSecurityDialogMessageTarget = nullptr;
        items.DeleteAll();
    }
    int OnMessage(unsigned message, std::uintptr_t /*first*/, std::intptr_t /*second*/) override {
        if (message == MSG_SECURITY_DIALOGS) ProcessSecurityDialogQueue();
        return 0;
    }

    ListHead items;
    bool showing = false;
};

SecurityDialogQueue* GlobalQueue = nullptr;

void PostNext() {
    if (GlobalDispatcher) (void)GlobalDispatcher->PostMessage(MSG_SECURITY_DIALOGS, 0, 0);
}

}  // namespace

SecurityDialogRecord::~SecurityDialogRecord() {
    if (item) item->record = nullptr;
}

SecurityDialogItem::SecurityDialogItem(SecurityDialogRecord* shown) : record(shown) {
    if (record) record->item = this;
}

SecurityDialogItem::~SecurityDialogItem() {
    Unlink();
    if (record) record->item = nullptr;
}

void CreateSecurityDialogQueue() {
    if (!GlobalQueue) GlobalQueue = new (std::nothrow) SecurityDialogQueue();
}

void DestroySecurityDialogQueue() {
    delete GlobalQueue;
    GlobalQueue = nullptr;
}

int QueueSecurityDialog(SecurityDialogRecord* record, bool at_once) {
    if (!record) return 0;
    if (at_once) {
        // This item joins no list; it only links the record to something its destructor can reach
        // while the dialog is up.
        SecurityDialogItem temporary(record);
        return ShowCertificateDialog(record);
    }
    if (!GlobalQueue) return 0;
    auto* item = new (std::nothrow) SecurityDialogItem(record);
    if (!item) return 0;
    item->AppendTo(&GlobalQueue->items);
    PostNext();
    return 1;
}

void ProcessSecurityDialogQueue() {
    if (!GlobalQueue || GlobalQueue->showing) return;
    auto* item = static_cast<SecurityDialogItem*>(GlobalQueue->items.First());
    // Items whose records were destroyed while waiting are dropped here; deleting one unlinks it,
    // so First() then gives its successor.
    while (item && !item->record) {
        delete item;
        item = static_cast<SecurityDialogItem*>(GlobalQueue->items.First());
    }
    if (!item) return;
    item->Unlink();
    // A message that arrives while the dialog is up returns at the check above; the PostNext below
    // makes up for it.
    GlobalQueue->showing = true;
    (void)ShowCertificateDialog(item->record);
    GlobalQueue->showing = false;
    // The record is tested again because it may have been destroyed during the dialog.
    if (item->record && GlobalDispatcher)
        (void)GlobalDispatcher->PostMessage(item->record->reply_message, item->record->reply_id, 1);
    // Posted even when the list is empty: the next turn then finds no item and posts nothing more.
    PostNext();
    delete item;
}

}  // namespace velka
