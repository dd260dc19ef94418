#pragma once

#include <string>

#include "doctree/services/form_field_object.h"
#include "forms/fields/field_core.h"

namespace velka {

// What every form object of a page control shares, whatever the tree's
// face it answers: its widget side.
class FieldCoreHolder {
public:
    virtual ~FieldCoreHolder() = default;
    virtual FieldCore& Core() = 0;
};

// The widget side of a form object; the face is the tree's FormFieldObject
// or SelectFieldObject. The kinds add their values.
template <typename Face>
class WidgetField : public Face, public FieldCoreHolder {
public:
    WidgetField(MarkupElement* element, DrawingDevice* device, int type) : core_(this, element, device, type) {}

    FieldCore& Core() override { return core_; }

    bool IsCheckedKind() const override { return false; }
    bool IsChecked() const override { return false; }
    void SetFocus(int reason) override { core_.FocusWidget(reason); }
    void ReleaseFocus(int reason) override { core_.ReleaseWidgetFocus(reason); }
    void Click() override {}
    MarkupElement* DefaultSubmitButton() override { return core_.FindDefaultButton(); }
    int DefaultAction() override {
        Click();
        return 0;
    }
    void SetEnabled(bool enabled) override { core_.SetEnabled(enabled); }
    void SetReadOnly(bool read_only) override { core_.SetReadOnly(read_only); }
    void PrepareHide() override { core_.PrepareHide(); }

protected:
    FieldCore core_;
};

// The value text of a form object (for a submission: a text area's with
// its soft line ends hard when its WRAP asks).
std::u16string FormObjectValue(FormFieldObject* object, bool for_submit);

// The widget side of a page control's form object, null for any other.
inline FieldCore* FieldCoreOf(FormFieldObject* object) {
    auto* holder = dynamic_cast<FieldCoreHolder*>(object);
    return holder ? &holder->Core() : nullptr;
}

}  // namespace velka
