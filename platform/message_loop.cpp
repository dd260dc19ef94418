#include "platform/message_loop.h"

#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/platform_message_queue.h"

namespace velka {

int RunMessageLoop(PlatformMessageQueue* queue, void* modal_object) {
    if (modal_object) queue->AddModal(modal_object);
    host::Message message;
    while (host::GetMessage(message)) {
        if (!PreTranslateKey(queue, message)) {
            host::TranslateMessage(message);
            host::DispatchMessage(message);
        }
        if (!GlobalClosingFlag) queue->Kick();
        if (modal_object && !queue->IsModal(modal_object)) return 0;
    }
    // A nested loop hands the quit message on, so that the loops around it
    // end as well instead of waiting for a quit that was already taken.
    if (modal_object) host::PostQuitMessage(static_cast<int>(message.wparam));
    return 0;
}

}  // namespace velka
