/*
 * Places a form field in the page layout and manages the life of its field object. ComputeSize
 * makes the object on demand, brings its options and text up to date and measures it; Paint draws
 * it inside the border. Detach parks it in the element, where CreateFieldObject finds it again
 * with its value, while Release destroys it and keeps only the value as an attribute. object_ and
 * core_ refer to the same field and belong together. Option changes only set options_stale_, and
 * the next layout or paint does the work.
 */
#include "forms/contents/form_control_content.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/containers/tree_node.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/values/attr_keywords.h"
#include "documents/window/browser_window.h"
#include "forms/fields/field_kinds.h"
#include "forms/fields/select_list_field.h"
#include "forms/fields/widget_field.h"
#include "forms/keygen/key_generation_port.h"
#include "forms/widgets/widget.h"
#include "layout/boxes/content_holder_box.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// Language texts of the push buttons without VALUE.
constexpr int kSubmitText = 13043;
constexpr int kResetText = 13044;
// A KEYGEN chooses the first key size of at least this many bits.
constexpr int kChosenKeyBits = 1024;

// The element's text without one leading line feed (and then carriage
// return), as a text area starts.
std::u16string AreaText(const MarkupElement* element) {
    std::u16string text(static_cast<std::size_t>(std::max(element->TextLength(), 0)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(element->GetText(text.data(), static_cast<int>(text.size()))));
    if (!text.empty() && text.front() == u'\n') text.erase(0, 1);
    if (!text.empty() && text.front() == u'\r') text.erase(0, 1);
    if (!text.empty() && text.front() == u'\n') text.erase(0, 1);
    return text;
}

}  // namespace

// Detach and Release clear object_, so a parked field is not deleted here; one left behind without
// an element is.
FormControlContent::~FormControlContent() {
    delete object_;
}

SelectListField* FormControlContent::Select() const {
    return kind_ == ContentClass::kSelectControl ? static_cast<SelectListField*>(object_) : nullptr;
}

int FormControlContent::CreateFieldObject(const CascadedProps& props, DrawingDevice* device) {
    MarkupElement* element = OwnerElement();
    if (!element) return kStatusOk;
    // A form object parked in the element by the last layout comes back.
    if (FormFieldObject* parked = element->TakeStoredFormFieldObject()) {
        if (FieldCore* core = FieldCoreOf(parked)) {
            // The parked field keeps its value, so neither the options nor the initial value are
            // set again here.
            object_ = parked;
            core_ = core;
            core_->SetDetached(false);
            return kStatusOk;
        }
        // Taking the object also took its ownership, so one without a core must be deleted before
        // a new one is made.
        delete parked;
    }
    int status = kStatusOk;
    switch (kind_) {
        case ContentClass::kInputControl:
            status = CreateInputFieldObject(element, device, element->GetInputType(), object_);
            break;
        case ContentClass::kTextAreaControl:
            status =
                CreateTextAreaFieldObject(element, device, props.white_space == kCssKeywordNowrap, object_);
            break;
        case ContentClass::kFileControl:
            status = CreateFileFieldObject(element, device, object_);
            break;
        default: {
            const bool multiple = element->IsHtmlType(kTagSelect) && element->IsMultipleSelect();
            int rows = static_cast<int>(element->GetAttr(kAttrSize, kValueNumber, 0, kNsHtml));
            // A multiple list with no SIZE, or with 1, asks for 4 rows; a single one without SIZE
            // asks for 1.
            if (multiple && rows <= 1) rows = 4;
            status = CreateSelectFieldObject(element, device, multiple, std::max(rows, 1), object_);
            break;
        }
    }
    if (status < 0 || !object_) return kStatusOutOfMemory;
    core_ = FieldCoreOf(object_);
    core_->SetUpWidget(props);
    // Actions the control leaves go on to its page's "Browser Widget": TAB
    // moves to the next control, the arrow keys navigate.
    if (BrowserWindow* window = core_->Window())
        core_->SetParentContext(window->GetFocusTarget());
    else if (device && device->GetViewWindow())
        core_->SetParentContext(device->GetViewWindow());
    // The options go in before the initial value, so that a remembered choice meets a filled list.
    if (kind_ == ContentClass::kSelectControl) SyncOptions();
    if (element->IsHtmlType(kTagKeygen)) status = AddKeySizes();
    if (status >= 0) status = SetInitialValue();
    if (status < 0) {
        // A half-made field is not kept: with object_ null again, the next ComputeSize starts
        // over.
        delete object_;
        object_ = nullptr;
        core_ = nullptr;
    }
    return status;
}

int FormControlContent::SetInitialValue() {
    MarkupElement* element = OwnerElement();
    const char16_t* remembered = element->GetAttrText(kAttrFormValue, kNsHtml, false, nullptr);
    int status = kStatusOk;
    const int type = core_->Type();
    if (remembered) {
        status = object_->SetValueText(remembered);
        // The stored value serves once. It is cleared only after it was applied, so a failure
        // before that leaves it in place.
        if (status >= 0) status = element->StoreAttrText(kAttrFormValue, nullptr, false);
        // The base for later comparison is the element's own text, not the remembered one;
        // SyncElementText then sees a difference as the user's edit and keeps it.
        if (kind_ == ContentClass::kTextAreaControl) initial_text_ = AreaText(element);
        return status;
    }
    switch (kind_) {
        case ContentClass::kInputControl: {
            if (type == kInputCheckbox || type == kInputRadio) {
                if (element->HasAttr(kAttrChecked, kNsHtml)) status = object_->SetValueText(u"true");
                break;
            }
            const char16_t* value = element->GetAttrText(kAttrValue, kNsHtml, false, nullptr);
            char16_t label[64];
            if (!value && type == kInputSubmit) value = FormLanguageText(kSubmitText, u"Submit", label, 64);
            if (!value && type == kInputReset) value = FormLanguageText(kResetText, u"Reset", label, 64);
            status = object_->SetValueText(value ? value : u"");
            break;
        }
        case ContentClass::kTextAreaControl:
            initial_text_ = AreaText(element);
            status = object_->SetValueText(initial_text_.c_str());
            break;
        default:
            break;
    }
    return status;
}

// The mark is cleared even without a list. ComputeSize and Paint take true to mean that the
// options changed.
bool FormControlContent::SyncOptions() {
    options_stale_ = false;
    SelectListField* select = Select();
    return select && select->SyncOptions(nullptr);
}

int FormControlContent::AddKeySizes() {
    SelectListField* select = Select();
    if (!select || !GlobalKeyGeneration) return kStatusOk;
    bool chosen = false;
    for (int index = 1;; ++index) {
        const int bits = GlobalKeyGeneration->KeySizeFromIndex(index);
        if (bits <= 0) break;
        // With sizes 512, 1024 and 2048 only 1024 is selected; if none reaches kChosenKeyBits, no
        // option is.
        const bool selected = !chosen && bits >= kChosenKeyBits;
        chosen = chosen || selected;
        const std::string digits = std::to_string(bits);
        const std::u16string text(digits.begin(), digits.end());
        VELKA_RETURN_IF_FAILED(select->AddOption(text.c_str(), selected, false, -1));
    }
    select->RemeasureOptions();
    return kStatusOk;
}

// Carries a changed element text into the text area unless the user has edited it. If the field
// started with "a" and the element now holds "b", a field still showing "a" gets "b", while one
// showing "ax" keeps its text and initial_text_ stays "a".
void FormControlContent::SyncElementText() {
    if (kind_ != ContentClass::kTextAreaControl || !object_) return;
    MarkupElement* element = OwnerElement();
    if (!element || !element->IsHtmlType(kTagTextarea)) return;
    std::u16string text = AreaText(element);
    if (text == initial_text_) return;
    // The user's text stays.
    if (FormObjectValue(object_, false) != initial_text_) return;
    initial_text_ = std::move(text);
    (void)object_->SetValueText(initial_text_.c_str());
}

// Destroys the field but saves its value as kAttrFormValue, from where SetInitialValue restores it
// into the next one. Push buttons are left out, so their label is read from the markup again.
void FormControlContent::Release() {
    rebuild_ = false;
    MarkupElement* element = OwnerElement();
    if (!object_ || !element) return;
    // Without room for it the value is lost, as the object is.
    if (!core_->IsPushButton())
        (void)element->StoreAttrText(kAttrFormValue, FormObjectValue(object_, false).c_str(), false);
    delete object_;
    object_ = nullptr;
    core_ = nullptr;
}

int FormControlContent::ComputeSize(CascadeEntry* level, LayoutContext* context) {
    const CascadedProps& props = level->properties;
    DrawingDevice* device = context ? context->device : nullptr;
    if (!device && context && context->document) device = context->document->GetDrawingDevice();
    // A field due for rebuilding goes first, so that the next line makes its successor in the same
    // layout.
    if (rebuild_) Release();
    if (!object_ && CreateFieldObject(props, device) < 0) return -2;
    horizontal_extras_ = HorizontalExtras(props);
    vertical_extras_ = VerticalExtras(props);
    fixed_width_ = props.width >= 0;
    StoreInsets(props);
    int width = 0;
    int height = 0;
    if (core_) {
        // A field taken back from the element has not seen these properties yet, so it is set up
        // on every layout.
        core_->SetUpWidget(props);
        // The items measure their texts in this layout's font (the desktop
        // rendering's may differ from the one they were built in).
        if (SelectListField* select = Select(); select && !SyncOptions()) select->RemeasureOptions();
        ReportDroppedOption(context);
        SyncElementText();
        core_->NaturalSize(props, width, height);
    }
    natural_width_ = width;
    natural_height_ = height;
    const bool css = core_ && core_->UsesCssBorder();
    // Paint reuses these insets. They stay 0 for a field without a CSS border, which then fills
    // the whole box.
    border_left_ = css ? std::max<int>(props.border.left.width, 0) : 0;
    border_top_ = css ? std::max<int>(props.border.top.width, 0) : 0;
    border_right_ = css ? std::max<int>(props.border.right.width, 0) : 0;
    border_bottom_ = css ? std::max<int>(props.border.bottom.width, 0) : 0;
    int extras = horizontal_extras_;
    preferred_width_ =
        ComputeReplacedSize(this, level, context, width, height, extras, false) + horizontal_extras_;
    if (auto* holder = dynamic_cast<ContentHolderBox*>(Owner())) {
        int offered = width;
        holder->ResolveWidth(level, offered, context ? context->document : nullptr);
    }
    return StoreSize(std::min(width + extras, kLargestSide),
                     std::min(height + vertical_extras_, kLargestSide));
}

int FormControlContent::Paint(LayoutContext* context, bool visible) {
    DrawingDevice* device = context ? context->device : nullptr;
    if (!device || !core_) return 0;
    // This runs even for an invisible control, and marking the element dirty asks for a layout
    // that fits the changed options.
    if (options_stale_ && SyncOptions() && context->tree) {
        if (MarkupElement* element = OwnerElement()) element->MarkDirty(context->tree, true, true);
    }
    ReportDroppedOption(context);
    if (!visible) return 0;
    const int x = device->GetViewOffsetX() + border_left_;
    const int y = device->GetViewOffsetY() + border_top_;
    core_->Paint(device, x, y, std::max(GetWidth() - border_left_ - border_right_, 0),
                 std::max(GetHeight() - border_top_ - border_bottom_, 0));
    return 0;
}

void FormControlContent::Detach(LayoutDocument*) {
    // Release clears object_, so a field due for rebuilding is not parked; only its value
    // survives.
    if (rebuild_) Release();
    MarkupElement* element = OwnerElement();
    if (!object_ || !element) return;
    // A focused control keeps the keyboard while its box is made anew.
    core_->SetDetached(true);
    if (element->SetFormFieldObject(object_) < 0) {
        // On success the element owns the field; otherwise it must be deleted here, since object_
        // is cleared either way.
        delete object_;
    }
    object_ = nullptr;
    core_ = nullptr;
}

// Returns how many options come before this one inside the select, or -1 if it is not found. The
// walk runs through the whole subtree, so options within groups count as well.
int FormControlContent::AddOption(MarkupElement* option) {
    options_stale_ = true;
    int index = 0;
    MarkupElement* select = OwnerElement();
    if (!select) return -1;
    const TreeNode* end = select->NextSkipChildren();
    for (const TreeNode* node = select->Next(); node && node != end; node = node->Next()) {
        const auto* element = static_cast<const MarkupElement*>(node);
        if (element == option) return index;
        if (element->IsHtmlType(kTagOption)) ++index;
    }
    return -1;
}

// Like the other change calls below, this only marks the options, so a series of changes costs one
// SyncOptions.
int FormControlContent::RemoveOption(MarkupElement*) {
    options_stale_ = true;
    return 0;
}

int FormControlContent::BeginOptionGroup(MarkupElement*) {
    options_stale_ = true;
    return 0;
}

int FormControlContent::EndOptionGroup(MarkupElement*) {
    options_stale_ = true;
    return 0;
}

int FormControlContent::UpdateOption(MarkupElement*, int, int) {
    options_stale_ = true;
    return 0;
}

void FormControlContent::ReportDroppedOption(LayoutContext* context) {
    SelectListField* select = Select();
    // Without a tree to tell, the dropped option is not taken and waits for a later call.
    if (!select || !context || !context->tree) return;
    if (select->TakeDroppedOption()) context->tree->SetError(1);
}

}  // namespace velka
