#pragma once

namespace velka {

class UserAction;

// Reasons given with focus changes. A target that is destroyed, re-parented
// or gives the focus up releases it with kFocusReasonRelease. A page's
// control that takes or gives up the focus as the user moves the highlight
// (kFocusReasonHighlight) tells the page with a focus or blur event; one
// focused by navigation or by a script's own focus() (kFocusReasonNavigation)
// does not.
inline constexpr int kFocusReasonHighlight = 2;
inline constexpr int kFocusReasonRelease = 4;
inline constexpr int kFocusReasonNavigation = 6;

// Base of everything that can hold the keyboard focus: the application,
// document views, widgets and their containers, forms, user-interface
// windows. Targets form a tree through their parent links; the input router
// focuses one of them and offers user actions to it and then to its
// ancestors. A target remembers which descendant had the focus last.
class FocusTarget {
public:
    FocusTarget() = default;
    FocusTarget(const FocusTarget&) = delete;
    FocusTarget& operator=(const FocusTarget&) = delete;
    // Leaves the focus chain, so that a destroyed target is never focused
    // or remembered.
    virtual ~FocusTarget();

    // 0; widgets answer their widget type number (10 to 66).
    virtual int GetType() { return 0; }
    // Whether the action was handled.
    virtual int OnUserAction(UserAction* action);
    // Told for the new focus and each of its ancestors.
    virtual void OnFocusGained(FocusTarget* new_focus, FocusTarget* old_focus, int reason);
    // Told for the old focus and each of its ancestors.
    virtual void OnFocusLost(FocusTarget* new_focus, FocusTarget* old_focus, int reason);
    virtual int AcceptsFocus(int reason);
    // 1: the parent takes part in focus decisions for this target.
    virtual int ChainsFocusToParent() { return 1; }
    // Nonzero: keyboard actions are not offered to this target or its
    // ancestors.
    virtual int BlocksInput() { return 0; }
    // Leaves the focus chain first, then takes the new parent.
    virtual void SetParentContext(FocusTarget* parent);
    virtual FocusTarget* GetParentContext() const { return parent_; }
    // Whether this target is the other or one of its ancestors.
    virtual bool IsAncestorOf(const FocusTarget* other) const;
    virtual bool IsDescendantOf(const FocusTarget* other) const;
    // The name of the key setup section for this target ("Widget", "Form",
    // ...); null for none.
    virtual const char16_t* GetContextName() const { return nullptr; }
    virtual void SetRememberedChild(FocusTarget* target) { remembered_child_ = target; }
    virtual FocusTarget* GetRememberedChild() const { return remembered_child_; }
    virtual void SetFocus(int reason);
    virtual void RestoreFocus(int reason);
    virtual void ReleaseFocus(int reason);
    virtual void OnFocus(bool gained, int reason);

    // With the flag, whether this target is the focused one or one of its
    // ancestors; without, whether it is the focused one.
    bool IsFocused(bool include_descendants) const;

private:
    FocusTarget* parent_ = nullptr;
    FocusTarget* remembered_child_ = nullptr;
};

}  // namespace velka
