/*
 * Shows the facts about a window's current page in a one-column list whose rows cannot be
 * selected. OnInit gets them through the application's get_page_information hook and adds the
 * title, then pairs of a label and a value. CustomDraw picks the font from the row number alone,
 * so the order of the AddRow calls is part of the drawing. The list's procedure is replaced to
 * turn Up and Down into scrolling.
 */
#include "platform/application/dialogs/page_info_dialog.h"

#include <string>

#include "platform/application/application.h"
#include "platform/dialogs/language_text.h"
#include "platform/host/device_context.h"
#include "platform/host/dialog_box.h"
#include "platform/host/list_view.h"
#include "platform/host/utf16.h"
#include "platform/host/virtual_keys.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/windows/menu_bar_resources.h"

namespace velka {

namespace {

constexpr int kPageInfoTemplateId = 137;
constexpr int kPageInfoList = 1042;
constexpr int kScrollStep = 10;

const host::DialogItem kPageInfoItems[] = {
    {host::kListViewClass, u"List1", kPageInfoList, 1, 1, 138, 117, host::kWsTabStop | host::kLvsReport | host::kLvsNoColumnHeader},
};
const host::DialogTemplate kPageInfoTemplate{u"Page information", 140, 119, kPageInfoItems, 1};

// The list view's own procedure, for the messages that come when the
// dialog is already gone (the list's destruction).
host::WindowProcedure GlobalPageInfoListViewProcedure = nullptr;

std::unique_ptr<host::FontFace> MakeFont(int height, int weight) {
    host::LogicalFont font;
    font.height = height;
    font.weight = weight;
    font.face_name = u"Nina";
    return host::FontFace::Create(font);
}

// The present row count is used as the new index, so the row goes to the end: with three rows in
// the list the new one gets index 3.
void AddRow(host::WindowHandle list, const std::u16string& text) {
    host::ListViewItem item;
    item.index = static_cast<int>(host::SendMessage(list, host::kLvmGetItemCount, 0, 0));
    item.text = text;
    host::SendMessage(list, host::kLvmInsertItem, 0, reinterpret_cast<host::LParam>(&item));
}

}  // namespace

PageInfoDialog::PageInfoDialog(CoreWindow* window) : Dialog(kPageInfoTemplateId), core_window_(window) {
    RegisterDialogTemplate(kPageInfoTemplateId, &kPageInfoTemplate);
}

void PageInfoDialog::OnInit(host::WParam, host::LResult&) {
    // The constructor accepts a null window. It is turned down here, where the dialog can be ended
    // with a failure.
    if (!core_window_) {
        EndDialog(host::kEndFailed);
        return;
    }
    std::u16string title = LanguageString(70949);
    if (!title.empty()) host::System().SetWindowText(GetWindow(), title.c_str());
    if (!InitFullScreen(0, kDialogMenuBar, false)) return;
    list_ = host::GetDlgItem(GetWindow(), kPageInfoList);
    (void)AddAnchor(list_, kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom, 1, 1, 2, 2);
    PageInformation page;
    // A hook that is not set counts the same as a hook that finds no page: the dialog ends before
    // a row is added.
    if (!GlobalApplicationHooks.get_page_information || !GlobalApplicationHooks.get_page_information(core_window_, page)) {
        EndDialog(host::kEndFailed);
        return;
    }
    std::u16string unknown = LanguageStringOr(70956, u"Unknown");
    auto value = [&unknown](const std::u16string& text) { return text.empty() ? unknown : text; };
    // In report mode rows show only in a column, so it is made before them. OnLayout sets its
    // width later.
    host::SendMessage(list_, host::kLvmInsertColumn, 0, -1);
    // The title must be row 0. Labels then fall on the odd rows 1, 3, 5, 7 and values on the even
    // rows 2, 4, 6, 8, and a row added alone in between would swap the fonts of those after it.
    AddRow(list_, page.title.empty() ? LanguageStringOr(70950, u"Untitled") : page.title);
    AddRow(list_, LanguageStringOr(70951, u"Address:"));
    AddRow(list_, value(page.url));
    AddRow(list_, LanguageStringOr(70952, u"Encoding:"));
    AddRow(list_, value(page.encoding));
    AddRow(list_, LanguageStringOr(70953, u"MIME type:"));
    AddRow(list_, value(page.mime_type));
    AddRow(list_, LanguageStringOr(70954, u"Page size:"));
    // A size of 0 stands for not known, while 2048 gives "2048 bytes".
    AddRow(list_, page.size ? host::DecimalText(page.size) + u" bytes" : unknown);
    // Label and value are left out together. As the last pair, at rows 9 and 10, they shift no
    // other row when absent.
    if (!page.security.empty()) {
        AddRow(list_, LanguageStringOr(70955, u"Security:"));
        AddRow(list_, page.security);
    }
    title_font_ = MakeFont(16, host::kWeightBold);
    label_font_ = MakeFont(14, host::kWeightBold);
    value_font_ = MakeFont(14, host::kWeightNormal);
    list_procedure_ = host::System().SetProcedure(list_, &PageInfoDialog::ListProcedure);
    GlobalPageInfoListViewProcedure = list_procedure_;
}

void PageInfoDialog::OnLayout() {
    // list_ is null until OnInit has found the control, so a layout before that does nothing.
    if (list_) host::SendMessage(list_, host::kLvmSetColumnWidth, 0, host::kLvscwAutosize);
}

void PageInfoDialog::OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result) {
    if (message == host::kWmNotify) {
        const auto* header = reinterpret_cast<const host::NmHdr*>(second);
        if (!header) return;
        if (header->code == host::kLvnItemChanging) {
            const auto* change = reinterpret_cast<const host::NmListView*>(header);
            // A nonzero answer to the item-changing notice forbids the change, and this is what
            // keeps rows from being selected. The answer travels through the dialog's message
            // result, while result = 1 below only marks the notice as handled.
            host::SetDialogMessageResult(GetWindow(), (change->new_state & host::kLvisSelected) ? 1 : 0);
        } else if (header->code == host::kNmCustomDraw) {
            host::SetDialogMessageResult(GetWindow(), CustomDraw(*reinterpret_cast<const host::NmCustomDraw*>(header)));
        } else {
            return;
        }
        result = 1;
        return;
    }
    if (message != host::kWmCommand || (first >> 16) != 0) return;
    int command = static_cast<int>(first & 0xFFFF);
    if (command == kCommandOk || command == kCommandCancel || command == kCommandAccept || command == kCommandReject) {
        EndDialog(command);
        result = 1;
    }
}

// The list asks in stages, and each answer requests the next one: the whole-list stage asks for
// notices per row, and the row stage sets the font and asks for a notice after painting. Without
// the first answer no row would get its font.
host::LResult PageInfoDialog::CustomDraw(const host::NmCustomDraw& draw) {
    if (draw.stage == host::kCddsPrePaint) return host::kCdrfNotifyItemDraw;
    if (draw.stage == host::kCddsItemPrePaint) {
        // Row 0 takes the title font, row 3 the label font and row 4 the value font. A font that
        // could not be made leaves the row to the list's default drawing.
        host::FontFace* font = draw.item == 0 ? title_font_.get() : draw.item % 2 ? label_font_.get() : value_font_.get();
        if (!font) return host::kCdrfDoDefault;
        draw.context->SelectFont(font);
        return host::kCdrfNewFont | host::kCdrfNotifyPostPaint;
    }
    // The rule under the title is drawn after the row, so the row's own painting cannot cover it.
    // With a bottom of 20 it runs at 19, the last line inside the row.
    if (draw.stage == host::kCddsItemPostPaint && draw.item == 0) {
        draw.context->SetPen(draw.context->TextColor(), 1);
        draw.context->DrawLine({draw.bounds.left, draw.bounds.bottom - 1}, {draw.bounds.right, draw.bounds.bottom - 1});
    }
    return host::kCdrfDoDefault;
}

host::LResult PageInfoDialog::ListProcedure(host::WindowHandle window, unsigned message, host::WParam first,
                                            host::LParam second) {
    // A parent without a dialog object gives a null pointer, which the cast passes on, and the
    // message then goes to the saved global procedure.
    auto* dialog = dynamic_cast<PageInfoDialog*>(reinterpret_cast<Dialog*>(host::GetDialogParam(host::System().GetParent(window))));
    if (!dialog || !dialog->list_procedure_)
        return GlobalPageInfoListViewProcedure ? GlobalPageInfoListViewProcedure(window, message, first, second)
                                   : host::DefWindowProc(window, message, first, second);
    // With no selection to move, the arrow keys scroll by a fixed step instead. The key still goes
    // on to the list's own procedure below.
    if (message == host::kWmKeyDown) {
        unsigned key = static_cast<unsigned>(first & 0xFFFF);
        if (key == host::kVkUp) host::SendMessage(window, host::kLvmScroll, 0, -kScrollStep);
        if (key == host::kVkDown) host::SendMessage(window, host::kLvmScroll, 0, kScrollStep);
    }
    return dialog->list_procedure_(window, message, first, second);
}

}  // namespace velka
