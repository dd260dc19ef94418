/*
 * Turns a posted message into one decoding step of the image manager. Create subscribes the
 * scheduler, Request posts the message, and OnMessage passes it on once SetManager has named a
 * manager; destruction ends the subscription.
 */
#include "render/images/decode_scheduler.h"

#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "render/images/image_manager.h"

namespace velka {

DecodeScheduler* DecodeScheduler::Create() {
    // Without a dispatcher no message could reach the scheduler.
    if (!GlobalDispatcher) return nullptr;
    auto* scheduler = new (std::nothrow) DecodeScheduler();
    if (!scheduler) return nullptr;
    if (GlobalDispatcher->Subscribe(scheduler, MSG_DECODE_NEXT_IMAGE, 0) < 0) {
        delete scheduler;
        return nullptr;
    }
    return scheduler;
}

DecodeScheduler::~DecodeScheduler() {
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
}

bool DecodeScheduler::Request() {
    return GlobalDispatcher && GlobalDispatcher->PostMessage(MSG_DECODE_NEXT_IMAGE, 0, 0) != 0;
}

int DecodeScheduler::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    (void)first;
    (void)second;
    if (message == MSG_DECODE_NEXT_IMAGE && manager_) manager_->DecodeNextPending();
    return 0;
}

}  // namespace velka
