/*
 * Ties a form element of a page to the widget that stands for it. Adopt takes the widget over,
 * SetUpWidget gives it font, style and listener, and layout and painting then go through
 * NaturalSize and Paint. In the other direction, the listener classes turn widget callbacks into
 * page events, and the focus callbacks keep the document's focused form object, highlight and
 * default button in step. The document is looked up through the device at each use, so work that
 * needs a page is skipped when the device shows none.
 */
#include "forms/fields/field_core.h"

#include <algorithm>
#include <new>

#include "core/containers/tree_node.h"
#include "core/status.h"
#include "doctree/element/element_default_actions.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/form_field_object.h"
#include "doctree/values/attr_keywords.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "forms/buttons/button_widget.h"
#include "forms/fields/widget_field.h"
#include "forms/filechooser/file_chooser_widget.h"
#include "forms/widgets/widget.h"
#include "platform/input/action_names.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascaded_props.h"
#include "style/computed/compute_element_properties.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

bool IsCheckable(int type) {
    return type == kInputCheckbox || type == kInputRadio;
}

bool IsPushType(int type) {
    return type == kInputSubmit || type == kInputReset || type == kInputButton;
}

// Compares names without regard to the case of ASCII letters; a null name equals an empty one.
bool SameName(const char16_t* a, const char16_t* b) {
    if (!a || !*a || !b || !*b) return (!a || !*a) && (!b || !*b);
    for (; *a && *b; ++a, ++b) {
        char16_t x = *a >= u'a' && *a <= u'z' ? static_cast<char16_t>(*a - 32) : *a;
        char16_t y = *b >= u'a' && *b <= u'z' ? static_cast<char16_t>(*b - 32) : *b;
        if (x != y) return false;
    }
    // At least one string has ended here, so they are equal only if both have: "ab" and "abc"
    // compare a terminator with "c" and differ.
    return *a == *b;
}

bool IsRadio(const MarkupElement* element) {
    return element->IsHtmlType(kTagInput) && element->GetInputType() == kInputRadio;
}

// The widget reports -2 to the window of its page.
void Report(TopLevelDocument* document, int status) {
    if (status == kStatusOutOfMemory && document) document->ReportError(status);
}

DocumentHolder* HolderOf(const DrawingDevice* device) {
    return device ? dynamic_cast<DocumentHolder*>(device->GetHolder()) : nullptr;
}

// Sends a document event for the element of the page the device shows: 0
// or a negative status.
int SendPageEvent(const DrawingDevice* device, MarkupElement* element, int event, int x, int y) {
    TopLevelDocument* document = PageDocumentOf(device);
    if (!document) return kStatusOk;
    const int status = document->HandleMouseEvent(event, element, nullptr, x, y, 0);
    Report(document, status);
    return status;
}

}  // namespace

// Decides whether the style sheet's border replaces the widget's own frame. For a text field with
// border style none on all sides the answer is true, so it loses its frame; a checkbox with the
// same style keeps its own look.
bool UsesCssBorder(const CascadedProps& props, const MarkupElement* element) {
    const BorderSide* sides[4] = {&props.border.top, &props.border.left, &props.border.right,
                                  &props.border.bottom};
    bool all_default = true;
    bool any_none = false;
    bool all_wide = true;
    for (const BorderSide* side : sides) {
        if (side->style != kControlBorderStyle) all_default = false;
        if (side->style == kCssKeywordNone || side->style == 0) any_none = true;
        if (side->width <= 0) all_wide = false;
    }
    // A checkbox or radio button needs at least one side with a style other than the default and
    // no side without a style. Widths play no part for them.
    if (element && element->IsHtmlType(kTagInput) && IsCheckable(element->GetInputType()))
        return !all_default && !any_none;
    // Other controls keep their own frame only if all four sides have the default style and a
    // positive width; one side of width 0 is enough to switch to the CSS border.
    return !(all_default && all_wide);
}

FieldCore::FieldCore(FormFieldObject* face, MarkupElement* element, DrawingDevice* device, int type)
    : face_(face), element_(element), device_(device), type_(type) {}

// Clears the document's references to this element before the widget goes. The listener and form
// owner are taken off the widget ahead of Delete, and the listener is freed last, so the widget
// does not hold a freed listener.
FieldCore::~FieldCore() {
    if (TopLevelDocument* document = Document()) {
        if (auto* content = dynamic_cast<ContentDocument*>(document->GetContentDocument())) {
            if (content->FocusHighlight() == element_ && !detached_) content->ClearHighlight();
            if (content->GetFocusedElement() == element_) content->SetFocusedElement(nullptr);
        }
    }
    if (widget_) {
        widget_->SetListener(nullptr, true);
        widget_->SetFormOwner(nullptr);
        widget_->Delete();
    }
    delete listener_;
}

// Asks for the length with a null buffer first and fetches the text with a second call. The buffer
// has one extra unit for a terminator, and a negative status from either call gives an empty
// string.
std::u16string FormObjectValue(FormFieldObject* object, bool for_submit) {
    const int length = std::max(object->GetValueText(nullptr, for_submit), 0);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int written = length > 0 ? object->GetValueText(text.data(), for_submit) : 0;
    text.resize(static_cast<std::size_t>(std::clamp(written, 0, length)));
    return text;
}

bool FieldCore::IsPushButton() const {
    return IsPushType(type_) && element_->IsHtml();
}

// Takes ownership of the widget even on failure, when it is deleted at once; the caller must not
// use it after a negative status. The listener is only stored here, and SetUpWidget installs it.
int FieldCore::Adopt(Widget* widget) {
    WidgetListener* listener = type_ == kInputRadio ? new (std::nothrow) RadioWidgetListener(this)
                                                    : new (std::nothrow) FormWidgetListener(device_, element_, type_);
    if (!listener) {
        widget->Delete();
        return kStatusOutOfMemory;
    }
    widget_ = widget;
    listener_ = listener;
    // As the parent context, this object receives the actions that the widget leaves unhandled,
    // such as Enter in a text field.
    widget->SetParentContext(this);
    return kStatusOk;
}

TopLevelDocument* PageDocumentOf(const DrawingDevice* device) {
    DocumentHolder* holder = HolderOf(device);
    return holder ? holder->GetCurrentTopLevelDocument() : nullptr;
}

TopLevelDocument* FieldCore::Document() const {
    return PageDocumentOf(device_);
}

BrowserWindow* FieldCore::Window() const {
    DocumentHolder* holder = HolderOf(device_);
    return holder ? holder->GetWindow() : nullptr;
}

int FieldCore::SendEvent(int event, int x, int y) {
    return SendPageEvent(device_, element_, event, x, y);
}

void FieldCore::ApplyStyle(const CascadedProps& props) {
    if (!widget_) return;
    // The result is kept because NaturalSize and Paint depend on the same decision about the
    // frame.
    css_border_ = velka::UsesCssBorder(props, element_);
    widget_->SetFrameless(css_border_);
    // A background of -1 counts as unset. Another negative value counts as set for the
    // transparency but is no color to apply, so the widget's background is reset. A negative text
    // color leaves the foreground as it is.
    const bool background = props.background.color != -1;
    widget_->SetTransparent(background && element_->PseudoElementKind() != 0);
    if (props.color >= 0) widget_->SetForegroundColor(static_cast<std::uint32_t>(props.color));
    if (background && props.background.color >= 0)
        widget_->SetBackgroundColor(static_cast<std::uint32_t>(props.background.color));
    else
        widget_->ResetBackgroundColor();
}

// Gives the widget all that it takes from the element and its style. Adopt has to come first,
// since without a widget nothing happens here.
void FieldCore::SetUpWidget(const CascadedProps& props) {
    if (!widget_) return;
    int align = kAlignLeft;
    // A push button is centered unless the style says left or right; other controls fall back to
    // left. A justified submit button is thus centered, while a justified text field is aligned
    // left.
    if (props.text_align == kCssKeywordRight)
        align = kAlignRight;
    else if (props.text_align == kCssKeywordCenter || (props.text_align != kCssKeywordLeft && IsPushButton()))
        align = kAlignCenter;
    widget_->SetFont(props.font_number, props.font_size, props.font_style == kCssKeywordItalic,
                     props.font_weight, align, props.letter_spacing);
    widget_->SetFormOwner(face_);
    widget_->SetInsets(props.padding_left, props.padding_top, props.padding_right, props.padding_bottom);
    widget_->SetListener(listener_, true);
    ApplyStyle(props);
    // Only uppercase and lowercase are passed on; any other transform value becomes 0.
    int transform = 0;
    if (props.text_transform == kCssKeywordUppercase) transform = kWidgetTextUppercase;
    if (props.text_transform == kCssKeywordLowercase) transform = kWidgetTextLowercase;
    widget_->SetTextTransform(transform);
    widget_->SetDeviceTree(device_);
    widget_->SetEnabled(!element_->HasAttr(kAttrDisabled, kNsHtml));
}

// Puts the widget's font on the device before measuring, so the device's metrics are those of the
// widget. The caller must make sure that there is a widget.
int FieldCore::FontHeight() {
    if (!device_) return 0;
    widget_->ApplyFont();
    return device_->GetFontHeight();
}

// Computes the size a control takes when the style gives none, without the widget's own frame.
void FieldCore::NaturalSize(const CascadedProps& props, int& width, int& height) {
    width = height = 0;
    if (!widget_ || !device_) return;
    // Preferred sizes include the widget's frame of 4 in each direction, which is taken off here
    // unless a CSS border replaces it: a preferred width of 104 becomes 100.
    const int frame = css_border_ ? 0 : 4;
    // This call must come before the other measurements, because it selects the font that they are
    // taken in.
    const int font_height = FontHeight();
    const int average = std::max(device_->GetFontAverageCharWidth(), 1);
    const int size = static_cast<int>(element_->GetAttr(kAttrSize, kValueNumber, 0, kNsHtml));
    switch (type_) {
        case kInputText:
        case kInputPassword: {
            const int cols = element_->GetCols();
            const int w_width = device_->GetStringWidth(u"W", 1);
            // A column count goes before size. With an average width of 7 and a "W" of 12, size 20
            // gives 18 * 7 + 2 * 12 + 2 = 152, size 1 gives 14, and no size gives 100.
            if (cols > 0)
                width = cols * average;
            else if (size == 1 || size == 2)
                width = size * w_width + 2;
            else if (size > 2)
                width = (size - 2) * average + 2 * w_width + 2;
            else
                width = 100;
            height = font_height;
            return;
        }
        case kInputSubmit:
        case kInputReset:
        case kInputButton: {
            UniString text;
            if (widget_->GetText(text) >= 0 && text.Text())
                width = device_->GetStringWidth(text.Text(), text.Length());
            height = font_height;
            return;
        }
        case kInputFile: {
            // A missing or zero size counts as 20 characters. The cast relies on type_ matching
            // the widget that was adopted.
            width = (size > 0 ? size : 20) * average + 6 +
                    static_cast<FileChooserWidget*>(widget_)->GetButtonWidth();
            height = font_height + font_height / 3 + 1;
            return;
        }
        case kFieldTypeSelect: {
            const int rows = std::max(size, 1);
            int w = 0;
            int h = 0;
            widget_->GetPreferredSize(w, h, element_->GetCols(), rows);
            // If the widget has no preferred size yet, the width is 25 and each row takes the font
            // height plus a third plus 1: a font height of 15 gives 21 per row, so 63 for three
            // rows.
            width = w > 0 ? w - frame : 25;
            height = h > 0 ? h - frame : rows * (font_height + font_height / 3 + 1);
            return;
        }
        case kFieldTypeTextArea: {
            int w = 0;
            int h = 0;
            widget_->GetPreferredSize(w, h, std::max(element_->GetCols(), 1),
                                      std::max(element_->GetRows(), 1));
            width = std::max(w - frame, 0);
            height = std::max(h - frame, 0);
            return;
        }
        default: {
            int w = 0;
            int h = 0;
            widget_->GetPreferredSize(w, h, 0, 0);
            width = std::max(w - frame, 1);
            height = std::max(h - frame, 1);
            (void)props;
            return;
        }
    }
}

// Places the widget and draws it at document position x, y. The device's view offset is changed
// for the drawing and has to be put back before returning.
void FieldCore::Paint(DrawingDevice* device, int x, int y, int width, int height) {
    if (!widget_ || !device) return;
    DrawingDevice* previous = widget_->GetDevice();
    if (previous != device) widget_->SetDeviceTree(device);
    const int scroll_x = device->GetScrollX();
    const int scroll_y = device->GetScrollY();
    // The rectangle is relative to the scrolled view, while the document position set next is not:
    // at y 500 with a scroll of 480 the widget lies at 20 in the view.
    widget_->SetRect({x - scroll_x, y - scroll_y, width, height}, false);
    widget_->SetDocumentPosition(x, y);
    const int origin_x = device->GetViewOffsetX();
    const int origin_y = device->GetViewOffsetY();
    device->SetViewOffset(x, y);
    const PlatformRect clip = device->GetClipInDocument();
    // A clip without width counts as no restriction. Otherwise the two rectangles must overlap,
    // and touching edges are not enough: a control from 10 to 110 is skipped for a clip that
    // starts at 110.
    const bool visible = clip.width <= 0 || (x < clip.x + clip.width && clip.x < x + width &&
                                             y < clip.y + clip.height && clip.y < y + height);
    TopLevelDocument* document = Document();
    // A push button shows its focused look while the page's keyboard
    // highlight is on its element.
    if (auto* button = IsPushButton() ? dynamic_cast<ButtonWidget*>(widget_) : nullptr)
        button->ShowHighlight(document && document->IsHighlightElement(element_));
    if (visible) widget_->Paint(widget_->GetBounds());
    // A frameless push button that is the page's default gets a black outline one pixel outside
    // its box: for 80 by 20 the rectangle is 82 by 22, starting at -1, -1.
    if (document && IsPushButton() && css_border_ && document->DefaultButtonElement() == element_) {
        device->SetColor(0, 0, 0);
        device->DrawRect({-1, -1, width + 2, height + 2});
    }
    device->SetViewOffset(origin_x, origin_y);
    // Set even when the widget was outside the clip, since its position is known from now on.
    painted_ = true;
}

// Gives 0, 0 until Paint has run once, because the position is only recorded there.
void FieldCore::GetWidgetPosition(int& x, int& y) const {
    x = y = 0;
    if (!painted_ || !widget_) return;
    const PlatformPoint point = widget_->GetDocumentPosition();
    x = point.x;
    y = point.y;
}

// Finds the button that acts as the form's default for this control, or null if the element has no
// form or the form has no suitable button.
MarkupElement* FieldCore::FindDefaultButton() const {
    const int form_number = element_->GetFormNumber();
    if (form_number < 0) return nullptr;
    // The first pass accepts submit and image inputs only; plain buttons join in the second. A
    // submit button before the control therefore wins over a plain button after it.
    for (int pass = 0; pass < 2; ++pass) {
        const bool buttons = pass == 1;
        MarkupElement* before = nullptr;
        bool after = false;
        MarkupElement* form = element_->FindFormElement();
        for (MarkupElement* control = form ? form->NextFormControl(form_number, false, false) : nullptr;
             control; control = control->NextFormControl(form_number, false, false)) {
            if (control == element_) {
                after = true;
                continue;
            }
            if (!control->IsHtmlType(kTagInput) && !control->IsHtmlType(kTagButton)) continue;
            const int type = control->GetInputType();
            const bool candidate =
                type == kInputSubmit || type == kInputImage || (buttons && type == kInputButton);
            if (!candidate) continue;
            // The first candidate after the control is taken at once; failing that, the last one
            // before it. With submit buttons A and B, then this field, then C, the answer is C,
            // and without C it is B.
            if (after) return control;
            before = control;
        }
        if (before) return before;
    }
    return nullptr;
}

// Moves the page's default mark to the button that belongs to this control. A push button is its
// own target, and a null target removes the mark.
void FieldCore::UpdateDefaultButton() {
    TopLevelDocument* document = Document();
    if (!document) return;
    MarkupElement* target = IsPushButton() ? element_ : FindDefaultButton();
    MarkupElement* previous = document->DefaultButtonElement();
    if (target == previous) return;
    auto mark = [](MarkupElement* element, bool on) {
        if (!element) return;
        // An element whose form object holds no ButtonWidget gets no visible mark, yet it is still
        // recorded in the document as the default.
        if (auto* holder = dynamic_cast<FieldCoreHolder*>(element->GetFormFieldObject()))
            if (auto* button = dynamic_cast<ButtonWidget*>(holder->Core().GetWidget())) {
                button->SetDefault(on);
                button->Invalidate();
            }
    };
    mark(previous, false);
    mark(target, true);
    document->SetDefaultButtonElement(target);
}

// Turns off the other radio buttons of the group and then checks this one. The group is made up of
// radio inputs with the same form number and the same name, ignoring ASCII case.
void FieldCore::CheckRadioButton() {
    TopLevelDocument* document = Document();
    const char16_t* name = element_->GetAttrText(kAttrName, kNsHtml, false, nullptr);
    const int form_number = element_->GetFormNumber();
    MarkupElement* root = element_;
    while (root->ParentElement()) root = root->ParentElement();
    // The walk starts at the topmost ancestor, so members of the group need not share a parent
    // with this element.
    for (TreeNode* node = root; node; node = node->Next()) {
        auto* other = static_cast<MarkupElement*>(node);
        if (other == element_ || !IsRadio(other) || other->GetFormNumber() != form_number) continue;
        if (!SameName(name, other->GetAttrText(kAttrName, kNsHtml, false, nullptr))) continue;
        if (FormFieldObject* object = other->GetFormFieldObject()) {
            Report(document, object->SetValueText(u"false"));
        } else if (other->GetAttrText(kAttrFormValue, kNsHtml, false, nullptr)) {
            Report(document, other->StoreAttrText(kAttrFormValue, u"", false));
        }
    }
    if (widget_) {
        widget_->SetChecked(1);
        widget_->Invalidate();
    }
}

void FieldCore::FocusWidget(int reason) {
    if (widget_) widget_->SetFocus(reason);
}

void FieldCore::ReleaseWidgetFocus(int reason) {
    if (IsFocused(true)) ReleaseFocus(reason);
}

// Gives up the focus first, then empties a password so that the hidden widget no longer holds it.
void FieldCore::PrepareHide() {
    if (!widget_) return;
    ReleaseWidgetFocus(kFocusReasonRelease);
    // Emptying a text allocates nothing.
    if (type_ == kInputPassword) (void)widget_->SetText(u"");
}

void FieldCore::SetEnabled(bool enabled) {
    if (!widget_) return;
    widget_->SetEnabled(enabled);
    widget_->Invalidate();
}

// Read-only applies to text, password and text area controls; for other types the call does
// nothing.
void FieldCore::SetReadOnly(bool read_only) {
    if (widget_ && (type_ == kInputText || type_ == kInputPassword || type_ == kFieldTypeTextArea))
        widget_->SetReadOnly(read_only);
}

int FieldCore::OnUserAction(UserAction* action) {
    if (!action || !widget_) return 0;
    const int number = action->Number();
    // Enter that a text field leaves alone submits its form, as does the
    // default button's shortcut.
    const bool enter = number == kActionKeyPress && static_cast<unsigned>(action->data()) == kKeyEnter &&
                       action->Modifiers() == 0 && (type_ == kInputText || type_ == kInputPassword);
    // Handled means 1 even if submitting failed; an out-of-memory status goes to the page through
    // Report. Without a page the action stays unhandled.
    if (enter || number == kActionClickDefaultButton) {
        TopLevelDocument* document = Document();
        if (!document) return 0;
        const int status = SubmitFromTextField(element_, document);
        Report(document, status);
        return 1;
    }
    return 0;
}

// Makes this control the page's focused one. The base class is told in every case, but the rest
// runs only when the widget itself gained the focus and the page does not already have this object
// as focused, so a repeated notice sends no second focus event.
void FieldCore::OnFocusGained(FocusTarget* new_focus, FocusTarget* old_focus, int reason) {
    FocusTarget::OnFocusGained(new_focus, old_focus, reason);
    if (!widget_ || new_focus != widget_) return;
    TopLevelDocument* document = Document();
    if (!document || document->FocusedFormObject() == face_) return;
    widget_->SetShowFocusTree(true);
    document->SetFocusedFormObject(face_);
    UpdateDefaultButton();
    auto* content = dynamic_cast<ContentDocument*>(document->GetContentDocument());
    if (content && !detached_) content->SetFocusHighlight(element_, 1);
    if (content && (type_ == kInputText || type_ == kInputPassword || type_ == kFieldTypeTextArea))
        content->SetFocusedElement(element_);
    // The event goes out last, when the document's focus state is already up to date. Reasons
    // above kFocusReasonHighlight change the focus without a page event.
    if (reason <= kFocusReasonHighlight) (void)SendEvent(kEventFocus, 0, 0);
}

void FieldCore::OnFocusLost(FocusTarget* new_focus, FocusTarget* old_focus, int reason) {
    FocusTarget::OnFocusLost(new_focus, old_focus, reason);
    if (!widget_ || old_focus != widget_) return;
    TopLevelDocument* document = Document();
    // If another field has already registered itself as focused, its entry must not be cleared, so
    // a late notice ends here without a blur event.
    if (!document || document->FocusedFormObject() != face_) return;
    document->SetFocusedFormObject(nullptr);
    if (auto* content = dynamic_cast<ContentDocument*>(document->GetContentDocument()); content && !detached_)
        content->SetFocusHighlight(nullptr, 0);
    if (reason <= kFocusReasonHighlight) (void)SendEvent(kEventBlur, 0, 0);
}

// The click is reported at the widget's position in the document, not at the pointer; without a
// widget it is 0, 0.
void FormWidgetListener::OnClick(Widget* widget, int) {
    const PlatformPoint point = widget ? widget->GetDocumentPosition() : PlatformPoint{};
    (void)SendPageEvent(device_, element_, kEventClick, point.x, point.y);
}

void FormWidgetListener::OnChange(Widget*, int) {
    // Text controls notify at each edit, so their page event is held back here and sent by
    // OnChangeWhenLostFocus instead.
    if (type_ == kInputText || type_ == kInputPassword || type_ == kFieldTypeTextArea) return;
    (void)SendPageEvent(device_, element_, kEventChange, 0, 0);
}

void FormWidgetListener::OnChangeWhenLostFocus(Widget*) {
    (void)SendPageEvent(device_, element_, kEventChange, 0, 0);
}

// The element becomes the document's focused element before the select event is sent, so the event
// finds it in place.
void FormWidgetListener::OnSelect(Widget*) {
    if (TopLevelDocument* document = PageDocumentOf(device_))
        if (auto* content = dynamic_cast<ContentDocument*>(document->GetContentDocument()))
            content->SetFocusedElement(element_);
    (void)SendPageEvent(device_, element_, kEventSelect, 0, 0);
}

// The click event is sent first, and the group's state changes only after it.
void RadioWidgetListener::OnClick(Widget* widget, int value) {
    FormWidgetListener::OnClick(widget, value);
    field_->CheckRadioButton();
}

}  // namespace velka
