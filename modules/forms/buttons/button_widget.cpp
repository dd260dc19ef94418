/*
 * Gives push buttons, radio buttons and check boxes one shared behaviour, told apart by kind_ in
 * the type, the key setup section and the drawing. User actions come in through OnUserAction,
 * which reports a click or calls Toggle; Toggle changes the state through SetChecked and then
 * tells the listener. Changes of state, label text or focus ask for a repaint, and OnPaint draws
 * from the stored marks.
 */
#include "forms/buttons/button_widget.h"

#include <string>

#include "core/status.h"
#include "core/text/uni_string.h"
#include "forms/painter/widget_metrics.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/widgets/widget_factory.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"

namespace velka {

namespace {

template <typename Button>
int CreateButton(ButtonWidget*& out) {
    return CreateConstructedWidget<Button>(out);
}

}  // namespace

int CreateButtonWidget(ButtonWidget*& out) {
    return CreateButton<ButtonWidget>(out);
}

int CreateRadioButtonWidget(ButtonWidget*& out) {
    return CreateButton<RadioButtonWidget>(out);
}

int CreateCheckboxWidget(ButtonWidget*& out) {
    return CreateButton<CheckboxWidget>(out);
}

ButtonWidget::ButtonWidget(int kind) : kind_(kind) {
    label_.SetOwner(this);
    SetTextAlign(kAlignCenter, false);
    SetFocusable(true);
}

void ButtonWidget::SetEnabled(bool enabled) {
    // An unchanged state does not reach the base class.
    if (IsEnabled() == enabled) return;
    Widget::SetEnabled(enabled);
}

void ButtonWidget::GetPreferredSize(int& width, int& height, int columns, int rows) {
    WidgetMetrics::GetPreferredSize(this, GetType(), width, height, columns, rows);
}

int ButtonWidget::SetText(const char16_t* text) {
    std::u16string_view current = label_.GetValueText();
    // A null text counts as empty in the comparison, so null on an empty label changes nothing.
    if (current == std::u16string_view(text ? text : u"")) return kStatusOk;
    int status = label_.SetText(text, this);
    Invalidate();
    return status;
}

int ButtonWidget::GetText(UniString& out) {
    return out.SetText(label_.GetValueText());
}

// Any nonzero value means on. The listener is not told here; Toggle does that, so code can set the
// state without a reported click.
void ButtonWidget::SetChecked(int on) {
    if (on_ == (on != 0)) return;
    on_ = on != 0;
    OnStateChanged();
}

void ButtonWidget::ShowHighlight(bool on) {
    SetHighlighted(on);
    // Taking the highlight away leaves the focus display on.
    if (on) SetShowFocusTree(true);
}

void ButtonWidget::Toggle() {
    SetChecked(on_ ? 0 : 1);
    if (WidgetListener* listener = GetListener()) {
        listener->OnClick(this, 0);
        // The click may have taken the listener away.
        if ((listener = GetListener())) listener->OnChange(this, 0);
    }
}

int ButtonWidget::GetType() {
    if (kind_ == kButtonRadio) return kWidgetTypeRadioButton;
    if (kind_ == kButtonCheckBox) return kWidgetTypeCheckBox;
    return kWidgetTypeButton;
}

const char16_t* ButtonWidget::GetContextName() const {
    if (kind_ == kButtonRadio) return u"Radiobutton Widget";
    if (kind_ == kButtonCheckBox) return u"Checkbox Widget";
    return u"Button Widget";
}

int ButtonWidget::OnUserAction(UserAction* action) {
    if (!action) return 0;
    switch (action->Number()) {
        case kActionClickButton:
            // A click is reported without a change of on_, and the action counts as handled even
            // with no listener.
            if (WidgetListener* listener = GetListener()) listener->OnClick(this, 0);
            return 1;
        case kActionCheckItem:
        case kActionUncheckItem:
            // A button already in the asked state leaves the action unhandled, so the Toggle below
            // can only move it to that state.
            if (GetAction() || on_ == (action->Number() == kActionCheckItem)) return 0;
            Toggle();
            return 1;
        default: return 0;
    }
}

void ButtonWidget::OnFocus(bool gained, int reason) {
    Invalidate();
    Widget::OnFocus(gained, reason);
}

void ButtonWidget::OnPaint(WidgetPainterRegistry* registry, const PlatformRect&) {
    PlatformRect bounds = GetBounds();
    // Only a push button shows the default mark.
    if (kind_ == kButtonRadio)
        registry->DrawRadioButton(bounds, on_);
    else if (kind_ == kButtonCheckBox)
        registry->DrawCheckBox(bounds, on_);
    else
        registry->DrawButton(bounds, on_, default_);
}

}  // namespace velka
