/*
 * Routes core messages to their receivers and keeps the subscriptions that decide who they are.
 * Messages are posted to the platform queue, directly or after a delay; HandleMessage later acts
 * on recorded failures, then tries the system-wide cases, the owner window and at last the
 * subscribers. Subscriber records belong to subscribers_, while by_object_ only points at them, so
 * both must change together. The unsubscribe methods set a mark, and DispatchToSubscribers frees
 * marked records when it is not nested. The failure flags and the list of live dispatchers are
 * shared by all dispatchers.
 */
#include "core/messages/message_dispatcher.h"

#include <new>

#include "core/language/language_string_ids.h"
#include "core/memory/free_memory.h"
#include "core/memory/memory_hooks.h"
#include "core/messages/delayed_message_queue.h"
#include "core/messages/queued_message_dialog.h"
#include "core/status.h"
#include "core/messages/message_queue_port.h"

namespace velka {

// One subscribed object with its subscriptions in subscribing order.
class MessageDispatcher::Subscriber : public ListLink {
public:
    explicit Subscriber(MessageTarget* object) : object(object) {}
    ~Subscriber() override { subscriptions.DeleteAll(); }
    MessageTarget* object;
    ListHead subscriptions;
};

class MessageDispatcher::Subscription : public ListLink {
public:
    Subscription(unsigned message, std::uintptr_t id) : message(message), id(id) {}
    // Set instead of unlinking the record, because a delivery further up the stack may hold this
    // record as its next step.
    int deleted = 0;
    unsigned message;
    std::uintptr_t id;
};

namespace {

// Process-wide condition flags.
constexpr unsigned kFlagOutOfMemory = 1;
constexpr unsigned kFlagAllocationFailed = 2;
constexpr unsigned kFlagWriteFailed = 4;
constexpr unsigned kFlagReporting = 0x80;

// Filled by the static setters and acted on by the next HandleMessage, whichever dispatcher that
// runs on.
unsigned GlobalConditionFlags = 0;

// The local static is built on first use, so the list exists as soon as the first dispatcher joins
// it, whatever the order of global initialisation.
ListHead& LiveDispatchers() {
    static ListHead live;
    return live;
}

}  // namespace

MessageDispatcher::MessageDispatcher(WindowPort* owner) : owner_(owner) {
    AppendTo(&LiveDispatchers());
}

MessageDispatcher::~MessageDispatcher() {
    // Leaving the live list comes first, so IsLive already answers false while the records are
    // torn down.
    Unlink();
    by_object_.clear();
    subscribers_.DeleteAll();
    dialogs_.DeleteAll();
}

// Compares addresses only and does not touch the object behind the argument, which may be gone.
bool MessageDispatcher::IsLive(const void* dispatcher) {
    for (ListLink* link = LiveDispatchers().First(); link; link = link->Next())
        if (static_cast<MessageDispatcher*>(link) == dispatcher) return true;
    return false;
}

MessageDispatcher::Subscriber* MessageDispatcher::FindSubscriber(MessageTarget* object) const {
    const auto found = by_object_.find(object);
    return found == by_object_.end() ? nullptr : found->second;
}

// Nothing is linked into the lists until every allocation has succeeded, so running out of memory
// leaves the list and the map as they were. Equal subscriptions are not merged: subscribing twice
// delivers twice.
int MessageDispatcher::Subscribe(MessageTarget* object, unsigned message, std::uintptr_t id) {
    Subscriber* subscriber = FindSubscriber(object);
    bool made = false;
    if (!subscriber) {
        subscriber = new (std::nothrow) Subscriber(object);
        if (!subscriber) return kStatusOutOfMemory;
        made = true;
    }
    auto* subscription = new (std::nothrow) Subscription(message, id);
    if (made && subscription) {
        try {
            by_object_.emplace(object, subscriber);
        } catch (const std::bad_alloc&) {
            delete subscription;
            subscription = nullptr;
        }
    }
    if (!subscription) {
        if (made) delete subscriber;
        return kStatusOutOfMemory;
    }
    if (made) subscriber->AppendTo(&subscribers_);
    subscription->AppendTo(&subscriber->subscriptions);
    return kStatusOk;
}

int MessageDispatcher::SubscribeMany(MessageTarget* object, std::uintptr_t id, const unsigned* messages, int count) {
    int status = kStatusOk;
    // A failure neither ends the loop nor undoes earlier subscriptions: if the second of three
    // fails, the first and third stay and the answer is out of memory.
    for (int i = 0; i < count; ++i)
        if (Subscribe(object, messages[i], id) < 0) status = kStatusOutOfMemory;
    return status;
}

bool MessageDispatcher::IsSubscribed(MessageTarget* object, unsigned message, std::uintptr_t id) const {
    Subscriber* subscriber = FindSubscriber(object);
    if (!subscriber) return false;
    for (ListLink* link = subscriber->subscriptions.First(); link; link = link->Next()) {
        auto* subscription = static_cast<Subscription*>(link);
        // The id must match exactly here: a subscription with id 0, although it receives the
        // message for any first parameter, does not answer for id 5.
        if (!subscription->deleted && subscription->message == message && subscription->id == id) return true;
    }
    return false;
}

// The subscriber record stays in place even when all its subscriptions are marked; a Subscribe
// that comes before the clean-up reuses it.
template <typename Match>
void MessageDispatcher::MarkDeleted(MessageTarget* object, Match match) {
    Subscriber* subscriber = FindSubscriber(object);
    if (!subscriber) return;
    for (ListLink* link = subscriber->subscriptions.First(); link; link = link->Next()) {
        auto* subscription = static_cast<Subscription*>(link);
        if (!subscription->deleted && match(*subscription)) subscription->deleted = 1;
    }
}

void MessageDispatcher::Unsubscribe(MessageTarget* object, unsigned message, std::uintptr_t id) {
    MarkDeleted(object, [&](const Subscription& s) { return s.message == message && s.id == id; });
}

void MessageDispatcher::UnsubscribeMessage(MessageTarget* object, unsigned message) {
    MarkDeleted(object, [&](const Subscription& s) { return s.message == message; });
}

// Because of the mark, repeated calls yield the object's subscriptions with that id one after
// another, oldest first.
unsigned MessageDispatcher::UnsubscribeFirstById(MessageTarget* object, std::uintptr_t id) {
    Subscriber* subscriber = FindSubscriber(object);
    if (!subscriber) return 0;
    for (ListLink* link = subscriber->subscriptions.First(); link; link = link->Next()) {
        auto* subscription = static_cast<Subscription*>(link);
        if (!subscription->deleted && subscription->id == id) {
            subscription->deleted = 1;
            return subscription->message;
        }
    }
    return 0;
}

void MessageDispatcher::UnsubscribeId(MessageTarget* object, std::uintptr_t id) {
    MarkDeleted(object, [&](const Subscription& s) { return s.id == id; });
}

void MessageDispatcher::UnsubscribeAll(MessageTarget* object) {
    MarkDeleted(object, [](const Subscription&) { return true; });
}

int MessageDispatcher::PostMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (!GlobalMessageQueuePort) return 0;
    // The port reports refusal as a negative status, which is turned into the 0 or 1 that callers
    // expect.
    return GlobalMessageQueuePort->PostMessage(message, this, first, second) < 0 ? 0 : 1;
}

int MessageDispatcher::PostDelayedMessage(unsigned message, std::uintptr_t first, std::intptr_t second,
                                          int delay_ms) {
    if (delay_ms == 0) return PostMessage(message, first, second);
    if (!GlobalDelayedMessageQueue) return 0;
    return GlobalDelayedMessageQueue->Insert(this, message, first, second, delay_ms);
}

void MessageDispatcher::RemoveDelayedMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (GlobalDelayedMessageQueue) GlobalDelayedMessageQueue->Remove(this, message, first, second);
}

int MessageDispatcher::DispatchToSubscribers(unsigned message, std::uintptr_t first, std::intptr_t second) {
    // Counts nested deliveries: a subscriber's OnMessage can start another one on this dispatcher,
    // and that inner walk must not free records the outer walk still points to.
    ++depth_;
    // Last to first, each predecessor noted before the entry is worked on:
    // entries added meanwhile lie behind the walk, and marked entries are
    // only freed when this delivery is not nested.
    for (ListLink* link = subscribers_.Last(); link;) {
        auto* subscriber = static_cast<Subscriber*>(link);
        link = link->Prev();
        // The check comes before the subscriptions are walked, so a subscriber that loses its last
        // one below is itself freed only by a later delivery that is not nested.
        if (subscriber->subscriptions.IsEmpty()) {
            if (depth_ == 1) {
                by_object_.erase(subscriber->object);
                subscriber->Unlink();
                delete subscriber;
            }
            continue;
        }
        // A subscription with id 5 is served only when first is 5, one with id 0 for any first. An
        // object with several matching subscriptions is called once for each.
        for (ListLink* item = subscriber->subscriptions.Last(); item;) {
            auto* subscription = static_cast<Subscription*>(item);
            item = item->Prev();
            if (subscription->deleted) {
                if (depth_ == 1) {
                    subscription->Unlink();
                    delete subscription;
                }
            } else if (subscription->message == message && (subscription->id == 0 || subscription->id == first)) {
                (void)subscriber->object->OnMessage(message, first, second);
            }
        }
    }
    --depth_;
    return 0;
}

void MessageDispatcher::SetOutOfMemoryFlags(int hard) {
    GlobalConditionFlags |= kFlagAllocationFailed;
    if (hard) GlobalConditionFlags |= kFlagOutOfMemory;
}

void MessageDispatcher::SetWriteErrorFlag() {
    GlobalConditionFlags |= kFlagWriteFailed;
}

void MessageDispatcher::ReportFailures() {
    if (!GlobalConditionFlags || (GlobalConditionFlags & kFlagReporting)) return;
    unsigned flags = GlobalConditionFlags;
    // Makes a delivery nested in the handlers below return at the check above instead of reporting
    // the same failures again.
    GlobalConditionFlags = kFlagReporting;
    // A file that could not be written loses what it held: the user is told
    // (at most every 4 s) by a queued information box. Running out of
    // memory frees memory, silently, as does a soft allocation failure.
    if ((flags & kFlagWriteFailed) && OnWriteErrorFlag() && GlobalDispatcher)
        (void)GlobalDispatcher->QueueMessageDialog(QueuedMessageDialog::kInformation, nullptr, nullptr,
                                                   kLanguageStringWriteFailed, 0);
    // A hard failure sets both memory bits, 1 + 2 = 3, so it has to be tested first; the soft
    // handler runs only for 2 without 1.
    if (flags & kFlagOutOfMemory)
        OnOutOfMemoryFlag();
    else if (flags & kFlagAllocationFailed)
        OnSoftFailureFlag();
    GlobalConditionFlags = 0;
}

int MessageDispatcher::HandleMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    ReportFailures();
    // Only a dispatcher without a window asks for the collection, passing 0 when first is 0 and -1
    // otherwise. The message is not consumed by this and still goes on to the subscribers.
    if (message == MSG_SCRIPT_COLLECT && !owner_) {
        MemoryHooks& hooks = GetMemoryHooks();
        if (hooks.script_request_collection) hooks.script_request_collection(1, first == 0 ? 0 : -1);
    }
    switch (message) {
        // System-wide cases: consumed here. The cache messages go to the URL
        // manager, new windows to the window manager and the security
        // dialogs' turn to their queue; the waiting authentications' handler
        // does not exist yet, so there is nothing to run for them.
        case MSG_CACHE_CHECK_SIZE:
        case MSG_CACHE_DELETE_FILES:
        case MSG_CACHE_WRITE_INDEX:
        case MSG_URL_IDLE_CHECK:
            return GlobalCacheMessageTarget ? GlobalCacheMessageTarget->OnMessage(message, first, second) : 0;
        case MSG_AUTH_PROCESS_WAITING:
            return 0;
        case MSG_SECURITY_DIALOGS:
            return GlobalSecurityDialogMessageTarget ? GlobalSecurityDialogMessageTarget->OnMessage(message, first, second) : 0;
        case MSG_SHOW_MESSAGE_DIALOGS:
            return ShowQueuedDialogs(static_cast<std::uint32_t>(first));
        case MSG_RESOLVER_DONE:
            return GlobalResolverMessageTarget ? GlobalResolverMessageTarget->OnMessage(message, first, second) : 0;
        case MSG_OPEN_IN_NEW_WINDOW:
            return GlobalNewWindowMessageTarget ? GlobalNewWindowMessageTarget->OnMessage(message, first, second) : 0;
        default:
            break;
    }
    // A nonzero answer from the window ends the handling, so subscribers see only what the window
    // left unconsumed.
    if (owner_)
        if (int consumed = owner_->HandleMessage(message, first, second)) return consumed;
    return DispatchToSubscribers(message, first, second);
}

}  // namespace velka
