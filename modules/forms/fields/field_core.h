#pragma once

#include "platform/input/focus_target.h"
#include "render/widgets/widget_listener.h"

namespace velka {

class BrowserWindow;
class DocumentHolder;
class DrawingDevice;
class FormFieldObject;
class MarkupElement;
class TopLevelDocument;
class Widget;
struct CascadedProps;

// Type codes of the controls a page shows: the INPUT types, 12 for a text
// area and 0 for a SELECT or KEYGEN.
inline constexpr int kFieldTypeSelect = 0;
inline constexpr int kFieldTypeTextArea = 12;

// The widget side of one form control in a page: it owns the widget that
// shows the control and the listener through which the widget reports to
// the page, styles and places the widget, measures the control for layout,
// takes part in keyboard focus (as the widget's parent, context "Form"),
// marks the default button of the focused control's form and keeps radio
// groups exclusive. The control's value lives in the widget; the kinds
// (input, select, text area, file) read and write it.
class FieldCore : public FocusTarget {
public:
    FieldCore(FormFieldObject* face, MarkupElement* element, DrawingDevice* device, int type);
    ~FieldCore() override;
    FieldCore(const FieldCore&) = delete;
    FieldCore& operator=(const FieldCore&) = delete;

    FormFieldObject* Face() const { return face_; }
    MarkupElement* Element() const { return element_; }
    DrawingDevice* Device() const { return device_; }
    Widget* GetWidget() const { return widget_; }
    int Type() const { return type_; }
    bool IsPushButton() const;

    // Takes the widget (owned from now on), gives it the control's listener
    // and makes itself the widget's focus parent: 0, or -2 with the widget
    // deleted.
    [[nodiscard]] int Adopt(Widget* widget);
    // Font, insets, listener, style, text transform, device and enabled
    // state from the control's properties.
    void SetUpWidget(const CascadedProps& props);
    void ApplyStyle(const CascadedProps& props);
    // The size of the control inside its padding and borders when the page
    // gives none.
    void NaturalSize(const CascadedProps& props, int& width, int& height);
    // Whether the page's CSS border is drawn around the widget (else the
    // widget draws its own frame in the border's place).
    bool UsesCssBorder() const { return css_border_; }

    // Paints the widget with its top-left corner at the document point,
    // sized as given.
    void Paint(DrawingDevice* device, int x, int y, int width, int height);
    // Where the widget is in the document: after its first paint where it
    // was painted, else (0, 0).
    void GetWidgetPosition(int& x, int& y) const;
    void SetDetached(bool detached) { detached_ = detached; }
    bool IsDetached() const { return detached_; }

    // The page's document (the holder's current top-level document).
    TopLevelDocument* Document() const;
    // The window that shows the page (null without one).
    BrowserWindow* Window() const;
    // Sends a document event for the element: 0 or a negative status.
    int SendEvent(int event, int x, int y);

    // The submit button that the control's form submits with when Enter is
    // pressed in it, null for none.
    MarkupElement* FindDefaultButton() const;
    // Every other radio button of the group is unchecked (also those that
    // only remember a value), then this one is checked.
    void CheckRadioButton();

    // Gives the widget the keyboard focus.
    void FocusWidget(int reason);
    // When the widget holds the focus, the control gives it up to its
    // parent, the page's view.
    void ReleaseWidgetFocus(int reason);
    // The page is about to be hidden: the widget gives up the keyboard, and
    // a password field's text goes.
    void PrepareHide();
    void SetEnabled(bool enabled);
    void SetReadOnly(bool read_only);

    const char16_t* GetContextName() const override { return u"Form"; }
    int OnUserAction(UserAction* action) override;
    void OnFocusGained(FocusTarget* new_focus, FocusTarget* old_focus, int reason) override;
    void OnFocusLost(FocusTarget* new_focus, FocusTarget* old_focus, int reason) override;

private:
    void UpdateDefaultButton();
    int FontHeight();

    FormFieldObject* face_;
    MarkupElement* element_;
    DrawingDevice* device_;
    int type_;
    Widget* widget_ = nullptr;
    WidgetListener* listener_ = nullptr;
    bool painted_ = false;
    bool detached_ = false;
    bool css_border_ = false;
};

// Whether the page's border is drawn around a control with these
// properties: check boxes and radio buttons take it once the page styled
// some side away from the widget's own look and no side is none; other
// controls unless every side keeps the widget's look with a width.
bool UsesCssBorder(const CascadedProps& props, const MarkupElement* element);

// The top-level document the device's holder shows, null without one.
TopLevelDocument* PageDocumentOf(const DrawingDevice* device);

// Tells the page what happens to the widget of a control (type as
// FieldCore's) in the page the device shows: clicks, changes and
// selections become the element's document events.
class FormWidgetListener : public WidgetListener {
public:
    FormWidgetListener(DrawingDevice* device, MarkupElement* element, int type)
        : device_(device), element_(element), type_(type) {}

    void OnClick(Widget* widget, int value) override;
    void OnChange(Widget* widget, int value) override;
    void OnChangeWhenLostFocus(Widget* widget) override;
    void OnSelect(Widget* widget) override;

private:
    DrawingDevice* device_;
    MarkupElement* element_;
    int type_;
};

// A radio button's click also checks it within its group.
class RadioWidgetListener : public FormWidgetListener {
public:
    explicit RadioWidgetListener(FieldCore* field)
        : FormWidgetListener(field->Device(), field->Element(), field->Type()), field_(field) {}
    void OnClick(Widget* widget, int value) override;

private:
    FieldCore* field_;
};

}  // namespace velka
