/*
 * Joins an edit field and a browse button into one widget and keeps the path in the field alone,
 * so text calls are forwarded there. The chooser listens to both children: a click on the button
 * opens a file dialog, and the dialog answers through OnFileChosen. Typed and chosen paths both
 * reach the chooser's own listener as OnChange with the chooser as sender. Either child may be
 * missing after a failed construction, so the methods test the pointers before use.
 */
#include "forms/filechooser/file_chooser_widget.h"

#include <memory>
#include <new>
#include <string>

#include "core/language/language_table.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/uni_case.h"
#include "core/text/uni_string.h"
#include "forms/buttons/button_widget.h"
#include "forms/edit/edit_widget.h"
#include "forms/filechooser/file_accept_filter.h"
#include "forms/widgets/widget_factory.h"
#include "platform/platform_factory.h"

namespace velka {

namespace {

// The caption of the browse button.
constexpr int kBrowseCaption = 10199;
// Between the field and the button.
constexpr int kGap = 2;

// Strips white space at both ends; the second loop stops at first, so a text of nothing but white
// space gives an empty result.
std::u16string Trimmed(const char16_t* text) {
    std::u16string value(text ? text : u"");
    std::size_t first = 0;
    while (first < value.size() && IsUniWhitespace(value[first])) ++first;
    std::size_t last = value.size();
    while (last > first && IsUniWhitespace(value[last - 1])) --last;
    return value.substr(first, last - first);
}

}  // namespace

int CreateFileChooserWidget(FileChooserWidget*& out) {
    return CreateConstructedWidget<FileChooserWidget>(out);
}

FileChooserWidget::FileChooserWidget() {
    int status = CreateEditWidget(edit_);
    if (status >= 0) status = CreateButtonWidget(button_);
    if (status < 0) {
        // The failure is left in construction_status_, as a constructor has no result to return.
        construction_status_ = status;
        return;
    }
    for (Widget* child : {static_cast<Widget*>(edit_), static_cast<Widget*>(button_)}) {
        AddChild(child, true, false);
        child->SetListener(this, true);
    }
    UniString caption;
    if (GlobalLanguageTable && GlobalLanguageTable->GetString(kBrowseCaption, caption) >= 0)
        SetButtonText(caption.Text());
}

void FileChooserWidget::SetButtonText(const char16_t* text) {
    if (!button_) return;
    if (button_->SetText(text) < 0) ReportOutOfMemory();
    // The button is as wide as its caption.
    PlatformRect bounds = GetBounds();
    // Lays the children out again for the new button width; before the chooser has a size there is
    // nothing to lay out.
    if (bounds.width > 0) OnResize(bounds.width, bounds.height);
}

int FileChooserWidget::GetTextLength() const {
    return edit_ ? edit_->GetTextLength() : 0;
}

void FileChooserWidget::CopyText(char16_t* buffer, int count, int start) const {
    if (edit_) edit_->CopyText(buffer, count, start);
}

int FileChooserWidget::GetButtonWidth() {
    int width = 0;
    int height = 0;
    if (button_) button_->GetPreferredSize(width, height, 0, 0);
    return width;
}

int FileChooserWidget::SetText(const char16_t* text) {
    return edit_ ? edit_->SetText(text) : kStatusFailed;
}

int FileChooserWidget::GetText(UniString& out) {
    return edit_ ? edit_->GetText(out) : kStatusMissingArgument;
}

// The button takes its preferred width at the right edge and the field gets the rest less the gap.
// At width 200 with a button of 60, the field is 138 wide and the button starts at 140.
void FileChooserWidget::OnResize(int width, int height) {
    if (!edit_ || !button_) return;
    int button = GetButtonWidth();
    edit_->SetRect({0, 0, width - button - kGap, height}, true);
    button_->SetRect({width - button, 0, button, height}, true);
}

void FileChooserWidget::OnPaint(WidgetPainterRegistry*, const PlatformRect&) {
    if (button_) button_->SetTextAlign(kAlignCenter, false);
}

void FileChooserWidget::OnFocus(bool gained, int reason) {
    if (gained && button_) button_->SetFocus(reason);
}

// Passes on the field's change only, with the chooser as sender, so the outer listener never sees
// the inner widget.
void FileChooserWidget::OnChangeWhenLostFocus(Widget* widget) {
    if (widget != edit_) return;
    if (WidgetListener* listener = GetListener()) listener->OnChange(this, 0);
}

void FileChooserWidget::OnClick(Widget* widget, int) {
    if (!button_ || widget != button_) return;
    FileDialog* made = nullptr;
    if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateFileDialog(made) < 0 || !made) return;
    std::unique_ptr<FileDialog> dialog(made);
    // The request only borrows this filter, so the filter has to stay alive while the dialog uses
    // it. It is null when there is no element or no ACCEPT value.
    std::unique_ptr<FileAcceptFilter> filter = BuildFileAcceptFilter(element_);
    FileDialogRequest request;
    request.listener = this;
    if (GlobalPreferenceStore) request.initial_folder.Assign(GlobalPreferenceStore->GetOpenFolder());
    request.filter = filter.get();
    request.open = true;
    (void)dialog->OpenFile(nullptr, u"", &request);
}

void FileChooserWidget::OnFileChosen(const char16_t* path) try {
    std::u16string chosen = Trimmed(path);
    std::u16string shown = chosen;
    // Quotes are added only when neither end has one: /tmp/a b.txt is shown as "/tmp/a b.txt",
    // while a path already quoted stays as it is. The empty test must come first, because front
    // and back need a character.
    if (!chosen.empty() && chosen.front() != u'"' && chosen.back() != u'"') shown = u"\"" + chosen + u"\"";
    // When the field cannot take the text, neither the listener nor the preferences hear of the
    // choice.
    if (SetText(shown.c_str()) < 0) {
        ReportOutOfMemory();
        return;
    }
    if (WidgetListener* listener = GetListener()) listener->OnChange(this, 0);
    // The folder of the path as chosen, without its quotes.
    std::u16string folder = chosen;
    // Each end is tested by itself, and again for emptiness, since removing the first quote may
    // leave nothing.
    if (!folder.empty() && folder.front() == u'"') folder.erase(0, 1);
    if (!folder.empty() && folder.back() == u'"') folder.pop_back();
    if (GlobalPreferenceStore) (void)GlobalPreferenceStore->SetOpenDirectory(folder.c_str());
} catch (const std::bad_alloc&) {
    ReportOutOfMemory();
}

}  // namespace velka
