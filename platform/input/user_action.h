#pragma once

#include "core/text/uni_string.h"
#include "platform/input/action_info.h"
#include "platform/input/action_names.h"

namespace velka {

class FocusTarget;

// How an action is joined to the next one of its chain.
enum ActionJoiner : int {
    kJoinNone = 0,
    kJoinOr = 1,      // "|": the next is tried when this one is not handled
    kJoinAnd = 2,     // "&": the next runs as well
    kJoinToggle = 3,  // ">": toggle partners; the one after a selected one runs
    kJoinPlus = 4,    // "+"
};

// State bit pairs of an action.
inline constexpr int kActionEnabled = 1;
inline constexpr int kActionDisabled = 2;
inline constexpr int kActionSelected = 4;
inline constexpr int kActionNotSelected = 8;

// Input types: actions from the keyboard and actions the program invokes.
inline constexpr int kInputKeyboard = 2;
inline constexpr int kInputProgram = 4;

// Modifier bits of key actions and key strokes.
inline constexpr int kStrokeCtrl = 1;
inline constexpr int kStrokeShift = 2;
inline constexpr int kStrokeAlt = 4;
inline constexpr int kStrokeMeta = 8;

// One thing a user asks for, by key, menu or button: a numbered action with
// its data and texts, linked into a chain by joiners. An action owns the
// rest of its chain.
class UserAction {
public:
    // State enabled, input type kInputProgram, no next action. Throws -2
    // when a text cannot be copied.
    UserAction(int number, int data = 0, const char16_t* text1 = nullptr, const char16_t* text2 = nullptr,
               const char16_t* label = nullptr, int label_id = 0, const char16_t* text3 = nullptr,
               int joiner = kJoinNone);
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;
    // Deletes the rest of the chain first.
    ~UserAction();

    int Number() const { return number_; }
    int data() const { return data_; }
    void SetData(int data) { data_ = data; }
    int Joiner() const { return joiner_; }
    void SetJoiner(int joiner) { joiner_ = joiner; }
    const UniString& Text1() const { return text1_; }
    // 0, or -2 with the old text kept.
    [[nodiscard]] int SetText1(const char16_t* text) { return text1_.SetText(text); }
    const UniString& Text2() const { return text2_; }
    const UniString& Text3() const { return text3_; }
    const UniString& Label() const { return label_; }
    int LabelId() const { return label_id_; }
    ActionInfo& Info() { return info_; }
    int GetState() const { return state_; }
    void SetState(int state) { state_ = state; }
    int Modifiers() const { return modifiers_; }
    void SetModifiers(int modifiers) { modifiers_ = modifiers; }
    // The action a state query or a pre-check is about (not owned).
    UserAction* Carried() const { return carried_; }
    void SetCarried(UserAction* action) { carried_ = action; }
    int GetInputType() const { return input_type_; }
    void SetInputType(int input_type) { input_type_ = input_type; }
    UserAction* Next() const { return next_; }
    // Takes ownership of the action, which becomes the rest of the chain.
    void SetNext(UserAction* next) { next_ = next; }
    FocusTarget* GetOrigin() const { return origin_; }
    void SetOrigin(FocusTarget* origin) { origin_ = origin; }
    // Set before each offer; a handler that clears it lets the alternatives
    // after "|" run as well.
    bool StopMark() const { return stop_mark_; }
    void SetStopMark(bool stop) { stop_mark_ = stop; }

    void SetEnabled(bool enabled) { state_ = (state_ & ~3) | (enabled ? kActionEnabled : kActionDisabled); }
    void SetSelected(bool selected) {
        state_ = (state_ & ~12) | (selected ? kActionSelected : kActionNotSelected);
    }
    bool IsSelected() const { return (state_ & kActionSelected) != 0; }

    // Joiner kJoinNone: the next action. Otherwise the action after the
    // first action of the chain, from this one on, joined by that joiner;
    // null when there is none.
    UserAction* NextAfterJoiner(int joiner);

private:
    friend UserAction* CopyUserAction(const UserAction& action);

    int joiner_;
    int number_;
    int data_;
    UniString text1_;
    UniString text2_;
    UniString label_;
    int label_id_;
    ActionInfo info_;
    UniString text3_;
    int state_ = kActionEnabled;
    int modifiers_ = 0;
    UserAction* carried_ = nullptr;
    int input_type_ = kInputProgram;
    UserAction* next_ = nullptr;
    FocusTarget* origin_ = nullptr;
    bool stop_mark_ = false;
};

// A new action whose texts were all copied; null when out of memory.
UserAction* NewUserAction(int number, int data = 0, const char16_t* text1 = nullptr, const char16_t* text2 = nullptr,
                          const char16_t* label = nullptr, int label_id = 0, const char16_t* text3 = nullptr,
                          int joiner = kJoinNone);
// Copies one action (all fields but the stop mark); null when out of memory.
UserAction* CopyUserAction(const UserAction& action);
// Copies a whole chain; null when out of memory (the partial copy deleted).
UserAction* CopyUserActionChain(const UserAction* chain);
// Deletes an action with the rest of its chain; accepts null.
void DeleteUserAction(UserAction* action);
// Same length and, pairwise, the same number, data, joiner and text 1
// (ignoring case).
bool UserActionChainsEqual(const UserAction* a, const UserAction* b);

}  // namespace velka
