#pragma once

namespace velka {

class FocusTarget;

// The one global router of keys and user actions, made by core start-up.
//
// Stand-in: the entry points the main loop calls, with no key setup and no
// focus tree behind them yet: nothing is consumed and no action runs. They
// are virtual so that a router can be put in place before its own Part is
// built.
class InputRouter {
public:
    virtual ~InputRouter() = default;
    virtual int OnKeyDown(unsigned key, int modifiers, int flag) { return Unused(key, modifiers, flag); }
    virtual int OnKeyUp(unsigned key, int modifiers, int flag) { return Unused(key, modifiers, flag); }
    virtual int OnKeyPress(unsigned key, int modifiers, int flag) { return Unused(key, modifiers, flag); }
    // Runs action `number` on the target; answers whether it was handled.
    virtual int InvokeAction(int number, int data, const char16_t* text, FocusTarget* target, FocusTarget* stop_at,
                             int pre_check, int input_type) {
        (void)data, (void)text, (void)target, (void)stop_at, (void)pre_check, (void)input_type;
        return Unused(static_cast<unsigned>(number), 0, 0);
    }
    FocusTarget* GetFocusedTarget() const { return focused_; }

protected:
    FocusTarget* focused_ = nullptr;

private:
    static int Unused(unsigned, int, int) { return 0; }
};

inline InputRouter* GlobalInputRouter = nullptr;

// Flags with which the shell invokes actions.
inline constexpr int kInvokePreCheck = 1;
inline constexpr int kInvokeInputType = 4;

}  // namespace velka
