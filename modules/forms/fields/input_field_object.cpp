/*
 * Builds and runs the form object of an INPUT or BUTTON, as an edit field, check box, radio button
 * or push button. CreateInputFieldObject picks the widget from the type code and hands it to the
 * object's FieldCore. The methods then branch on that same code, and their casts hold only while
 * both choices agree. The state stays in the widget, and a radio button is checked through
 * FieldCore or its listener so that its group stays exclusive.
 */
#include <algorithm>
#include <memory>
#include <new>

#include "core/status.h"
#include "core/text/uni_string.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/values/attr_keywords.h"
#include "forms/buttons/button_widget.h"
#include "forms/edit/edit_widget.h"
#include "forms/fields/field_kinds.h"
#include "forms/fields/widget_field.h"

namespace velka {

namespace {

// A text that unchecks: none, the empty text, or one beginning with FALSE
// in any case.
bool Unchecks(const char16_t* text) {
    if (!text || !*text) return true;
    const char16_t* word = u"FALSE";
    // Only the first five characters count, so "false" and "Falsehood" uncheck while "0" checks. A
    // shorter text fails at its terminator, as "FAL" does at index 3, so nothing past its end is
    // read.
    for (int i = 0; i < 5; ++i) {
        char16_t c = text[i];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        if (c != word[i]) return false;
    }
    return true;
}

// The length is returned even without a buffer, so a caller can ask for the size first. No
// terminator is written.
int CopyOut(const char16_t* text, int length, char16_t* buffer) {
    if (buffer && length > 0) std::copy(text, text + length, buffer);
    return length;
}

int Length(const char16_t* text) { return text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0; }

class InputFieldObject : public WidgetField<FormFieldObject> {
public:
    using WidgetField::WidgetField;

    int GetValueText(char16_t* buffer, bool) override {
        Widget* widget = core_.GetWidget();
        if (!widget) return 0;
        switch (core_.Type()) {
        case kInputText:
        case kInputPassword: {
            auto* edit = static_cast<EditWidget*>(widget);
            return CopyOut(edit->GetValueText(), edit->GetTextLength(), buffer);
        }
        case kInputCheckbox:
        case kInputRadio: {
            // An unchecked control gives length 0; a checked one gives its VALUE, or "on" (length
            // 2) when there is none.
            if (!widget->IsChecked()) return 0;
            const char16_t* value = core_.Element()->GetAttrText(kAttrValue, kNsHtml, false, nullptr);
            if (!value) value = u"on";
            return CopyOut(value, Length(value), buffer);
        }
        default: {
            UniString text;
            // The result is a length, not a status, so a failed read counts as empty.
            if (widget->GetText(text) < 0 || !text.Text()) return 0;
            return CopyOut(text.Text(), text.Length(), buffer);
        }
        }
    }

    int SetValueText(const char16_t* text) override {
        Widget* widget = core_.GetWidget();
        if (!widget) return kStatusOk;
        switch (core_.Type()) {
        case kInputCheckbox: widget->SetChecked(Unchecks(text) ? 0 : 1); break;
        case kInputRadio:
            // Unchecking touches this button alone, but checking must go through the core to
            // uncheck the rest of the group.
            if (Unchecks(text))
                widget->SetChecked(0);
            else
                core_.CheckRadioButton();
            break;
        default: VELKA_RETURN_IF_FAILED(widget->SetText(text ? text : u""));
        }
        widget->Invalidate();
        return kStatusOk;
    }

    bool IsCheckedKind() const override {
        const int type = core_.Type();
        return type == kInputCheckbox || type == kInputRadio;
    }
    bool IsChecked() const override {
        Widget* widget = core_.GetWidget();
        return IsCheckedKind() && widget && widget->IsChecked();
    }

    void Click() override {
        Widget* widget = core_.GetWidget();
        if (!widget || core_.Element()->HasAttr(kAttrDisabled, kNsHtml)) return;
        if (core_.Type() == kInputCheckbox) static_cast<ButtonWidget*>(widget)->Toggle();
        // A second click must not uncheck a radio button, so it is not toggled; its listener takes
        // the click and checks it within the group.
        if (core_.Type() == kInputRadio) {
            if (WidgetListener* listener = widget->GetListener()) listener->OnClick(widget, 0);
        }
    }
};

}  // namespace

int CreateInputFieldObject(MarkupElement* element, DrawingDevice* device, int type, FormFieldObject*& out) {
    out = nullptr;
    // Owns the object until the release at the end, so a failure on the way frees it.
    auto object = std::unique_ptr<InputFieldObject>(new (std::nothrow) InputFieldObject(element, device, type));
    if (!object) return kStatusOutOfMemory;
    FieldCore& core = object->Core();
    Widget* widget = nullptr;
    int status = kStatusOk;
    if (type == kInputText || type == kInputPassword) {
        EditWidget* edit = nullptr;
        status = CreateEditWidget(edit);
        if (edit) {
            edit->SetPasswordMode(type == kInputPassword);
            const int max_length = static_cast<int>(element->GetAttr(kAttrMaxlength, kValueNumber, 0, kNsHtml));
            // A missing MAXLENGTH reads as 0, so only a positive number sets a limit.
            if (max_length > 0) edit->SetMaxLength(max_length);
            edit->SetReadOnly(element->HasAttr(kAttrReadonly, kNsHtml) != 0);
        }
        widget = edit;
    } else {
        ButtonWidget* button = nullptr;
        if (type == kInputCheckbox)
            status = CreateCheckboxWidget(button);
        else if (type == kInputRadio)
            status = CreateRadioButtonWidget(button);
        else
            status = CreateButtonWidget(button);
        widget = button;
    }
    if (status < 0 || !widget) return kStatusOutOfMemory;
    // Adopt takes the widget even when it fails, so it must not be deleted here.
    VELKA_RETURN_IF_FAILED(core.Adopt(widget));
    out = object.release();
    return kStatusOk;
}

}  // namespace velka
