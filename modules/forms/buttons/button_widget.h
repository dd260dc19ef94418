#pragma once

#include <cstdint>

#include "forms/text/widget_string.h"
#include "forms/widgets/widget.h"

namespace velka {

// Button kinds.
inline constexpr int kButtonPush = 0;
inline constexpr int kButtonRadio = 10;
inline constexpr int kButtonCheckBox = 11;

// The push button of forms and the base of radio buttons and check boxes:
// a label, an on state (a check box's or radio button's mark; a push button
// is drawn pressed while on), a default-button mark and a highlight mark.
// It takes the actions of its key setup section ("Button Widget",
// "Radiobutton Widget", "Checkbox Widget"): "Click button" reports a click,
// "Check item" and "Uncheck item" toggle an unmarked button and report a
// click, then a change. Radio buttons do not turn each other off: the form
// objects keep their groups exclusive.
class ButtonWidget : public Widget {
public:
    explicit ButtonWidget(int kind = kButtonPush);

    int GetKind() const { return kind_; }
    void SetDefault(bool on) { default_ = on; }
    bool IsDefault() const { return default_; }
    void SetHighlighted(bool on) { highlighted_ = on; }
    bool IsHighlighted() const { return highlighted_; }
    // Sets the highlight mark; a highlight reached by the keyboard shows
    // the focus rectangle, so the button shows focus from then on.
    void ShowHighlight(bool on);
    // Flips the state, then reports a click and a change.
    void Toggle();
    WidgetString& Label() { return label_; }

    void SetEnabled(bool enabled) override;
    void OnStateChanged() override { Invalidate(); }
    void GetPreferredSize(int& width, int& height, int columns, int rows) override;
    // The label; the same text again changes nothing and answers 0.
    [[nodiscard]] int SetText(const char16_t* text) override;
    [[nodiscard]] int GetText(UniString& out) override;
    void SetChecked(int on) override;
    int IsChecked() override { return on_ ? 1 : 0; }

    int GetType() override;
    const char16_t* GetContextName() const override;
    int OnUserAction(UserAction* action) override;
    void OnFocus(bool gained, int reason) override;

protected:
    void OnPaint(WidgetPainterRegistry* registry, const PlatformRect& rect) override;

private:
    int kind_;
    bool default_ = false;
    bool highlighted_ = false;
    bool on_ = false;
    WidgetString label_;
};

class RadioButtonWidget : public ButtonWidget {
public:
    RadioButtonWidget() : ButtonWidget(kButtonRadio) {}
};

class CheckboxWidget : public ButtonWidget {
public:
    CheckboxWidget() : ButtonWidget(kButtonCheckBox) {}
};

// Allocate and construct: 0, or -2 (the out-argument null).
[[nodiscard]] int CreateButtonWidget(ButtonWidget*& out);
[[nodiscard]] int CreateRadioButtonWidget(ButtonWidget*& out);
[[nodiscard]] int CreateCheckboxWidget(ButtonWidget*& out);

}  // namespace velka
