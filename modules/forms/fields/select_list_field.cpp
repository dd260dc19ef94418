/*
 * Keeps the items of a list box or drop-down in step with the OPTION and OPTGROUP children of a
 * SELECT, and reads and sets the selection by item index. Options that arrive only mark the items
 * stale, and the value and selection methods rebuild through Refresh before they use an index.
 * SyncOptions compares the children with built_, the rows behind the present items, and carries
 * selections over by element. The option rows of built_ must match the items one for one and in
 * order, since removal and selection both count along them. CreateSelectFieldObject fixes the kind
 * of widget for the object's whole life.
 */
#include "forms/fields/select_list_field.h"

#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include "core/status.h"
#include "core/text/ascii.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "forms/dropdown/dropdown_widget.h"
#include "forms/fields/field_kinds.h"
#include "forms/list/list_widget.h"

namespace velka {

namespace {

// The longest option text shown.
constexpr int kOptionTextLimit = 1024;

// An option's text as its item shows it: white space folded to single
// spaces without a leading one; a no-break space stays a space of its own.
std::u16string OptionText(const MarkupElement* option) {
    char16_t buffer[kOptionTextLimit + 1];
    const int length = option->GetText(buffer, kOptionTextLimit + 1);
    std::u16string text;
    // Starting as if after a space drops leading white space, so "  a \n b" becomes "a b". A
    // single trailing space can remain.
    bool in_space = true;
    for (int i = 0; i < length; ++i) {
        const char16_t c = buffer[i];
        if (IsMarkupSpace(c)) {
            if (!in_space) text += u' ';
            in_space = true;
        } else {
            // A no-break space counts as a visible character here, so it is not folded into the
            // spaces next to it.
            text += c == u'\u00a0' ? u' ' : c;
            in_space = false;
        }
    }
    return text;
}

bool IsOption(const MarkupElement* element) {
    return element->IsHtmlType(kTagOption);
}

// An option is also disabled when the OPTGROUP directly around it is.
bool IsDisabledOption(const MarkupElement* option) {
    const MarkupElement* parent = option->ParentElement();
    return option->HasAttr(kAttrDisabled, kNsHtml) ||
           (parent && parent->IsHtmlType(kTagOptgroup) && parent->HasAttr(kAttrDisabled, kNsHtml));
}

}  // namespace

SelectListField::SelectListField(MarkupElement* element, DrawingDevice* device, bool list_box)
    : WidgetField(element, device, kFieldTypeSelect), list_box_(list_box) {}

// Once a widget is adopted, exactly one of List and Dropdown is non-null, so the methods can try
// both in turn. The cast relies on list_box_ matching the widget made in CreateSelectFieldObject.
ListWidget* SelectListField::List() const {
    return list_box_ ? static_cast<ListWidget*>(core_.GetWidget()) : nullptr;
}

DropdownWidget* SelectListField::Dropdown() const {
    return list_box_ ? nullptr : static_cast<DropdownWidget*>(core_.GetWidget());
}

// Counts the items as last built and does not refresh, so callers that need arrived options
// counted call Refresh first.
int SelectListField::GetOptionCount() const {
    if (ListWidget* list = List()) return list->GetItemCount();
    if (DropdownWidget* dropdown = Dropdown()) return dropdown->GetItemCount();
    return 0;
}

int SelectListField::AddOption(const char16_t* text, bool selected, bool disabled, int index) {
    if (!text) return kStatusFailed;
    // A negative index becomes the current count, which is the place after the last item.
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
    // Any index without an item, a negative one included, appends instead. There a null text
    // fails, while for an existing item it means empty text.
    if (index < 0 || index >= GetOptionCount()) return AddOption(text, selected, disabled, -1);
    if (ListWidget* list = List()) {
        VELKA_RETURN_IF_FAILED(list->SetItemText(text ? text : u"", index));
        if (selected) list->SelectItem(index, true);
        // Set both ways, unlike in AddOption, because the existing item may have been disabled
        // before.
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

// Leaves built_ alone, so a caller that rebuilds must clear it as well.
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
    // A failed group end is reported as success, so it does not stop the build in SyncOptions.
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

// Reading the flag clears it, so one failure is reported once.
bool SelectListField::TakeDroppedOption() {
    const bool dropped = dropped_option_;
    dropped_option_ = false;
    return dropped;
}

bool SelectListField::SyncOptions(const MarkupElement* leaving) {
    // Cleared before anything else, because IsSelected and SetSelected below call Refresh, which
    // would otherwise enter this method again without end.
    stale_ = false;
    const MarkupElement* select = core_.Element();
    // For an element other than SELECT the items stay as AddOption and the other methods left
    // them.
    if (!select || !select->IsHtmlType(kTagSelect)) return false;
    // The rows in document order: the options, and each OPTGROUP's options
    // between its start and end.
    std::vector<Row> rows;
    for (const MarkupElement* child = select->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // The leaving element is still linked into the tree here. Skipping an OPTGROUP at this
        // point drops its options with it.
        if (child == leaving) continue;
        if (IsOption(child)) {
            rows.push_back({child, OptionText(child)});
        } else if (child->IsHtmlType(kTagOptgroup)) {
            const char16_t* label = child->GetAttrText(kAttrLabel, kNsHtml, false, nullptr);
            rows.push_back({child, label ? label : u""});
            for (const MarkupElement* option = child->FirstChildElement(); option;
                 option = option->NextSiblingElement())
                if (option != leaving && IsOption(option)) rows.push_back({option, OptionText(option)});
            // A row without an element closes the group, so an option moved from inside a group to
            // just behind it changes the rows.
            rows.push_back({nullptr, u""});
        }
    }
    // Rows compare by element and text, so a change of SELECTED or DISABLED alone does not lead to
    // a rebuild.
    if (rows == built_) return false;
    // Which options were selected, by element: the rows built last hold
    // the items in order (and none has left the tree since). Looked up by
    // element, as a list of thousands is rebuilt after a script's adds.
    std::unordered_map<const MarkupElement*, bool> known;
    int index = 0;
    // Item indices count options only: for the rows A, group start, B, group end, A is item 0 and
    // B is item 1.
    for (const Row& row : built_) {
        if (!row.element || !IsOption(row.element)) continue;
        known[row.element] = IsSelected(index++);
    }
    std::vector<bool> selected;
    int last_new = -1;
    for (const Row& row : rows) {
        if (!row.element || !IsOption(row.element)) continue;
        const auto found = known.find(row.element);
        const bool is_new = found == known.end();
        const bool on = is_new ? row.element->HasAttr(kAttrSelected, kNsHtml) != 0 : found->second;
        // The size before the push is this option's own index among the new options.
        if (on && is_new) last_new = static_cast<int>(selected.size());
        selected.push_back(on);
    }
    // A single select shows one selected option: the last new one marked
    // SELECTED, else the first one kept.
    if (!select->IsMultipleSelect()) {
        // If A at 0 was selected and the new options at 1 and 2 are both marked SELECTED, last_new
        // is 2 and only that one stays on. With no new one marked, A stays. With nothing on,
        // chosen remains -1 and all are cleared.
        int chosen = last_new;
        for (std::size_t i = 0; chosen < 0 && i < selected.size(); ++i)
            if (selected[i]) chosen = static_cast<int>(i);
        for (std::size_t i = 0; i < selected.size(); ++i) selected[i] = static_cast<int>(i) == chosen;
    }
    // The old items may go only now, after their selection has been read into known.
    RemoveAllOptions();
    // The rows the items hold: one the list could not take is missing, and
    // the next build tries it again.
    built_.clear();
    index = 0;
    bool any_selected = false;
    for (const Row& row : rows) {
        if (row.element && IsOption(row.element)) {
            // The index moves on even when the option cannot be added, so the options after it
            // still read their own entry.
            const bool on = selected[static_cast<std::size_t>(index++)];
            // The document hears of an option left out at the next layout.
            if (AddOption(row.text.c_str(), on, IsDisabledOption(row.element), -1) < 0) {
                dropped_option_ = true;
                // Skipping the push keeps the option rows of built_ level with the items.
                continue;
            }
            any_selected = any_selected || on;
        } else if ((row.element ? BeginGroup(row.text.c_str()) : EndGroup()) < 0) {
            // Only a failed group start gets here. Going on would add the options of a group that
            // was never begun, and then its end.
            dropped_option_ = true;
            break;
        }
        built_.push_back(row);
    }
    // A drop-down shows its first option when none is selected.
    if (!any_selected && Dropdown() && GetOptionCount() > 0) (void)SetSelected(0, true);
    RemeasureOptions();
    return true;
}

// Nearly free when nothing came in, so every method that takes or reports a selection can call it
// first.
void SelectListField::Refresh() {
    if (stale_) (void)SyncOptions(nullptr);
}

// Returns 1 when the items changed or are due to be rebuilt, and 0 when they stay as they are.
int SelectListField::OptionsChanged(const MarkupElement* leaving) {
    // Options that come wait for the next use of the list (a script may
    // add many in a row); one that leaves goes at once, while the rows
    // still know it.
    if (!leaving) {
        stale_ = true;
        return 1;
    }
    // Taking out one item works only if built_ is up to date and a single option leaves; a leaving
    // OPTGROUP or stale rows need the full comparison.
    if (stale_ || !IsOption(leaving)) return SyncOptions(leaving) ? 1 : 0;
    int index = 0;
    for (auto row = built_.begin(); row != built_.end(); ++row) {
        if (!row->element || !IsOption(row->element)) continue;
        if (row->element != leaving) {
            ++index;
            continue;
        }
        // Row and item must go together. With the rows A, group start, B, group end, a leaving B
        // is the third row but item 1. The erase ends the use of the iterator, so the loop must
        // not continue.
        built_.erase(row);
        RemoveOption(index);
        // A drop-down shows its first option when none is selected.
        if (DropdownWidget* dropdown = Dropdown(); dropdown && dropdown->GetSelectedIndex() < 0)
            (void)SetSelected(0, true);
        RemeasureOptions();
        return 1;
    }
    // The option had no item, for instance because it could not be added earlier.
    return 0;
}

bool SelectListField::IsSelected(int index) {
    Refresh();
    if (index < 0 || index >= GetOptionCount()) return false;
    if (ListWidget* list = List()) return list->IsItemSelected(index);
    if (DropdownWidget* dropdown = Dropdown()) return dropdown->GetSelectedIndex() == index;
    return false;
}

int SelectListField::SelectedIndex() {
    Refresh();
    const int count = GetOptionCount();
    for (int i = 0; i < count; ++i)
        if (IsSelected(i)) return i;
    return -1;
}

int SelectListField::SetSelected(int index, bool selected) {
    Refresh();
    // An index without an item is ignored and still counts as success, which SetValueText relies
    // on for numbers past the end.
    if (index < 0 || index >= GetOptionCount()) return kStatusOk;
    if (ListWidget* list = List()) list->SelectItem(index, selected);
    if (DropdownWidget* dropdown = Dropdown()) {
        // Deselecting clears a drop-down only if that very item is showing: with item 2 selected,
        // deselecting 1 changes nothing and deselecting 2 sets -1.
        if (selected || dropdown->GetSelectedIndex() == index) dropdown->SetSelectedIndex(selected ? index : -1, true);
    }
    if (Widget* widget = core_.GetWidget()) widget->Invalidate();
    return kStatusOk;
}

int SelectListField::SelectOnly(int index) {
    Refresh();
    if (ListWidget* list = List()) {
        const int count = list->GetItemCount();
        // Only items whose state differs are touched. An index of -1 matches none and so clears
        // the whole selection.
        for (int i = 0; i < count; ++i)
            if (list->IsItemSelected(i) != (i == index)) list->SelectItem(i, i == index);
    }
    if (DropdownWidget* dropdown = Dropdown()) dropdown->SetSelectedIndex(index, index >= 0);
    if (Widget* widget = core_.GetWidget()) widget->Invalidate();
    return kStatusOk;
}

int SelectListField::SetOptionText(int index, const char16_t* text) {
    Refresh();
    if (index < 0 || index >= GetOptionCount()) return kStatusOk;
    if (ListWidget* list = List()) VELKA_RETURN_IF_FAILED(list->SetItemText(text ? text : u"", index));
    if (DropdownWidget* dropdown = Dropdown()) VELKA_RETURN_IF_FAILED(dropdown->SetItemText(text ? text : u"", index));
    if (Widget* widget = core_.GetWidget()) widget->Invalidate();
    return kStatusOk;
}

// With items 0 and 2 selected the text is "0,2" and the result 3. Without a buffer only the length
// is given, and no terminator is written.
int SelectListField::GetValueText(char16_t* buffer, bool) {
    Refresh();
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
    Refresh();
    // Null leaves the selection as it is, while a text without digits clears it.
    if (!text) return kStatusOk;
    VELKA_RETURN_IF_FAILED(SelectOnly(-1));
    // Every listed index is selected; a single list takes only the first.
    const bool multiple = List() && List()->Options().IsMultiple();
    int number = -1;
    // The terminator passes through the loop body too, so the last number is handled before the
    // break. For "0,2" the comma selects item 0 and the terminator item 2. Any character that is
    // not a digit ends a number.
    for (const char16_t* at = text;; ++at) {
        if (*at >= u'0' && *at <= u'9') {
            number = (number < 0 ? 0 : number) * 10 + (*at - u'0');
            // The cap keeps the next step, at most 10000009, within int however many digits
            // follow.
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
    // Only a list box can hold several selected items, so multiple asks for one even with a single
    // row.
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
    // The core owns the widget from here and deletes it if this fails. The object is released to
    // the caller only afterwards, so an early return frees it.
    VELKA_RETURN_IF_FAILED(core.Adopt(widget));
    out = object.release();
    return kStatusOk;
}

}  // namespace velka
