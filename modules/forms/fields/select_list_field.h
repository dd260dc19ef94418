#pragma once

#include <string>
#include <vector>

#include "forms/fields/widget_field.h"

namespace velka {

class DropdownWidget;
class ListWidget;

// The form object of a SELECT or KEYGEN: a list box or a drop-down whose
// items follow the OPTION elements. Its value is the indices of its
// selected items joined by ",".
class SelectListField : public WidgetField<SelectFieldObject> {
public:
    SelectListField(MarkupElement* element, DrawingDevice* device, bool list_box);

    ListWidget* List() const;
    DropdownWidget* Dropdown() const;

    // Inserts an item at the index (-1 appends): 0 or -2.
    [[nodiscard]] int AddOption(const char16_t* text, bool selected, bool disabled, int index);
    // The item at the index takes the text and states (selected only adds
    // a selection); an index past the end appends: 0 or -2.
    [[nodiscard]] int SetOption(const char16_t* text, bool selected, bool disabled, int index);
    void RemoveOption(int index);
    // Takes out every item, group rows included.
    void RemoveAllOptions();
    [[nodiscard]] int BeginGroup(const char16_t* label);
    [[nodiscard]] int EndGroup();
    int GetOptionCount() const;
    bool IsOptionDisabled(int index) const;
    // The items measure their texts again.
    void RemeasureOptions();
    // Builds the items again from the SELECT's OPTION and OPTGROUP children
    // when they changed (leaving: one on its way out of the tree, which no
    // longer counts): an option keeps its selection, a new one takes its
    // SELECTED (in a single select the last new one so marked wins).
    // Whether the items changed. The value and selection methods build
    // them first when options came since.
    bool SyncOptions(const MarkupElement* leaving);
    // Whether an option could not be added since the last asking.
    bool TakeDroppedOption();

    int GetValueText(char16_t* buffer, bool for_submit) override;
    int SetValueText(const char16_t* text) override;
    bool IsSelected(int index) override;
    int SelectedIndex() override;
    int SetSelected(int index, bool selected) override;
    int SelectOnly(int index) override;
    int SetOptionText(int index, const char16_t* text) override;
    int OptionsChanged(const MarkupElement* leaving) override;

private:
    void Refresh();

    // One row the items were built from: an option, a group's start (its
    // OPTGROUP) or a group's end (no element).
    struct Row {
        const MarkupElement* element;
        std::u16string text;
        bool operator==(const Row&) const = default;
    };

    bool list_box_;
    std::vector<Row> built_;
    // Options came into the SELECT since the items were built.
    bool stale_ = false;
    bool dropped_option_ = false;
};

}  // namespace velka
