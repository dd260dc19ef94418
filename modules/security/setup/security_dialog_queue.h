#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "platform/dialogs/certificate_dialog.h"

namespace velka {

class SecurityDialogItem;

// A dialog of the secure layer (a certificate warning, the choice of a
// client certificate, an installation result), shown through the
// certificate dialog. When it is answered and still queued for, its reply
// message is posted on the global dispatcher with the reply id and 1.
class SecurityDialogRecord : public CertificateDialogState {
public:
    ~SecurityDialogRecord() override;

    unsigned reply_message = 0;
    std::uintptr_t reply_id = 0;
    // The queue item that shows the record (cleared when either goes).
    SecurityDialogItem* item = nullptr;
};

// One waiting dialog of the queue.
class SecurityDialogItem : public ListLink {
public:
    explicit SecurityDialogItem(SecurityDialogRecord* shown);
    ~SecurityDialogItem() override;

    SecurityDialogRecord* record;
};

// The queue lives from core start-up to core shut-down; its dialogs are
// shown one at a time, the next on the next turn of the message loop.
void CreateSecurityDialogQueue();
void DestroySecurityDialogQueue();
// Shows the dialog now (at_once, modal; answers 0) or queues it and posts
// MSG_SECURITY_DIALOGS (1; 0 without a record, a queue or memory).
int QueueSecurityDialog(SecurityDialogRecord* record, bool at_once);
// The handling of MSG_SECURITY_DIALOGS: shows the first waiting dialog whose
// record still exists; does nothing while one of the queue is on screen.
void ProcessSecurityDialogQueue();

}  // namespace velka
