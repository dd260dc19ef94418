/*
 * Runs the card timer on delayed messages. SetTimer chooses the WmlVariable that holds the time,
 * StartTimer posts the message, and OnMessage performs the card's timer event when it arrives.
 * kTimerRunsFlag is set only while a message is awaited, and timer_subscribed_ keeps the
 * subscription from being made twice.
 */
#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "doctree/services/wml_holder_port.h"
#include "doctree/text/character_classes.h"
#include "doctree/wml/wml_context.h"
#include "doctree/wml/wml_variable.h"

namespace velka {

namespace {

// The timer's value in tenths of a second.
int TenthsOf(const WmlVariable* timer) {
    const char16_t* value = timer ? timer->Value() : nullptr;
    int tenths = 0;
    // Reading stops at the first character that is no digit, so "12a" gives 12. No timer gives 0,
    // which StartTimer takes as nothing to start.
    for (int i = 0; value && IsAsciiDigit(value[i]); ++i)
        if (tenths < 100000000) tenths = tenths * 10 + (value[i] - '0');
    return tenths;
}

MessageDispatcher* DispatcherOf(WmlHolderPort* owner) { return owner ? owner->WindowDispatcher() : nullptr; }

}  // namespace

int WmlContext::SetTimer(const char16_t* name, const char16_t* value) {
    const bool named = name && *name;
    // A variable that already has a value wins over the given one: with t at "30", a timer named t
    // and given "50" starts from "30".
    const char16_t* start = named && FindVariable(name, -1) ? FindVariable(name, -1) : value;
    if (!start || !IsAsciiDigit(start[0])) return kStatusFailed;
    if (named) {
        WmlVariable* variable = SetVariable(name, start);
        if (!variable) return kStatusOutOfMemory;
        // When the name is that of the present timer, the record is kept, as timer_ is about to
        // point to it again.
        if (timer_ != variable) DeleteTimer();
        timer_ = variable;
        timer_owned_ = false;
    } else {
        auto* record = new (std::nothrow) WmlVariable;
        // The new record is complete before the old timer is deleted, so running out of memory
        // leaves the old one in place.
        if (!record || record->SetName(nullptr, 0) < 0 || record->SetValue(start, TerminatedLength(start)) < 0) {
            delete record;
            return kStatusOutOfMemory;
        }
        DeleteTimer();
        timer_ = record;
        timer_owned_ = true;
    }
    if (start[0] == '0' && start[1] == 0) StopTimer();
    return kStatusOk;
}

void WmlContext::DeleteTimer() {
    if (!timer_) return;
    // Take the record out of its list first, or the list would keep a pointer to freed memory.
    timer_->Unlink();
    delete timer_;
    timer_ = nullptr;
    timer_owned_ = false;
}

void WmlContext::StartTimer(bool start) {
    MessageDispatcher* dispatcher = DispatcherOf(owner_);
    const int tenths = TenthsOf(timer_);
    if (!start || !timer_ || !dispatcher || tenths <= 0) {
        StopTimer();
        return;
    }
    if (!timer_subscribed_) {
        if (dispatcher->Subscribe(this, MSG_WML_TIMER, 0) < 0) return;
        timer_subscribed_ = true;
    }
    // Remove a message still waiting, so a restart does not fire twice.
    dispatcher->RemoveDelayedMessage(MSG_WML_TIMER, 0, 0);
    // Tenths become milliseconds: a value of "50" waits 5000. The flag is set only if the message
    // was posted.
    if (dispatcher->PostDelayedMessage(MSG_WML_TIMER, 0, 0, tenths * 100)) flags_ |= kTimerRunsFlag;
}

void WmlContext::StopTimer() {
    flags_ &= ~kTimerRunsFlag;
    if (MessageDispatcher* dispatcher = DispatcherOf(owner_)) {
        dispatcher->RemoveDelayedMessage(MSG_WML_TIMER, 0, 0);
        if (timer_subscribed_) dispatcher->UnsubscribeMessage(this, MSG_WML_TIMER);
    }
    timer_subscribed_ = false;
    // Slot 0 is the timer event. If one waits for a new card, it is dropped together with its
    // timer.
    if (new_card_events_[0]) {
        delete new_card_events_[0];
        new_card_events_[0] = nullptr;
        DeleteTimer();
    }
}

int WmlContext::OnMessage(unsigned message, std::uintptr_t, std::intptr_t) {
    // A message that arrives after StopTimer finds the flag cleared and is ignored.
    if (message != MSG_WML_TIMER || !(flags_ & kTimerRunsFlag)) return kStatusOk;
    flags_ &= ~kTimerRunsFlag;
    if (card_events_[0]) return PerformTask(card_events_[0], kWmlOnTimer) == kStatusOk ? kStatusOk : kStatusOutOfMemory;
    // With no event to run, the variable is set to "0" to show that the time has run out.
    if (timer_ && timer_->SetValue(u"0", 1) < 0) return kStatusOutOfMemory;
    return kStatusOk;
}

}  // namespace velka
