#pragma once

namespace velka {

class Widget;

// What the layers below the widget toolkit may ask of a scrollbar widget
// that reports to them: the toolkit lies above rendering, layout and the
// documents, which therefore see its scrollbars through this face only.
class ScrollbarControl {
public:
    virtual ~ScrollbarControl() = default;
    virtual bool IsHorizontal() const = 0;
    virtual int GetValue() const = 0;
};

// Reasons given with OnScroll: the owner set the position, or the user
// moved it.
inline constexpr int kScrollReasonProgram = 0;
inline constexpr int kScrollReasonUser = 1;

// How a widget reports to its owner: enabling, clicks, value changes,
// selection changes, typed keys, scrolling and a drop-down's popup. Form objects, the scrollable
// containers of layout, the drawing device and the document views implement
// the calls they need; the others do nothing. A listener may delete the widget that
// calls it (through the widget's deferred deletion), so the widget is never
// freed while the call runs.
class WidgetListener {
public:
    virtual ~WidgetListener() = default;
    virtual void OnEnable(Widget* widget, bool enabled) {
        (void)widget;
        (void)enabled;
    }
    virtual void OnClick(Widget* widget, int value) {
        (void)widget;
        (void)value;
    }
    virtual void OnChange(Widget* widget, int value) {
        (void)widget;
        (void)value;
    }
    // A text widget that was changed loses the focus.
    virtual void OnChangeWhenLostFocus(Widget* widget) { (void)widget; }
    // A text widget's selection changed through editing or "Select all".
    virtual void OnSelect(Widget* widget) { (void)widget; }
    // A typed character offered before a text widget takes it: the
    // listener may replace it, or clear it to 0 to refuse the key.
    virtual void FilterKey(char16_t& character) { (void)character; }
    virtual void OnScroll(ScrollbarControl* scrollbar, int old_value, int new_value, int reason) {
        (void)scrollbar;
        (void)old_value;
        (void)new_value;
        (void)reason;
    }
    // A drop-down's list opens or closes.
    virtual void OnPopup(Widget* widget, bool open) {
        (void)widget;
        (void)open;
    }
};

}  // namespace velka
