#pragma once

#include "forms/widgets/widget.h"
#include "platform/windows/file_dialog.h"
#include "render/widgets/widget_listener.h"

namespace velka {

class ButtonWidget;
class EditWidget;
class MarkupElement;

// The widget of a file input: an edit field for the path of the file to
// send with a browse button beside it. The button asks the platform for a
// file dialog whose types come from the element's ACCEPT list; a chosen
// path goes into the field in double quotes and its folder is remembered
// for the next dialog. This platform supplies no dialog, so the button
// does nothing and the path is typed. The focus passes on to the button.
class FileChooserWidget : public Widget, public FileDialogListener, public WidgetListener {
public:
    FileChooserWidget();

    void SetButtonText(const char16_t* text);
    // The children take the chooser's enabled state.
    void ApplyEnabledState() { SetEnabled(IsEnabled()); }
    int GetTextLength() const;
    // The path into buffer (count characters from start).
    void CopyText(char16_t* buffer, int count, int start) const;
    // The button's preferred width.
    int GetButtonWidth();
    // The element whose ACCEPT list gives the dialog's file types (none:
    // every file).
    void SetOwnerElement(const MarkupElement* element) { element_ = element; }
    EditWidget* GetEdit() const { return edit_; }
    ButtonWidget* GetButton() const { return button_; }

    [[nodiscard]] int SetText(const char16_t* text) override;
    [[nodiscard]] int GetText(UniString& out) override;
    int GetType() override { return kWidgetTypeFileChooser; }
    void OnFocus(bool gained, int reason) override;

    // FileDialogListener.
    void OnFileChosen(const char16_t* path) override;
    // WidgetListener: the button browses; the field's change is ours.
    void OnClick(Widget* widget, int value) override;
    void OnChangeWhenLostFocus(Widget* widget) override;

protected:
    void OnPaint(WidgetPainterRegistry* registry, const PlatformRect& rect) override;
    void OnResize(int width, int height) override;

private:
    ButtonWidget* button_ = nullptr;
    EditWidget* edit_ = nullptr;
    const MarkupElement* element_ = nullptr;
};

// Allocates and constructs: 0, or -2 (out null).
[[nodiscard]] int CreateFileChooserWidget(FileChooserWidget*& out);

}  // namespace velka
