#pragma once

#include <cstdint>
#include <memory>

#include "forms/text/widget_string.h"

namespace velka {

// Flag bits of an option item.
inline constexpr std::uint8_t kOptionEnabled = 1u << 0;
inline constexpr std::uint8_t kOptionSelected = 1u << 1;
inline constexpr std::uint8_t kOptionGroupStart = 1u << 2;  // an OPTGROUP label row
inline constexpr std::uint8_t kOptionGroupEnd = 1u << 3;    // closes a group; takes no row
inline constexpr std::uint8_t kOptionSeparator = 1u << 4;   // a row never selectable

// One row of a select widget: its text (measured and drawn as a widget
// string), an optional second text drawn after it, a value and its state.
class OptionItem : public WidgetString {
public:
    OptionItem() = default;

    WidgetString* GetSecondText() const { return second_text_.get(); }
    void SetSecondText(std::unique_ptr<WidgetString> text) { second_text_ = std::move(text); }
    std::int32_t GetValue() const { return value_; }
    void SetValue(std::int32_t value) { value_ = value; }

    std::uint8_t ItemFlags() const { return flags_; }
    bool HasItemFlag(std::uint8_t flag) const { return (flags_ & flag) != 0; }
    void SetItemFlag(std::uint8_t flag, bool on) {
        flags_ = static_cast<std::uint8_t>(on ? flags_ | flag : flags_ & ~flag);
    }
    bool IsEnabled() const { return HasItemFlag(kOptionEnabled); }
    bool IsSelected() const { return HasItemFlag(kOptionSelected); }
    bool IsGroupStart() const { return HasItemFlag(kOptionGroupStart); }
    bool IsGroupEnd() const { return HasItemFlag(kOptionGroupEnd); }
    bool IsSeparator() const { return HasItemFlag(kOptionSeparator); }
    // An option a form or script counts: neither a group label nor a group
    // end.
    bool IsOption() const { return !HasItemFlag(kOptionGroupStart | kOptionGroupEnd); }
    // Selectable by the keyboard: enabled and not a separator.
    bool IsChoosable() const { return IsEnabled() && !IsSeparator(); }

private:
    std::unique_ptr<WidgetString> second_text_;
    std::int32_t value_ = 0;
    std::uint8_t flags_ = kOptionEnabled;
};

}  // namespace velka
