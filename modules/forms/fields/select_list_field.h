#pragma once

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

    int GetValueText(char16_t* buffer, bool for_submit) override;
    int SetValueText(const char16_t* text) override;
    int IsSelected(int index) const override;
    int SelectedIndex() const override;
    int SetSelected(int index, bool selected) override;
    int SelectOnly(int index) override;
    int SetOptionText(int index, const char16_t* text) override;

private:
    bool list_box_;
};

}  // namespace velka
