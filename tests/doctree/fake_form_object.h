#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "doctree/services/form_field_object.h"

namespace velka {

// A form object for tests: a value text, a checked state for check boxes
// and radio buttons, the selected options of a list, a default submit
// button, and counts of what was asked of it.
class FakeFormObject : public SelectFieldObject {
public:
    explicit FakeFormObject(std::u16string text = u"", std::vector<int> selected = {})
        : text(std::move(text)), selected(std::move(selected)) {}
    ~FakeFormObject() override {
        if (deleted) ++*deleted;
    }

    int GetValueText(char16_t* buffer, bool) override {
        if (buffer) std::copy(text.begin(), text.end(), buffer);
        return static_cast<int>(text.size());
    }
    int SetValueText(const char16_t* value) override {
        text = value;
        return 0;
    }
    bool IsCheckedKind() const override { return checked_kind; }
    bool IsChecked() const override { return checked; }
    void SetFocus(int reason) override {
        ++focused;
        focus_reason = reason;
    }
    void ReleaseFocus(int reason) override {
        ++released;
        focus_reason = reason;
    }
    void Click() override {
        ++clicked;
        if (checked_kind) checked = !checked;
    }
    MarkupElement* DefaultSubmitButton() override { return default_submit; }
    bool IsSelected(int index) override {
        return std::find(selected.begin(), selected.end(), index) != selected.end();
    }
    int SelectedIndex() override { return selected.empty() ? -1 : selected.front(); }
    int SetSelected(int index, bool on) override {
        selected.erase(std::remove(selected.begin(), selected.end(), index), selected.end());
        if (on) selected.push_back(index);
        return 0;
    }
    int SelectOnly(int index) override {
        selected.clear();
        if (index >= 0) selected.push_back(index);
        return 0;
    }
    int SetOptionText(int index, const char16_t* option_text) override {
        if (option_texts.size() <= static_cast<std::size_t>(index)) option_texts.resize(index + 1);
        option_texts[index] = option_text;
        return 0;
    }
    int OptionsChanged(const MarkupElement* leaving) override {
        options_changes.push_back(leaving);
        return 1;
    }
    int DefaultAction() override {
        ++actions;
        return 0;
    }
    void SetEnabled(bool on) override { enabled = on; }
    void SetReadOnly(bool on) override { read_only = on; }
    void PrepareHide() override {}

    std::u16string text;
    std::vector<int> selected;
    std::vector<std::u16string> option_texts;
    // The leaving element of each change of the options (null when one
    // came).
    std::vector<const MarkupElement*> options_changes;
    bool checked_kind = false;
    bool checked = false;
    MarkupElement* default_submit = nullptr;
    int focused = 0;
    int released = 0;
    // The reason of the last focus or release.
    int focus_reason = 0;
    int clicked = 0;
    int actions = 0;
    bool enabled = true;
    bool read_only = false;
    int* deleted = nullptr;
};

}  // namespace velka
