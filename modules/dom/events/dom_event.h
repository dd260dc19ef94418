#pragma once

#include <cstdint>
#include <string>

#include "dom/events/event_types.h"
#include "dom/object/dom_function.h"

namespace velka {

class DomEventThread;
class DomGlobalContext;
class DomNode;

// An event as scripts see it: its type, flags, phase, target and the
// thread that dispatches it. Made by the document's events or by
// document.createEvent; while dispatched its thread protects it.
class DomEvent : public DomObject {
public:
    DomEvent() = default;

    bool IsOfType(int32_t type) override { return type == kDomEvent || DomObject::IsOfType(type); }

    // Sets the type with its bubbles and cancelable flags from the table,
    // and the target.
    void InitFromType(int type, DomObject* target);
    // The name of a type outside the table (kEventTypeCustom); 0 or -2.
    [[nodiscard]] int SetCustomName(const char16_t* name);

    int Type() const { return type_; }
    const std::u16string& CustomName() const { return custom_name_; }
    // Whether the event's type is that code (and, for a custom type, that
    // name without regard to case).
    bool HasType(int type, const std::u16string& name) const;

    bool Bubbles() const { return (flags_ & kBubblesBit) != 0; }
    bool IsCancelable() const { return (flags_ & kCancelableBit) != 0; }
    bool IsPropagationStopped() const { return (flags_ & kStoppedBit) != 0; }
    bool IsDefaultPrevented() const { return (flags_ & kPreventedBit) != 0; }
    bool IsMadeByScript() const { return (flags_ & kMadeByScriptBit) != 0; }
    void PreventDefault() { flags_ |= kPreventedBit; }
    void StopPropagation() { flags_ |= kStoppedBit; }
    void SetMadeByScript() { flags_ |= kMadeByScriptBit; }

    int Phase() const { return phase_; }
    void SetPhase(int phase) { phase_ = phase; }
    DomObject* Target() const { return target_; }
    void SetTarget(DomObject* target) { target_ = target; }
    DomObject* CurrentTarget() const { return current_target_; }
    void SetCurrentTarget(DomObject* target) { current_target_ = target; }
    DomEventThread* DispatchingThread() const { return thread_; }
    void SetDispatchingThread(DomEventThread* thread) { thread_ = thread; }
    // The numbers the document gave with the event (click position and
    // sizes), handed back to the default action.
    void SetActionNumbers(const int numbers[4]);

    // The element's default action for the event (links, forms, keys) in
    // the dispatching thread's document; 0 or a negative status.
    [[nodiscard]] int PerformDefaultAction();

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    void GcTrace() override;

    // The type, bubbles and cancelable of initEvent.
    [[nodiscard]] int InitByName(const char16_t* type, bool bubbles, bool cancelable);

protected:
    // What the default action passes beyond the type and target: the
    // related element, numbers, key and modifier bits.
    struct ActionData {
        DomNode* related = nullptr;
        int numbers[4] = {};
        unsigned key = 0;
        int modifiers = 0;
    };
    virtual void FillActionData(ActionData& data) const;

private:
    static constexpr uint32_t kBubblesBit = 1u << 0;
    static constexpr uint32_t kStoppedBit = 1u << 1;
    static constexpr uint32_t kCancelableBit = 1u << 3;
    static constexpr uint32_t kPreventedBit = 1u << 4;
    static constexpr uint32_t kMadeByScriptBit = 1u << 7;

    int type_ = kEventTypeNone;
    std::u16string custom_name_;
    uint32_t flags_ = 0;
    int phase_ = kCapturingPhase;
    DomObject* target_ = nullptr;
    DomObject* current_target_ = nullptr;
    DomEventThread* thread_ = nullptr;
    int action_numbers_[4] = {};
};

// Modifier bits of the document's events and of default actions.
enum DomModifierBits : int {
    kModifierCtrl = 1,
    kModifierShift = 2,
    kModifierAlt = 4,
    kModifierMeta = 8,
};

// An event of the user interface: a view (a window) and a detail.
class DomUiEvent : public DomEvent {
public:
    bool IsOfType(int32_t type) override { return type == kDomUiEvent || DomEvent::IsOfType(type); }

    void SetViewAndDetail(DomObject* view, int32_t detail) {
        view_ = view;
        detail_ = detail;
    }
    DomObject* View() const { return view_; }

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    void GcTrace() override;

private:
    DomObject* view_ = nullptr;
    int32_t detail_ = 0;
};

// Positions, modifiers, button and related node of a mouse event.
struct MouseEventFields {
    int32_t screen_x = 0;
    int32_t screen_y = 0;
    int32_t client_x = 0;
    int32_t client_y = 0;
    int32_t offset_x = 0;
    int32_t offset_y = 0;
    // kModifier* bits.
    int modifiers = 0;
    int32_t button = 0;
    DomNode* related = nullptr;
};

class DomMouseEvent : public DomUiEvent {
public:
    bool IsOfType(int32_t type) override { return type == kDomMouseEvent || DomUiEvent::IsOfType(type); }

    void SetFields(const MouseEventFields& fields) { fields_ = fields; }
    MouseEventFields& Fields() { return fields_; }
    int32_t Button() const { return fields_.button; }

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    void GcTrace() override;

protected:
    void FillActionData(ActionData& data) const override;

private:
    MouseEventFields fields_;
};

class DomKeyEvent : public DomEvent {
public:
    bool IsOfType(int32_t type) override { return type == kDomKeyEvent || DomEvent::IsOfType(type); }

    void SetFields(int modifiers, uint32_t key_code) {
        modifiers_ = modifiers;
        key_code_ = key_code;
    }
    uint32_t KeyCode() const { return key_code_; }

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;

protected:
    void FillActionData(ActionData& data) const override;

private:
    int modifiers_ = 0;
    uint32_t key_code_ = 0;
};

// The classes of event objects.
enum class DomEventClass { kEvent, kUiEvent, kMouseEvent, kKeyEvent };

// A new event object of the class bound in the runtime with its prototype
// and class name; 0 or -2.
[[nodiscard]] int DomMakeEvent(DomGlobalContext* runtime, DomEventClass kind, DomEvent*& out);

// keyCode (or, with which, the which property) of a key event of the type
// for the stored key code; an event made by script answers the code as
// it is.
[[nodiscard]] uint32_t DomMapKeyCode(uint32_t key, int type, bool made_by_script, bool which);

// The methods of the Event, UIEvent and MouseEvent prototypes.
extern const DomValuedMethodRow kEventMethods[];
extern const DomValuedMethodRow kUiEventMethods[];
extern const DomValuedMethodRow kMouseEventMethods[];

}  // namespace velka
