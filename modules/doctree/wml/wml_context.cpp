/*
 * Holds the WML state of a document holder and moves it from one card to the next. SaveState puts
 * the bindings of the card being left aside, and the new card then fills the live lists and the
 * new event slots. PerformPendingTask either restores the old lists, when access was denied, or
 * turns pending values into variables, makes the new events current and starts the event task or
 * the timer. Lookups see pending values before settled variables, so a running task already works
 * with its own values.
 */
#include "doctree/wml/wml_context.h"

#include <new>

#include "core/status.h"
#include "doctree/services/wml_holder_port.h"
#include "doctree/text/character_classes.h"
#include "doctree/wml/wml_variable.h"

namespace velka {

namespace {

// A new record of a name and value; null when out of memory.
WmlVariable* MakeVariable(const char16_t* name, const char16_t* value) {
    auto* variable = new (std::nothrow) WmlVariable;
    if (!variable) return nullptr;
    if (variable->SetName(name, TerminatedLength(name)) < 0 || variable->SetValue(value, TerminatedLength(value)) < 0) {
        delete variable;
        return nullptr;
    }
    return variable;
}

}  // namespace

WmlContext::~WmlContext() {
    // The timer goes first because it may be one of the records in variables_. Bindings are
    // deleted before the bound elements they point to.
    StopTimer();
    DeleteTimer();
    DeleteCardEvents(card_events_);
    DeleteCardEvents(new_card_events_);
    DeleteSavedState();
    variables_.DeleteAll();
    pending_values_.DeleteAll();
    bindings_.DeleteAll();
    bound_elements_.DeleteAll();
}

void WmlContext::DeleteCardEvents(WmlBoundElement** events) {
    for (int i = 0; i < kCardEventCount; ++i) {
        delete events[i];
        events[i] = nullptr;
    }
}

void WmlContext::DeleteSavedState() {
    saved_bindings_.DeleteAll();
    saved_bound_elements_.DeleteAll();
    state_saved_ = false;
}

// Copies are appended to the records already in these lists. A record that fails is skipped and
// the rest are still copied. Bindings, card events and the timer are not taken over.
int WmlContext::CopyFrom(const WmlContext& other, WmlHolderPort* new_owner) {
    if (new_owner) owner_ = new_owner;
    flags_ = other.flags_;
    int status = kStatusOk;
    const ListHead* lists[] = {&other.variables_, &other.pending_values_};
    ListHead* copies[] = {&variables_, &pending_values_};
    for (int i = 0; i < 2; ++i) {
        for (ListLink* link = lists[i]->First(); link; link = link->Next()) {
            auto* copy = new (std::nothrow) WmlVariable;
            if (!copy || copy->CopyFrom(*static_cast<WmlVariable*>(link)) < 0) {
                delete copy;
                status = kPartial;
                continue;
            }
            copy->AppendTo(copies[i]);
        }
    }
    return status;
}

void WmlContext::NewContext(int history_mark) {
    history_mark_ = history_mark;
    flags_ = 0;
    StopTimer();
    DeleteTimer();
    DeleteCardEvents(card_events_);
    DeleteCardEvents(new_card_events_);
    pending_values_.DeleteAll();
    variables_.DeleteAll();
    bindings_.DeleteAll();
    bound_elements_.DeleteAll();
    if (owner_) owner_->TrimHistory();
}

int WmlContext::SaveState() {
    DeleteSavedState();
    saved_bound_elements_.TakeAll(&bound_elements_);
    saved_bindings_.TakeAll(&bindings_);
    state_saved_ = true;
    // The mask 0x9C keeps the holder, REFRESH, PREV and GO flags (0x80, 0x10, 0x08, 0x04) and
    // drops all others, access denied included. For example, 0x406 becomes 0x104.
    flags_ = (flags_ & 0x9C) | kFirstCardFlag;
    return kStatusOk;
}

void WmlContext::RestoreStateWithMessage() {
    if (owner_) owner_->ShowAccessDenied();
    // The flag tells a saved card without any bindings from no saved card at all; in the latter
    // case the live lists must stay as they are.
    if (!state_saved_) return;
    bindings_.DeleteAll();
    bound_elements_.DeleteAll();
    bound_elements_.TakeAll(&saved_bound_elements_);
    bindings_.TakeAll(&saved_bindings_);
    state_saved_ = false;
}

int WmlContext::PerformPendingTask() {
    if (flags_ & kAccessDeniedFlag) {
        RestoreStateWithMessage();
        return kStatusOk;
    }
    if ((flags_ & kGoFlag) && (flags_ & kNewContextFlag)) NewContext(-1);
    while (ListLink* link = pending_values_.First()) {
        auto* pending = static_cast<WmlVariable*>(link);
        // The record leaves the pending list before it is deleted or moved to the variables. An
        // existing variable is updated in place, so pointers to its record stay valid. If a name
        // is pending twice, the later value wins.
        pending->Unlink();
        if (WmlVariable* existing = FindRecord(variables_, pending->Name(), pending->NameLength())) {
            const int status = existing->SetValue(pending->Value(), pending->ValueLength());
            delete pending;
            if (status < 0) return kStatusOutOfMemory;
        } else {
            pending->AppendTo(&variables_);
        }
    }
    // The old card's lists are given up only after the values were taken; the early return above
    // leaves them saved.
    DeleteSavedState();
    DeleteCardEvents(card_events_);
    for (int i = 0; i < kCardEventCount; ++i) {
        // Ownership moves with the pointer, so the new slot is cleared to keep the element from
        // being deleted twice.
        card_events_[i] = new_card_events_[i];
        new_card_events_[i] = nullptr;
    }
    WmlBoundElement* backward = card_events_[2];
    WmlBoundElement* forward = card_events_[1];
    // Slot 2 runs only after PREV, and slot 1 only when neither PREV nor REFRESH is set. The flags
    // are cleared before PerformTask starts the next navigation. The timer of slot 0 is started
    // here only if neither event ran: PREV without a backward task, for example, gets as far as
    // the timer.
    if (backward && (flags_ & kPrevFlag)) {
        flags_ &= ~(kPrevFlag | kHolderFlag);
        return PerformTask(backward, kWmlOnEnterBackward);
    }
    if (forward && !(flags_ & (kPrevFlag | kRefreshFlag))) {
        flags_ &= ~(kPrevFlag | kHolderFlag);
        return PerformTask(forward, kWmlOnEnterForward);
    }
    if (card_events_[0]) StartTimer(true);
    flags_ &= ~(kGoFlag | kPrevFlag | kRefreshFlag | kHolderFlag);
    return kStatusOk;
}

WmlVariable* WmlContext::FindRecord(const ListHead& list, const char16_t* name, int length) const {
    for (ListLink* link = list.First(); link; link = link->Next()) {
        auto* variable = static_cast<WmlVariable*>(link);
        if (variable->HasName(name, length)) return variable;
    }
    return nullptr;
}

const char16_t* WmlContext::FindVariable(const char16_t* name, int length) const {
    if (!name) return nullptr;
    if (length < 0) length = TerminatedLength(name);
    const WmlVariable* variable = FindRecord(pending_values_, name, length);
    if (!variable) variable = FindRecord(variables_, name, length);
    return variable ? variable->Value() : nullptr;
}

WmlVariable* WmlContext::SetVariable(const char16_t* name, const char16_t* value) {
    if (!name) return nullptr;
    // Pending values are not touched, so FindVariable still answers a pending value of the same
    // name instead of the one set here.
    if (WmlVariable* variable = FindRecord(variables_, name, TerminatedLength(name)))
        return variable->SetValue(value, TerminatedLength(value)) < 0 ? nullptr : variable;
    WmlVariable* variable = MakeVariable(name, value);
    if (variable) variable->AppendTo(&variables_);
    return variable;
}

WmlVariable* WmlContext::AddPendingValue(const char16_t* name, const char16_t* value) {
    WmlVariable* variable = name ? MakeVariable(name, value) : nullptr;
    if (variable) variable->AppendTo(&pending_values_);
    return variable;
}

}  // namespace velka
