/*
 * Holds the keyboard focus and carries key events and user actions to the focused target and up
 * through its ancestors. A key press is offered as a plain action first and then matched against
 * the shortcuts of the contexts on that path; a match runs its chain through RunActionChain,
 * RunAction and Offer. Focus changes go through SetKeyboardFocus, which also updates what the
 * ancestors remember and drops a half-typed sequence. Handled named actions post a message that
 * leads to the listeners, so Init must have subscribed before such updates can arrive.
 */
#include "platform/input/input_router.h"

#include <algorithm>
#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "platform/input/focus_target.h"
#include "platform/input/shortcut_table.h"
#include "platform/input/user_action.h"

namespace velka {

namespace {

constexpr int kFirstUnnamedAction = 106;

// The action runs with the input type in its data fields: key, modifiers.
UserAction* NewKeyAction(int number, unsigned key, int modifiers) {
    UserAction* action = NewUserAction(number, static_cast<int>(key));
    if (!action) return nullptr;
    action->SetModifiers(modifiers);
    action->SetInputType(kInputKeyboard);
    return action;
}

}  // namespace

InputRouter::InputRouter() = default;

InputRouter::~InputRouter() {
    if (subscribed_ && GlobalDispatcher)
        GlobalDispatcher->Unsubscribe(this, MSG_INPUT_STATE_UPDATE, reinterpret_cast<std::uintptr_t>(this));
}

int InputRouter::Init() {
    if (!GlobalDispatcher) return 0;
    VELKA_RETURN_IF_FAILED(
        GlobalDispatcher->Subscribe(this, MSG_INPUT_STATE_UPDATE, reinterpret_cast<std::uintptr_t>(this)));
    subscribed_ = true;
    return 0;
}

ShortcutTable& InputRouter::Shortcuts() {
    if (!shortcuts_) shortcuts_ = std::make_unique<ShortcutTable>(kShortcutKeyboard);
    return *shortcuts_;
}

int InputRouter::RunKeyAction(int number, unsigned key, int modifiers, int pre_check) {
    std::unique_ptr<UserAction> action(NewKeyAction(number, key, modifiers));
    return action ? RunAction(action.get(), nullptr, nullptr, pre_check) : 0;
}

int InputRouter::OnKeyDown(unsigned key, int modifiers, int pre_check) {
    bool button = IsHardwareButton(key);
    if (button && hardware_button_hook_) hardware_button_hook_();
    keys_down_.insert(key);
    if (sequence_length_ > 0) return 0;
    int handled = RunKeyAction(kActionKeyDown, key, modifiers, pre_check);
    return handled && !button ? 1 : 0;
}

int InputRouter::OnKeyUp(unsigned key, int modifiers, int pre_check) {
    if (keys_down_.erase(key) == 0) return 0;
    // Letting go of Alt or Ctrl runs the Close cycler action with data 1, which a target can tell
    // from the 0 sent for Escape.
    if (key == kKeyAlt || key == kKeyCtrl) {
        if (InvokeAction(kActionCloseCycler, 1, nullptr, nullptr, nullptr, 0, kInputProgram)) {
            ResetSequence();
            return 1;
        }
    }
    if (sequence_length_ > 0) return 0;
    int handled = RunKeyAction(kActionKeyUp, key, modifiers, pre_check);
    return handled && !IsHardwareButton(key) ? 1 : 0;
}

int InputRouter::OnKeyPress(unsigned key, int modifiers, int pre_check) {
    if (sequence_length_ == 0 && focused_) {
        if (key == kKeyEscape && InvokeAction(kActionCloseCycler, 0, nullptr, nullptr, nullptr, 0, kInputProgram))
            return 1;
        if (RunKeyAction(kActionKeyPress, key, modifiers, pre_check)) return 1;
    }
    if (sequence_length_ > 0 && key == kKeyEscape) {
        ResetSequence();
        return 1;
    }
    // Keys from kKeyAlt to kKeyCtrl are not strokes of their own; without this test, pressing Ctrl
    // for the second stroke of a sequence would match nothing and reset it.
    if (key >= kKeyAlt && key <= kKeyCtrl) return 0;
    sequence_[sequence_length_] = {static_cast<std::uint16_t>(FoldKey(key)), static_cast<std::uint8_t>(modifiers)};
    bool longer = false;
    if (RunMatchingShortcut(pre_check, longer)) {
        ResetSequence();
        return 1;
    }
    // For a two-stroke shortcut, the first press has typed 1 against size 2 and sets longer, so
    // the length becomes 1 and the key is consumed; the next press is compared as stroke 2. The
    // bound keeps the write index above at kMaxStrokes - 1 or less.
    if (longer) {
        sequence_length_ = std::min(sequence_length_ + 1, kMaxStrokes - 1);
        return 1;
    }
    ResetSequence();
    return 0;
}

bool InputRouter::RunMatchingShortcut(int pre_check, bool& longer) {
    int typed = sequence_length_ + 1;
    for (FocusTarget* target = focused_; target; target = target->GetParentContext()) {
        ShortcutSection* section = Shortcuts().GetSection(target->GetContextName());
        if (!section) continue;
        for (const std::unique_ptr<Shortcut>& shortcut : section->Shortcuts()) {
            const std::vector<KeyStroke>& strokes = shortcut->Strokes();
            if (static_cast<int>(strokes.size()) < typed) continue;
            if (!std::equal(sequence_, sequence_ + typed, strokes.begin())) continue;
            if (static_cast<int>(strokes.size()) > typed) {
                longer = true;
                continue;
            }
            // The chain starts at the focus and stops at the target whose context gave the
            // section, so its actions are not offered further up. If nothing handles them, the
            // search goes on to other shortcuts and outer contexts.
            if (RunActionChain(shortcut->Chain(), focused_, target, pre_check, kInputKeyboard)) return true;
        }
    }
    return false;
}

int InputRouter::InvokeAction(int number, int data, const char16_t* text, FocusTarget* target, FocusTarget* stop_at,
                              int pre_check, int input_type) {
    std::unique_ptr<UserAction> action(NewUserAction(number, data, text));
    return action ? RunActionChain(action.get(), target, stop_at, pre_check, input_type) : 0;
}

int InputRouter::RunActionChain(const UserAction* chain, FocusTarget* target, FocusTarget* stop_at, int pre_check,
                                int input_type) {
    // A copy is run because running writes origins, stop marks and input types into the actions,
    // and a shortcut's own chain must stay reusable.
    std::unique_ptr<UserAction> copy(CopyUserActionChain(chain));
    if (!copy) return 0;
    if (input_type != kInputProgram)
        for (UserAction* action = copy.get(); action; action = action->Next()) action->SetInputType(input_type);
    return RunAction(copy.get(), target, stop_at, pre_check);
}

bool InputRouter::Offer(UserAction* action, FocusTarget* target, FocusTarget* stop_at, bool check_blocking) {
    for (FocusTarget* candidate = target; candidate; candidate = candidate->GetParentContext()) {
        if (check_blocking && candidate->BlocksInput()) return false;
        // Set anew for each candidate, so that a mark changed by one that did not handle the
        // action does not carry over to the next.
        action->SetStopMark(true);
        if (candidate->OnUserAction(action)) return true;
        if (candidate == stop_at) break;
    }
    return false;
}

int InputRouter::RunAction(UserAction* chain, FocusTarget* target, FocusTarget* stop_at, int pre_check) {
    if (!chain) return 0;
    if (!target) target = focused_;
    if (!target) return 0;
    for (UserAction* action = chain; action; action = action->Next()) action->SetOrigin(target);

    if (pre_check) {
        // The pre-check climbs to the root, ignoring stop_at and BlocksInput. A target that
        // handles it consumes the whole chain: the result is 1 although no action of the chain has
        // run.
        UserAction check(kActionPreCheck);
        check.SetCarried(chain);
        if (Offer(&check, target, nullptr, false)) return 1;
    }

    // Toggle partners: the action after the first selected one runs.
    UserAction* start = chain;
    for (UserAction* action = chain; action->Joiner() == kJoinToggle && action->Next(); action = action->Next()) {
        // For A toggle B, a selected A makes B the start; otherwise the run starts with A.
        if (QueryActionState(action, target) & kActionSelected) {
            start = action->Next();
            break;
        }
    }

    bool handled = false;
    bool schedule_update = false;
    UserAction* current = start;
    for (;;) {
        bool offered = Offer(current, target, stop_at, current->GetInputType() != kInputProgram);
        if (offered && current->Number() < kFirstUnnamedAction) schedule_update = true;
        int joiner = current->Joiner();
        // An alternative ends the run only when it was handled with its stop mark still set;
        // otherwise the next one is tried. If the last action also carries such a joiner, the
        // search wraps to the head, so that alternatives before the start get their turn, and it
        // ends on coming back to start.
        if (joiner == kJoinOr || joiner == kJoinToggle) {
            if (offered && current->StopMark()) {
                handled = true;
                break;
            }
            handled = false;
            current = current->Next() ? current->Next() : chain;
            if (current == start) break;
        } else if (joiner == kJoinAnd) {
            handled = handled || offered;
            if (!current->Next()) break;
            current = current->Next();
        } else {
            handled = handled || offered;
            break;
        }
    }
    if (schedule_update) ScheduleInputStateUpdate(false);
    return handled ? 1 : 0;
}

int InputRouter::QueryActionState(UserAction* action, FocusTarget* target) {
    if (!target) target = focused_;
    int state = 0;
    for (UserAction* queried = action; queried; queried = queried->Next()) {
        // Enabled is the starting value, which a target can change through the carried action;
        // with no answer it stands. The states of And-joined actions are merged, so one selected
        // member makes the result selected.
        queried->SetState(kActionEnabled);
        UserAction query(kActionStateQuery);
        query.SetCarried(queried);
        if (target) Offer(&query, target, nullptr, false);
        state |= queried->GetState();
        if (queried->Joiner() != kJoinAnd) break;
    }
    return state;
}

void InputRouter::ScheduleInputStateUpdate(bool full) {
    // Raised before the early return, so that a full request also upgrades an update already
    // posted.
    if (full) full_update_ = true;
    if (update_posted_ || !GlobalDispatcher) return;
    update_posted_ = true;
    GlobalDispatcher->PostMessage(MSG_INPUT_STATE_UPDATE, reinterpret_cast<std::uintptr_t>(this), 0);
}

int InputRouter::OnMessage(unsigned message, std::uintptr_t, std::intptr_t) {
    if (message != MSG_INPUT_STATE_UPDATE || !update_posted_) return 0;
    bool full = full_update_;
    // Copies: a listener may leave while it is told.
    if (full)
        for (InputStateListener* listener : std::vector<InputStateListener*>(full_listeners_))
            listener->OnInputStateUpdate(full);
    for (InputStateListener* listener : std::vector<InputStateListener*>(listeners_)) listener->OnInputStateUpdate(full);
    full_update_ = false;
    update_posted_ = false;
    return 1;
}

void InputRouter::AddInputStateListener(InputStateListener* listener, bool full_updates_only) {
    (full_updates_only ? full_listeners_ : listeners_).push_back(listener);
}

void InputRouter::RemoveInputStateListener(InputStateListener* listener) {
    for (std::vector<InputStateListener*>* list : {&full_listeners_, &listeners_})
        list->erase(std::remove(list->begin(), list->end(), listener), list->end());
}

void InputRouter::RememberAlongChain(FocusTarget* target, bool refused) {
    for (FocusTarget* candidate = target; candidate; candidate = candidate->GetParentContext()) {
        // A refused target does not take the place of the focused one in
        // the memory of the ancestors they share.
        if (refused && focused_ && candidate != target && candidate->GetRememberedChild() == focused_) break;
        // The walk begins with the target itself, which thus remembers itself; RestoreFocus on it
        // or on an ancestor reached here tries it first.
        candidate->SetRememberedChild(target);
        if (!candidate->ChainsFocusToParent()) break;
    }
}

void InputRouter::SetKeyboardFocus(FocusTarget* target, int reason) {
    if (target == focused_ || focus_locked_) return;
    for (FocusTarget* candidate = target; candidate; candidate = candidate->GetParentContext()) {
        // One refusal on the path up to the first target that does not chain keeps the focus where
        // it is. The refused target is still remembered, so a later RestoreFocus can try it again.
        if (!candidate->AcceptsFocus(reason)) {
            RememberAlongChain(target, true);
            return;
        }
        if (!candidate->ChainsFocusToParent()) break;
    }
    FocusTarget* old_focus = focused_;
    // Set before the callbacks, so that IsFocused called from within them already answers for the
    // new focus.
    focused_ = target;
    ResetSequence();
    RememberAlongChain(target, false);
    for (FocusTarget* lost = old_focus; lost; lost = lost->GetParentContext()) lost->OnFocusLost(target, old_focus, reason);
    for (FocusTarget* gained = target; gained; gained = gained->GetParentContext())
        gained->OnFocusGained(target, old_focus, reason);
    // Tested afresh, since a callback may have moved the focus. A null target is allowed: it
    // clears the focus and sends no action.
    if (focused_) {
        std::unique_ptr<UserAction> changed(NewUserAction(kActionFocusChanged));
        if (changed) RunAction(changed.get(), nullptr, nullptr, 1);
    }
}

void InputRouter::RestoreFocus(FocusTarget* target, FocusTarget* fallback, int reason) {
    if (!target) return;
    FocusTarget* remembered = target->GetRememberedChild();
    if (remembered && remembered->AcceptsFocus(reason)) SetKeyboardFocus(remembered, reason);
    else SetKeyboardFocus(fallback ? fallback : target, reason);
}

void InputRouter::OnContextReleased(FocusTarget* target, int reason) {
    if (!target) return;
    FocusTarget* remembered = target->GetRememberedChild();
    for (FocusTarget* ancestor = target->GetParentContext(); ancestor; ancestor = ancestor->GetParentContext()) {
        FocusTarget* held = ancestor->GetRememberedChild();
        // An ancestor that remembers the target itself forgets it too, so
        // that no ancestor keeps a target that is going away.
        if (held != remembered && held != target) break;
        ancestor->SetRememberedChild(nullptr);
    }
    if (!focused_ || !target->IsAncestorOf(focused_)) return;
    // A lock would make SetKeyboardFocus return at once and leave the focus on the target being
    // released or below it.
    focus_locked_ = false;
    FocusTarget* candidate = target->GetParentContext();
    for (FocusTarget* ancestor = candidate; ancestor; ancestor = ancestor->GetParentContext()) {
        if (!ancestor->AcceptsFocus(reason)) {
            // A refusal rules out the ancestors passed so far, because SetKeyboardFocus would meet
            // the same refusal on its way up. If the parent accepts and chains, the grandparent
            // refuses and the one above accepts, the candidate moves from the parent to that third
            // ancestor. When the topmost refuses, the candidate is null and the focus is cleared.
            candidate = ancestor->GetParentContext();
            continue;
        }
        if (!ancestor->ChainsFocusToParent()) break;
    }
    SetKeyboardFocus(candidate, reason);
}

}  // namespace velka
