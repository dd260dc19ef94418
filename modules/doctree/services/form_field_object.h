#pragma once

#include "doctree/element/attribute_values.h"

namespace velka {

class MarkupElement;

// The form object of a form control, made by the forms side, which lies
// above the document tree: the widget's value and state. An element keeps
// one under its internal key 231 while it has no layout box, and deletes
// it with itself.
class FormFieldObject : public ElementOwnedObject {
public:
    // The value text into buffer (null: only the length) and its length.
    virtual int GetValueText(char16_t* buffer, bool flag) = 0;
    [[nodiscard]] virtual int SetValueText(const char16_t* text) = 0;
    // Check boxes and radio buttons, and whether one is checked.
    virtual bool IsCheckedKind() const = 0;
    virtual bool IsChecked() const = 0;
    // Gives the control's widget the keyboard focus, and takes it back when
    // the widget (or a part of it) holds it, so that keys reach the page's
    // view again. The reason is the focus target's: the page hears a focus
    // or blur event only for the highlight's own moves.
    virtual void SetFocus(int reason) = 0;
    virtual void ReleaseFocus(int reason) = 0;
    // The step a LABEL takes for its control besides focusing it: click it
    // (a check box or radio button toggles).
    virtual void Click() = 0;
    // The submit button that Enter in the field clicks, null for none.
    virtual MarkupElement* DefaultSubmitButton() = 0;
    // The control's own reaction to its activation (a submit button
    // submits, a check box toggles); 0 or a negative status.
    [[nodiscard]] virtual int DefaultAction() = 0;
    // Enables or disables the widget and redraws it; makes it read-only.
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetReadOnly(bool read_only) = 0;
    // The page is about to be hidden (it stays in the history with its
    // values): the control gives up the keyboard, and a password field
    // forgets its text, so that no password waits in a hidden page.
    virtual void PrepareHide() = 0;
};

}  // namespace velka

namespace velka {

class MarkupElement;

// The form object of a SELECT: which options its list shows selected.
class SelectFieldObject : public FormFieldObject {
public:
    // Whether the option at that index is selected.
    virtual bool IsSelected(int index) = 0;
    // The index of the first selected option, -1 when none is.
    virtual int SelectedIndex() = 0;
    // Selects or deselects one option; selects only that one (none for
    // -1). 0 or a negative status.
    [[nodiscard]] virtual int SetSelected(int index, bool selected) = 0;
    [[nodiscard]] virtual int SelectOnly(int index) = 0;
    // The option at the index shows a new text; it keeps its selected and
    // disabled states, and the list is drawn again. 0 or a negative status.
    [[nodiscard]] virtual int SetOptionText(int index, const char16_t* text) = 0;
    // The SELECT's OPTION and OPTGROUP children changed (leaving: one on
    // its way out, still in the tree; else null): the list follows them
    // (at the latest when it is used next), each option keeping its
    // selection. 1 when the list changed or will, else 0.
    virtual int OptionsChanged(const MarkupElement* leaving) = 0;
};

}  // namespace velka
