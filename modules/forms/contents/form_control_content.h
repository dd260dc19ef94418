#pragma once

#include <string>

#include "layout/content/form_control_maker.h"
#include "layout/content/replaced_content.h"

namespace velka {

class DrawingDevice;
class FieldCore;
class FormFieldObject;
class SelectListField;

// The layout content of a form control: a replaced item that owns the
// control's form object (made at the first layout), sizes the control by
// its kind and the page's style, and paints its widget inside the box's
// borders. Between two layouts of the element the form object waits in the
// element, so values survive a relayout. A SELECT's items follow its
// OPTION elements; a TEXTAREA takes its element's text until the user
// changes it.
class FormControlContent : public ReplacedContent {
public:
    explicit FormControlContent(ContentClass kind) : ReplacedContent(nullptr), kind_(kind) {}
    ~FormControlContent() override;

    bool IsFrameHolder() override { return false; }
    int MayBeZeroWide() override { return 0; }
    FormFieldObject* GetFormFieldObject() override { return object_; }
    BoxContent* GetSelectContent() override { return kind_ == ContentClass::kSelectControl ? this : nullptr; }

    // kSizeChanged or kSizeUnchanged; -2 when the form object could not be
    // made.
    int ComputeSize(CascadeEntry* level, LayoutContext* context) override;
    // The control, unless its element is hidden.
    int Paint(LayoutContext* context, bool visible) override;
    // The form object waits in the element for the next layout (with the
    // keyboard focus when it has it).
    void Detach(LayoutDocument* document) override;
    // The control's type, size or list mode changed: the next layout makes
    // its form object anew, with the value the old one had.
    void MarkControlChanged() override { rebuild_ = true; }
    // An OPTION got its box: its index among the SELECT's options.
    int AddOption(MarkupElement* option) override;
    int RemoveOption(MarkupElement* option) override;
    // A group's start or end, or an option's text: the items follow the
    // tree again at the next layout or paint.
    int BeginOptionGroup(MarkupElement* group) override;
    int EndOptionGroup(MarkupElement* group) override;
    int UpdateOption(MarkupElement* option, int value, int flag) override;

private:
    [[nodiscard]] int CreateFieldObject(const CascadedProps& props, DrawingDevice* device);
    // The initial value: the remembered one, else the markup's.
    [[nodiscard]] int SetInitialValue();
    // A KEYGEN's items: the key sizes the secure layer offers, none
    // without it. 0 or -2.
    [[nodiscard]] int AddKeySizes();
    // The SELECT's items follow its options again: whether they changed.
    bool SyncOptions();
    // A TEXTAREA's element text while the user has not changed it.
    void SyncElementText();
    // The form object goes; its value (none for a push button) waits in
    // the element for the next one.
    void Release();
    SelectListField* Select() const;
    // An option the list could not take marks the document's error.
    void ReportDroppedOption(LayoutContext* context);

    ContentClass kind_;
    FormFieldObject* object_ = nullptr;
    FieldCore* core_ = nullptr;
    bool options_stale_ = false;
    bool rebuild_ = false;
    std::u16string initial_text_;
    int border_left_ = 0;
    int border_top_ = 0;
    int border_right_ = 0;
    int border_bottom_ = 0;
    int natural_width_ = 0;
    int natural_height_ = 0;
};

// Registers the maker of form control contents with layout (and the
// submission of forms with the tree); Unregister takes both back.
void RegisterFormControls();
void UnregisterFormControls();

}  // namespace velka
