#include "forms/fields/select_list_field.h"

#include <memory>
#include <new>
#include <string>

#include "core/status.h"
#include "forms/dropdown/dropdown_widget.h"
#include "forms/fields/field_kinds.h"
#include "forms/list/list_widget.h"

namespace velka {

SelectListField::SelectListField(MarkupElement* element, DrawingDevice* device, bool list_box)
    : WidgetField(element, device, kFieldTypeSelect), list_box_(list_box) {}

ListWidget* SelectListField::List() const {
    return list_box_ ? static_cast<ListWidget*>(core_.GetWidget()) : nullptr;
}

DropdownWidget* SelectListField::Dropdown() const {
    return list_box_ ? nullptr : static_cast<DropdownWidget*>(core_.GetWidget());
}

int SelectListField::GetOptionCount() const {
    if (ListWidget* list = List()) return list->GetItemCount();
    if (DropdownWidget* dropdown = Dropdown()) return dropdown->GetItemCount();
    return 0;
}

int SelectListField::AddOption(const char16_t* text, bool selected, bool disabled, int index) {
    if (!text) return kStatusFailed;
    int at = index < 0 ? GetOptionCount() : index;
    int real = 0;
    if (ListWidget* list = List()) {
        VELKA_RETURN_IF_FAILED(list->AddItem(text, at, real, 0, false));
        if (selected) list->SelectItem(at, true);
        if (disabled) list->SetItemEnabled(at, false);
    } else if (DropdownWidget* dropdown = Dropdown()) {
        VELKA_RETURN_IF_FAILED(dropdown->InsertItem(text, at, real, 0));
        if (selected) dropdown->SetSelectedIndex(at, true);
        if (disabled) dropdown->SetItemEnabled(at, false);
    }
    if (Widget* widget = core_.GetWidget()) widget->Invalidate();
    return kStatusOk;
}

int SelectListField::SetOption(const char16_t* text, bool selected, bool disabled, int index) {
    if (index < 0 || index >= GetOptionCount()) return AddOption(text, selected, disabled, -1);
    if (ListWidget* list = List()) {
        VELKA_RETURN_IF_FAILED(list->SetItemText(text ? text : u"", index));
        if (selected) list->SelectItem(index, true);
        list->SetItemEnabled(index, !disabled);
    } else if (DropdownWidget* dropdown = Dropdown()) {
        VELKA_RETURN_IF_FAILED(dropdown->SetItemText(text ? text : u"", index));
        if (selected) dropdown->SetSelectedIndex(index, true);
        dropdown->SetItemEnabled(index, !disabled);
    }
    if (Widget* widget = core_.GetWidget()) widget->Invalidate();
    return kStatusOk;
}

void SelectListField::RemoveOption(int index) {
    if (index < 0 || index >= GetOptionCount()) return;
    if (ListWidget* list = List()) list->RemoveItem(index);
    if (DropdownWidget* dropdown = Dropdown()) dropdown->RemoveItem(index);
    if (Widget* widget = core_.GetWidget()) widget->Invalidate();
}

void SelectListField::RemoveAllOptions() {
    OptionCollection* items = List() ? &List()->Options() : Dropdown() ? &Dropdown()->Options() : nullptr;
    if (!items) return;
    // Taking over an empty collection frees the items and allocates nothing.
    OptionCollection empty(items->IsMultiple());
    (void)items->CopyFrom(empty, true);
    if (Widget* widget = core_.GetWidget()) widget->Invalidate();
}

int SelectListField::BeginGroup(const char16_t* label) {
    if (ListWidget* list = List()) return list->BeginGroup(label ? label : u"");
    if (DropdownWidget* dropdown = Dropdown()) return dropdown->BeginGroup(label ? label : u"");
    return kStatusOk;
}

int SelectListField::EndGroup() {
    int status = kStatusOk;
    if (ListWidget* list = List()) status = list->EndGroup();
    if (DropdownWidget* dropdown = Dropdown()) status = dropdown->EndGroup();
    return status < 0 ? kStatusOk : status;
}

bool SelectListField::IsOptionDisabled(int index) const {
    if (index < 0 || index >= GetOptionCount()) return false;
    if (ListWidget* list = List()) return !list->IsItemEnabled(index);
    if (DropdownWidget* dropdown = Dropdown()) return !dropdown->IsItemEnabled(index);
    return false;
}

void SelectListField::RemeasureOptions() {
    if (ListWidget* list = List()) list->Options().RecomputeSizes(list);
    if (DropdownWidget* dropdown = Dropdown()) dropdown->Options().RecomputeSizes(dropdown);
}

int SelectListField::IsSelected(int index) const {
    if (index < 0 || index >= GetOptionCount()) return 0;
    if (ListWidget* list = List()) return list->IsItemSelected(index) ? 1 : 0;
    if (DropdownWidget* dropdown = Dropdown()) return dropdown->GetSelectedIndex() == index ? 1 : 0;
    return 0;
}

int SelectListField::SelectedIndex() const {
    const int count = GetOptionCount();
    for (int i = 0; i < count; ++i)
        if (IsSelected(i)) return i;
    return -1;
}

int SelectListField::SetSelected(int index, bool selected) {
    if (index < 0 || index >= GetOptionCount()) return kStatusOk;
    if (ListWidget* list = List()) list->SelectItem(index, selected);
    if (DropdownWidget* dropdown = Dropdown()) {
        if (selected || dropdown->GetSelectedIndex() == index) dropdown->SetSelectedIndex(selected ? index : -1, true);
    }
    if (Widget* widget = core_.GetWidget()) widget->Invalidate();
    return kStatusOk;
}

int SelectListField::SelectOnly(int index) {
    if (ListWidget* list = List()) {
        const int count = list->GetItemCount();
        for (int i = 0; i < count; ++i)
            if (list->IsItemSelected(i) != (i == index)) list->SelectItem(i, i == index);
    }
    if (DropdownWidget* dropdown = Dropdown()) dropdown->SetSelectedIndex(index, index >= 0);
    if (Widget* widget = core_.GetWidget()) widget->Invalidate();
    return kStatusOk;
}

int SelectListField::SetOptionText(int index, const char16_t* text) {
    if (index < 0 || index >= GetOptionCount()) return kStatusOk;
    if (ListWidget* list = List()) VELKA_RETURN_IF_FAILED(list->SetItemText(text ? text : u"", index));
    if (DropdownWidget* dropdown = Dropdown()) VELKA_RETURN_IF_FAILED(dropdown->SetItemText(text ? text : u"", index));
    if (Widget* widget = core_.GetWidget()) widget->Invalidate();
    return kStatusOk;
}

int SelectListField::GetValueText(char16_t* buffer, bool) {
    std::u16string text;
    const int count = GetOptionCount();
    for (int i = 0; i < count; ++i) {
        if (!IsSelected(i)) continue;
        if (!text.empty()) text += u',';
        for (char c : std::to_string(i)) text += static_cast<char16_t>(c);
    }
    if (buffer) text.copy(buffer, text.size());
    return static_cast<int>(text.size());
}

int SelectListField::SetValueText(const char16_t* text) {
    if (!text) return kStatusOk;
    VELKA_RETURN_IF_FAILED(SelectOnly(-1));
    // Every listed index is selected; a single list takes only the first.
    const bool multiple = List() && List()->Options().IsMultiple();
    int number = -1;
    for (const char16_t* at = text;; ++at) {
        if (*at >= u'0' && *at <= u'9') {
            number = (number < 0 ? 0 : number) * 10 + (*at - u'0');
            if (number > 1000000) number = 1000000;
            continue;
        }
        if (number >= 0) {
            VELKA_RETURN_IF_FAILED(SetSelected(number, true));
            if (!multiple) return kStatusOk;
        }
        number = -1;
        if (!*at) break;
    }
    return kStatusOk;
}

int CreateSelectFieldObject(MarkupElement* element, DrawingDevice* device, bool multiple, int rows,
                            FormFieldObject*& out) {
    out = nullptr;
    const bool list_box = multiple || rows > 1;
    auto object = std::unique_ptr<SelectListField>(new (std::nothrow) SelectListField(element, device, list_box));
    if (!object) return kStatusOutOfMemory;
    Widget* widget = nullptr;
    if (list_box) {
        ListWidget* list = nullptr;
        if (CreateListWidget(list, multiple) < 0) return kStatusOutOfMemory;
        widget = list;
    } else {
        DropdownWidget* dropdown = nullptr;
        if (CreateDropdownWidget(dropdown, false) < 0) return kStatusOutOfMemory;
        dropdown->SetTracksMoves(true);
        widget = dropdown;
    }
    FieldCore& core = object->Core();
    auto* listener = new (std::nothrow) FormWidgetListener(&core);
    if (!listener) {
        widget->Delete();
        return kStatusOutOfMemory;
    }
    core.Adopt(widget, listener);
    widget->SetParentContext(&core);
    out = object.release();
    return kStatusOk;
}

}  // namespace velka
