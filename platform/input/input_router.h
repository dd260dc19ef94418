#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/messages/message_target.h"
#include "platform/input/key_codes.h"
#include "platform/input/key_text.h"

namespace velka {

class FocusTarget;
class ShortcutTable;
class UserAction;

// Told when the state of user actions may have changed, so that menus and
// buttons can ask again.
class InputStateListener {
public:
    virtual ~InputStateListener() = default;
    virtual void OnInputStateUpdate(bool full) = 0;
};

// The one router of keys and user actions. Keys from the main loop become
// user actions that are offered to the focused target and then to its
// ancestors until one handles them; typed key sequences are matched against
// the shortcut sections of the targets on the focused chain and run their
// bound action chains. Menus and buttons invoke actions and ask about their
// state through it. Main thread only.
class InputRouter : public MessageTarget {
public:
    InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;
    ~InputRouter() override;

    // Subscribes to the input-state update on the global dispatcher; -2
    // when out of memory.
    [[nodiscard]] int Init();

    // A key going down, once per press; whether the key was consumed.
    // Hardware buttons are never reported as consumed.
    int OnKeyDown(unsigned key, int modifiers, int pre_check);
    // A key going up; one that did not go down is ignored.
    int OnKeyUp(unsigned key, int modifiers, int pre_check);
    // A character or an internal key: offered to the focused chain, then
    // matched against the shortcuts.
    int OnKeyPress(unsigned key, int modifiers, int pre_check);

    // Runs one action made from the values; whether it was handled.
    int InvokeAction(int number, int data, const char16_t* text, FocusTarget* target, FocusTarget* stop_at,
                     int pre_check, int input_type);
    // Runs a copy of the chain whose actions all get the input type (the
    // program's input type leaves them as they are).
    int RunActionChain(const UserAction* chain, FocusTarget* target, FocusTarget* stop_at, int pre_check,
                       int input_type);
    // Offers the chain from the target (the focused one when null) up to
    // stop_at (the root when null), following its joiners.
    int RunAction(UserAction* chain, FocusTarget* target, FocusTarget* stop_at, int pre_check);
    // The state bits of the action and the actions joined to it by "&".
    int QueryActionState(UserAction* action, FocusTarget* target);
    void ScheduleInputStateUpdate(bool full);

    void SetKeyboardFocus(FocusTarget* target, int reason);
    // The target's remembered child when it accepts the focus, else the
    // fallback, else the target itself.
    void RestoreFocus(FocusTarget* target, FocusTarget* fallback, int reason);
    // A target is destroyed, re-parented or gives the focus up: ancestors
    // forget it, and the focus moves up when it was inside.
    void OnContextReleased(FocusTarget* target, int reason);
    FocusTarget* GetFocusedTarget() const { return focused_; }
    // While locked, SetKeyboardFocus does nothing.
    void SetFocusLock(bool locked) { focus_locked_ = locked; }

    // Listeners of the full updates only, and of every update; not owned.
    void AddInputStateListener(InputStateListener* listener, bool full_updates_only);
    void RemoveInputStateListener(InputStateListener* listener);

    // Called for every hardware button that goes down, before anything
    // else; the window manager forgets its remembered address there.
    void SetHardwareButtonHook(void (*hook)()) { hardware_button_hook_ = hook; }

    // The keyboard shortcuts, loaded from the key setup files on first use.
    ShortcutTable& Shortcuts();
    // Strokes of the pending key sequence (0: none pending).
    int PendingStrokes() const { return sequence_length_; }

    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

private:
    // Offers the action from the target up to stop_at; whether a target
    // handled it.
    bool Offer(UserAction* action, FocusTarget* target, FocusTarget* stop_at, bool check_blocking);
    // The focused chain's answer to an internal key action.
    int RunKeyAction(int number, unsigned key, int modifiers, int pre_check);
    void ResetSequence() { sequence_length_ = 0; }
    // Makes each target from the given one up remember it.
    void RememberAlongChain(FocusTarget* target, bool refused);
    // The stroke at the sequence position completes a shortcut bound in the
    // sections of the focused chain; longer is set when a longer one may
    // still match.
    bool RunMatchingShortcut(int pre_check, bool& longer);

    std::vector<InputStateListener*> full_listeners_;
    std::vector<InputStateListener*> listeners_;
    bool full_update_ = false;
    bool update_posted_ = false;
    FocusTarget* focused_ = nullptr;
    bool focus_locked_ = false;
    KeyStroke sequence_[kMaxStrokes];
    int sequence_length_ = 0;
    std::unordered_set<unsigned> keys_down_;
    std::unique_ptr<ShortcutTable> shortcuts_;
    void (*hardware_button_hook_)() = nullptr;
    bool subscribed_ = false;
};

// Made by core start-up, deleted at shut-down.
inline InputRouter* GlobalInputRouter = nullptr;

// Flags with which the shell invokes actions.
inline constexpr int kInvokePreCheck = 1;
inline constexpr int kInvokeInputType = 4;

}  // namespace velka
