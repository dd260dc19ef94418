#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/messages/message_ids.h"
#include "core/messages/message_target.h"
#include "core/messages/window_port.h"

namespace velka {

class QueuedMessageDialog;

// Delivers core messages (id, dispatcher, first, second) to subscribed
// message targets. One dispatcher belongs to each browser window (its owner)
// and one global dispatcher has no owner. A message is handled first by a
// few system-wide cases, then by the owner window, then by every subscriber
// whose id is 0 or equals the first parameter, the most recently subscribed
// first. Unsubscribing only marks records; the next delivery that is not
// nested frees them. Main thread only.
class MessageDispatcher : public ListLink {
public:
    // Joins the process-wide list of live dispatchers.
    explicit MessageDispatcher(WindowPort* owner = nullptr);
    // Leaves the list and frees every subscriber and subscription.
    ~MessageDispatcher() override;

    WindowPort* Owner() const { return owner_; }

    // Subscription: 0, or -2 when memory ran out.
    [[nodiscard]] int Subscribe(MessageTarget* object, unsigned message, std::uintptr_t id);
    [[nodiscard]] int SubscribeMany(MessageTarget* object, std::uintptr_t id, const unsigned* messages, int count);
    bool IsSubscribed(MessageTarget* object, unsigned message, std::uintptr_t id) const;
    void Unsubscribe(MessageTarget* object, unsigned message, std::uintptr_t id);
    void UnsubscribeMessage(MessageTarget* object, unsigned message);
    // The message id of the first live subscription with that id, now
    // marked deleted; 0 when none.
    unsigned UnsubscribeFirstById(MessageTarget* object, std::uintptr_t id);
    void UnsubscribeId(MessageTarget* object, std::uintptr_t id);
    void UnsubscribeAll(MessageTarget* object);

    // 1 when queued, 0 when the platform queue refused it or does not exist.
    int PostMessage(unsigned message, std::uintptr_t first, std::intptr_t second);
    // A delay of 0 posts at once; otherwise the delayed-message queue takes
    // it (1), or 0 when that queue does not exist or has no free entry.
    int PostDelayedMessage(unsigned message, std::uintptr_t first, std::intptr_t second, int delay_ms);
    // Removes the first waiting delayed message equal in all four values.
    void RemoveDelayedMessage(unsigned message, std::uintptr_t first, std::intptr_t second);

    int HandleMessage(unsigned message, std::uintptr_t first, std::intptr_t second);
    int DispatchToSubscribers(unsigned message, std::uintptr_t first, std::intptr_t second);

    // Queues a message box of that kind (QueuedMessageDialog::Kind) and
    // posts MSG_SHOW_MESSAGE_DIALOGS for it to this dispatcher; answers its
    // sequence number. The texts are copied; when memory runs out it is
    // reported and nothing is queued, but the number is used up all the same.
    std::uint32_t QueueMessageDialog(int kind, const char16_t* text_a, const char16_t* text_b,
                                     std::int32_t value_e, unsigned reply_message);
    // Queues an entry that shows nothing and answers its reply with 0; 1 when
    // its message was posted, else 0.
    int QueueMessageDialogForObject(void* object, const char16_t* text_a, const char16_t* text_b,
                                    unsigned reply_message);
    // The handling of MSG_SHOW_MESSAGE_DIALOGS: at the top level shows the
    // dialog of that number and every deferred one, and frees the shown
    // ones; nested, only defers the dialog of that number. Answers 0.
    int ShowQueuedDialogs(std::uint32_t sequence_number);

    // Failure recording of MemoryManager::ReportStatus; acted on by the next
    // delivery.
    static void SetOutOfMemoryFlags(int hard);
    static void SetWriteErrorFlag();

    // Whether the dispatcher is still alive (messages for dead ones are dropped).
    static bool IsLive(const void* dispatcher);

private:
    class Subscriber;
    class Subscription;
    Subscriber* FindSubscriber(MessageTarget* object) const;
    template <typename Match>
    void MarkDeleted(MessageTarget* object, Match match);
    void ReportFailures();
    std::uint32_t QueueDialog(int kind, const char16_t* text_a, const char16_t* text_b, std::int32_t value_e,
                              unsigned reply_message, void* object, bool& posted);
    void ShowDialog(QueuedMessageDialog* dialog);

    WindowPort* owner_;
    ListHead subscribers_;
    // Each subscribed object's record, so that subscribing and unsubscribing
    // do not walk the list (a page with thousands of images subscribes
    // thousands of loads).
    std::unordered_map<const MessageTarget*, Subscriber*> by_object_;
    ListHead dialogs_;
    std::uint32_t dialog_counter_ = 0;
    int depth_ = 0;
};

// The dispatcher without a window, from core start-up to core shut-down.
inline MessageDispatcher* GlobalDispatcher = nullptr;

// Receiver of MSG_RESOLVER_DONE, the host-name lookups' results: the resolver
// manager lives in the platform layer, so it puts itself here while it
// exists. Null means the results are dropped.
inline MessageTarget* GlobalResolverMessageTarget = nullptr;

// Receiver of the URL manager's housekeeping messages (MSG_CACHE_CHECK_SIZE,
// MSG_CACHE_DELETE_FILES, MSG_CACHE_WRITE_INDEX, MSG_URL_IDLE_CHECK) on the
// global dispatcher: the manager puts itself here while it exists. Null
// means the messages are dropped.
inline MessageTarget* GlobalCacheMessageTarget = nullptr;

// Receiver of MSG_SECURITY_DIALOGS, the turn of the next queued security
// dialog: the secure layer's dialog queue puts itself here while it exists.
// Null means the message is dropped.
inline MessageTarget* GlobalSecurityDialogMessageTarget = nullptr;

// Receiver of MSG_OPEN_IN_NEW_WINDOW, a navigation that needs a new window:
// the window manager lies above the core, so it puts itself here while it
// exists. Null means the requests are dropped.
inline MessageTarget* GlobalNewWindowMessageTarget = nullptr;

}  // namespace velka
