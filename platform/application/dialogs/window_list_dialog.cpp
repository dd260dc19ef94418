/*
 * Lets the user pick one of the open browser windows from a list of their titles. The caller hands
 * over the window list and the active window with SetWindows before Run; OnInit fills the list box
 * and ties each entry to its window, and ReadFields turns the selected entry back into a window
 * pointer. One field is both the window to preselect and the answer, so it holds the active window
 * until a selection is read.
 */
#include "platform/application/dialogs/window_list_dialog.h"

#include "core/containers/list_head.h"
#include "platform/application/ui_document_window.h"
#include "platform/dialogs/language_text.h"
#include "platform/host/dialog_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/windows/menu_bar_resources.h"

namespace velka {

namespace {

constexpr int kWindowListTemplateId = 122;
constexpr int kWindowListList = 1023;

const host::DialogItem kWindowListItems[] = {
    {host::kListBoxClass, u"", kWindowListList, 0, 1, 81, 61, host::kWsTabStop},
};
const host::DialogTemplate kWindowListTemplate{u"Open windows", 140, 110, kWindowListItems, 1};

}  // namespace

WindowListDialog::WindowListDialog() : Dialog(kWindowListTemplateId) {
    RegisterDialogTemplate(kWindowListTemplateId, &kWindowListTemplate);
}

void WindowListDialog::SetWindows(ListHead* windows, UiDocumentWindow* active) {
    windows_ = windows;
    chosen_ = active;
}

void WindowListDialog::OnInit(host::WParam, host::LResult&) {
    host::WindowSystem::Current()->SetWindowText(GetWindow(), LanguageString(70966).c_str());
    if (!InitFullScreen(0, kDialogMenuBar, false)) return;
    host::WindowHandle list = host::GetDlgItem(GetWindow(), kWindowListList);
    // Without a list from SetWindows the loop does not run and the box stays empty.
    for (ListLink* link = windows_ ? windows_->First() : nullptr; link; link = link->Next()) {
        auto* ui = static_cast<UiDocumentWindow*>(link);
        const char16_t* title = ui->Title().Text();
        // A window without a title gets no entry, so an entry's index can differ from the window's
        // place in the list.
        if (!title || !*title) continue;
        int index = static_cast<int>(host::SendMessage(list, host::kLbAddString, 0, reinterpret_cast<host::LParam>(title)));
        // The entry carries its window pointer, which spares ReadFields from mapping an index back
        // to the window list.
        host::SendMessage(list, host::kLbSetItemData, static_cast<host::WParam>(index), reinterpret_cast<host::LParam>(ui));
        if (ui == chosen_) host::SendMessage(list, host::kLbSetCurSel, static_cast<host::WParam>(index), 0);
    }
    (void)AddAnchor(list, kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom, 1, 1, 2, 2);
}

void WindowListDialog::OnMessage(unsigned message, host::WParam first, host::LParam, host::LResult& result) {
    HandleCommonCommand(message, first, result);
}

void WindowListDialog::ReadFields() {
    host::WindowHandle list = host::GetDlgItem(GetWindow(), kWindowListList);
    int selected = static_cast<int>(host::SendMessage(list, host::kLbGetCurSel, 0, 0));
    // A negative index means that nothing is selected; the window given to SetWindows then stays
    // the answer.
    if (selected >= 0)
        chosen_ = reinterpret_cast<UiDocumentWindow*>(host::SendMessage(list, host::kLbGetItemData, static_cast<host::WParam>(selected), 0));
}

}  // namespace velka
