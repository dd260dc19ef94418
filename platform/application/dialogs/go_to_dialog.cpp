/*
 * Runs the full-screen dialog in which the user types an address or picks one from a list of
 * bookmarks and visited pages. Prepare comes before the run, because OnInit reads the starting
 * text and the font it leaves. A row selected in the list copies its URL into the field, and Open
 * settles address_ from whichever control has the focus, then ends the dialog. The list's window
 * procedure is replaced so that the arrow keys can lead back to the field.
 */
#include "platform/application/dialogs/go_to_dialog.h"

#include <new>

#include "platform/dialogs/language_text.h"
#include "platform/host/dialog_box.h"
#include "platform/host/list_view.h"
#include "platform/host/virtual_keys.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/windows/menu_bar_resources.h"

namespace velka {

namespace {

constexpr int kGoToTemplateId = 104;
constexpr int kAddressField = 1000;
constexpr int kGoToList = 1011;
constexpr std::size_t kAddressLimit = 1023;
constexpr char16_t kEmptyAddress[] = u"http://www.";

const host::DialogItem kGoToItems[] = {
    {host::kEditClass, u"", kAddressField, 1, 1, 86, 16, host::kWsTabStop},
    {host::kListViewClass, u"List1", kGoToList, 1, 18, 97, 66,
     host::kWsTabStop | host::kLvsReport | host::kLvsSingleSel | host::kLvsSortAscending | host::kLvsAutoArrange |
         host::kLvsNoColumnHeader | host::kLvsNoSortHeader},
};
const host::DialogTemplate kGoToTemplate{u"Go to", 140, 111, kGoToItems, 2};

// The list view's own procedure, for the messages that come when the
// dialog is already gone (the list's destruction).
host::WindowProcedure GlobalGoToListViewProcedure = nullptr;

// The search starts at -1, before the first row, so row 0 is examined too. The answer is -1 when
// no row is selected.
int SelectedRow(host::WindowHandle list) {
    return static_cast<int>(host::SendMessage(list, host::kLvmGetNextItem, static_cast<host::WParam>(-1), host::kLvniSelected));
}

}  // namespace

GoToDialog::GoToDialog() : Dialog(kGoToTemplateId), address_(kEmptyAddress) {
    RegisterDialogTemplate(kGoToTemplateId, &kGoToTemplate);
}

// Sets the address back to the prefix, so a second run of the same object does not start from the
// last answer.
void GoToDialog::Prepare() {
    address_ = kEmptyAddress;
    host::LogicalFont font;
    font.height = 18;
    font.weight = host::kWeightBold;
    font.face_name = u"Nina";
    field_font_ = host::FontFace::Create(font);
}

void GoToDialog::OnInit(host::WParam, host::LResult& result) {
    host::System().SetWindowText(GetWindow(), LanguageString(70796).c_str());
    field_ = host::GetDlgItem(GetWindow(), kAddressField);
    // When this fails list_view_ stays null, which is why OnMessage and Open test it before use.
    if (!InitFullScreen(0, kGoToMenuBar, true)) return;
    host::System().SetWindowText(field_, address_.c_str());
    host::SendMessage(field_, host::kWmSetFont, reinterpret_cast<host::WParam>(field_font_.get()), 1);
    list_view_.reset(new (std::nothrow) BookmarkListView());
    if (!list_view_ || list_view_->Attach(GetWindow(), kGoToList, kListBookmarks | kListVisitedPages) < 0) {
        EndDialog(host::kEndFailed);
        return;
    }
    // SetProcedure hands back the procedure it replaces. The member serves while the dialog can be
    // found, the global copy serves after that.
    list_procedure_ = host::System().SetProcedure(list_view_->GetWindow(), &GoToDialog::ListProcedure);
    GlobalGoToListViewProcedure = list_procedure_;
    FocusAddressField();
    // By the Windows convention a zero answer to the init message keeps the dialog manager from
    // moving the focus to its default control, so the focus set just above stays.
    result = 0;
    (void)AddAnchor(field_, kAnchorLeft | kAnchorTop | kAnchorRight, 1, 1, 2, 2);
    (void)AddAnchor(list_view_->GetWindow(), kAnchorLeft | kAnchorRight | kAnchorBottom, 1, 1, 2, 2);
}

void GoToDialog::FocusAddressField() {
    // The field's caret always stands after its text.
    host::SetFocus(field_);
}

void GoToDialog::OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result) {
    if (message == host::kWmNotify) {
        const auto* header = reinterpret_cast<const host::NmHdr*>(second);
        if (!list_view_ || !header || header->code != host::kLvnItemChanged) return;
        const auto* change = reinterpret_cast<const host::NmListView*>(header);
        // The notice also comes for a row that loses its selection. Only a state that includes the
        // selected bit may change the field.
        if (!(change->new_state & host::kLvisSelected)) return;
        const ListEntry* entry = reinterpret_cast<const ListEntry*>(change->param);
        // A row without an entry or a URL puts the bare prefix back, so the field does not keep
        // the address of the row selected before.
        const char16_t* url = entry ? entry->GetUrl() : nullptr;
        host::System().SetWindowText(field_, url ? url : kEmptyAddress);
        host::System().InvalidateRect(field_, nullptr);
        result = 1;
        return;
    }
    // The high word carries a control's notification code. Only zero passes, so the edit field's
    // own notices while the user types are not taken for commands.
    if (message != host::kWmCommand || (first >> 16) != 0) return;
    int command = static_cast<int>(first & 0xFFFF);
    if (command == kCommandOk || command == kCommandOpenAddress) {
        Open();
        result = 1;
    } else if (command == kCommandCancel) {
        EndDialog(kCommandCancel);
        result = 1;
    }
}

void GoToDialog::Open() {
    host::WindowHandle focus = host::GetFocus();
    if (focus == field_) {
        address_ = host::GetDlgItemText(GetWindow(), kAddressField).substr(0, kAddressLimit);
    } else if (list_view_ && focus == list_view_->GetWindow()) {
        UniString chosen;
        bool stayed = false;
        // A failure, or a choice the list dealt with itself, leaves the dialog open and address_
        // unchanged.
        if (list_view_->OpenSelected(chosen, stayed) < 0 || stayed) return;
        address_ = chosen.Text() ? chosen.Text() : u"";
    }
    EndDialog(kCommandOk);
}

host::LResult GoToDialog::ListProcedure(host::WindowHandle window, unsigned message, host::WParam first,
                                        host::LParam second) {
    host::WindowHandle dialog_window = host::System().GetParent(window);
    auto* dialog = dynamic_cast<GoToDialog*>(reinterpret_cast<Dialog*>(host::GetDialogParam(dialog_window)));
    if (!dialog || !dialog->list_procedure_)
        return GlobalGoToListViewProcedure ? GlobalGoToListViewProcedure(window, message, first, second)
                                   : host::DefWindowProc(window, message, first, second);
    host::WindowProcedure previous = dialog->list_procedure_;
    if (message == host::kWmSetFocus) {
        dialog->list_view_->SelectRow(0, true);
    } else if (message == host::kWmKeyDown) {
        unsigned key = static_cast<unsigned>(first & 0xFFFF);
        // With five rows last is 4, so Down on row 4 and Up on row 0 leave the list. In an empty
        // list last and selected are both -1, so Down leaves it as well, while Up does not.
        int last = static_cast<int>(host::SendMessage(window, host::kLvmGetItemCount, 0, 0)) - 1;
        int selected = SelectedRow(window);
        // The list has no horizontal scrolling: Left always leaves it.
        if (key == host::kVkLeft || (key == host::kVkUp && selected == 0) ||
            (key == host::kVkDown && selected == last)) {
            // The list gets the key while it still has the focus. Its answer is kept across the
            // focus change and returned.
            host::LResult answer = previous(window, message, first, second);
            dialog->FocusAddressField();
            return answer;
        }
    }
    return previous(window, message, first, second);
}

}  // namespace velka
