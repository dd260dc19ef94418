/*
 * Shows a form for a bookmark's texts and folder, or for a folder's name alone. The setters only
 * store texts, so they have to be called before the dialog runs; OnInit then copies them into the
 * controls, and ReadFields copies the controls back into the same members. In bookmark mode a walk
 * over the whole tree fills the folder list, and each row carries its folder's pointer. The walker
 * is not rewound, so a dialog object can fill its list just once.
 */
#include "platform/bookmarks/dialogs/bookmark_properties_dialog.h"

#include "platform/bookmarks/bookmark_folder.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/dialogs/language_text.h"
#include "platform/host/dialog_box.h"
#include "platform/host/up_down.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/windows/menu_bar_resources.h"

namespace velka {

namespace {

constexpr int kBookmarkPropertiesTemplateId = 115;
constexpr int kNameLabel = 1015;
constexpr int kNameField = 1013;
constexpr int kAddressLabel = 1016;
constexpr int kAddressField = 1014;
constexpr int kFolderLabel = 1017;
constexpr int kFolderList = 1020;
constexpr int kFolderSpin = 1022;
constexpr int kFieldLimit = 1023;
constexpr unsigned kField = host::kWsTabStop;
// Without the second bit a list box trims its height to whole rows and could end up lower than the
// template asks for.
constexpr unsigned kNotifyNoIntegralHeight = 0x0001 | 0x0100;

const host::DialogItem kBookmarkPropertiesItems[] = {
    {host::kStaticClass, u"Name:", kNameLabel, 2, 2, 108, 8, 0},
    {host::kEditClass, u"", kNameField, 2, 14, 93, 12, kField},
    {host::kStaticClass, u"Address:", kAddressLabel, 2, 30, 107, 8, 0},
    {host::kEditClass, u"", kAddressField, 2, 41, 93, 12, kField},
    {host::kStaticClass, u"Folder:", kFolderLabel, 2, 58, 107, 8, 0},
    {host::kListBoxClass, u"", kFolderList, 2, 69, 93, 12, host::kLbsSort | kNotifyNoIntegralHeight | host::kWsTabStop},
    {host::kUpDownClass, u"Spin1", kFolderSpin, 97, 68, 21, 12, 0},
};
// The last number is the count of items in the array above and has to change with it.
const host::DialogTemplate kBookmarkPropertiesTemplate{u"Bookmark", 140, 111, kBookmarkPropertiesItems, 7};

// The field's text, at most the limit of characters.
std::u16string FieldText(host::WindowHandle dialog, int id) {
    return host::GetDlgItemText(dialog, id).substr(0, kFieldLimit);
}

}  // namespace

// The walker takes the root as it is now; with no bookmark tree it yields nothing and the folder
// list stays empty.
BookmarkPropertiesDialog::BookmarkPropertiesDialog(BookmarkFolder* folder)
    : Dialog(kBookmarkPropertiesTemplateId), walker_(GlobalBookmarkManager), chosen_folder_(folder) {
    RegisterDialogTemplate(kBookmarkPropertiesTemplateId, &kBookmarkPropertiesTemplate);
}

void BookmarkPropertiesDialog::SetBookmark(const char16_t* name, const char16_t* address) {
    folder_mode_ = false;
    // A null text becomes an empty one, because a string cannot be made from a null pointer.
    name_ = name ? name : u"";
    address_ = address ? address : u"";
}

void BookmarkPropertiesDialog::SetFolder(const char16_t* name, bool folder_mode) {
    folder_mode_ = folder_mode;
    name_ = name ? name : u"";
}

void BookmarkPropertiesDialog::OnInit(host::WParam, host::LResult&) {
    host::System().SetWindowText(GetWindow(), LanguageString(70909).c_str());
    if (!InitFullScreen(0, kDialogMenuBar, true)) return;
    const std::pair<int, int> labels[] = {{kNameLabel, 70831}, {kAddressLabel, 70832}, {kFolderLabel, 70833}};
    for (auto [id, string_id] : labels) {
        std::u16string text = LanguageString(string_id);
        // A missing translation leaves the English label of the template in place.
        if (!text.empty()) host::SetDlgItemText(GetWindow(), id, text.c_str());
    }
    host::SetDlgItemText(GetWindow(), kNameField, name_.c_str());
    host::WindowHandle list = host::GetDlgItem(GetWindow(), kFolderList);
    if (!folder_mode_) {
        host::SetDlgItemText(GetWindow(), kAddressField, address_.c_str());
        while (BookmarkItem* item = walker_.Next()) {
            if (!item->IsFolder()) continue;
            UniString path;
            // A folder whose path cannot be built gets no row and so cannot be chosen.
            if (item->GetFolderPath(path) < 0) continue;
            // The list sorts itself, so the row's place is known only from the answer; the pointer
            // is attached at once, before the next insertion can shift the row, and moves along
            // with it afterwards.
            int index = static_cast<int>(host::SendMessage(list, host::kLbAddString, 0, reinterpret_cast<host::LParam>(path.Text() ? path.Text() : u"")));
            host::SendMessage(list, host::kLbSetItemData, static_cast<host::WParam>(index), reinterpret_cast<host::LParam>(item));
        }
        UniString chosen_path;
        if (chosen_folder_) (void)chosen_folder_->GetFolderPath(chosen_path);
        const char16_t* prefix = chosen_path.Text() ? chosen_path.Text() : u"";
        // Matches by prefix, searching from the top. In sorted order the exact path comes before
        // longer ones that begin with it, "ab" before "abc". A negative answer means no match, and
        // the first row is selected instead.
        if (host::SendMessage(list, host::kLbSelectString, static_cast<host::WParam>(-1), reinterpret_cast<host::LParam>(prefix)) < 0)
            host::SendMessage(list, host::kLbSetCurSel, 0, 0);
    } else {
        // Folder mode neither fills nor shows the list, so the folder given to the constructor
        // remains the chosen one.
        for (int id : {kAddressLabel, kAddressField, kFolderLabel, kFolderList, kFolderSpin})
            host::System().ShowWindow(host::GetDlgItem(GetWindow(), id), false);
    }
    for (int id : {kNameLabel, kNameField, kAddressLabel, kAddressField, kFolderLabel, kFolderList})
        (void)AddAnchor(host::GetDlgItem(GetWindow(), id), kAnchorLeft | kAnchorRight, 2, 2, 3, 3);
    (void)AddAnchor(host::GetDlgItem(GetWindow(), kFolderSpin), kAnchorRight, 2, 2, 3, 3);
}

void BookmarkPropertiesDialog::OnLayout() {
    host::SendMessage(host::GetDlgItem(GetWindow(), kFolderSpin), host::kUdmSetBuddy,
                      reinterpret_cast<host::WParam>(host::GetDlgItem(GetWindow(), kFolderList)), 0);
}

void BookmarkPropertiesDialog::OnMessage(unsigned message, host::WParam first, host::LParam, host::LResult& result) {
    HandleCommonCommand(message, first, result);
}

void BookmarkPropertiesDialog::ReadFields() {
    name_ = FieldText(GetWindow(), kNameField);
    address_ = FieldText(GetWindow(), kAddressField);
    host::WindowHandle list = host::GetDlgItem(GetWindow(), kFolderList);
    // With no row selected this is -1, and the folder chosen before is kept.
    int selected = static_cast<int>(host::SendMessage(list, host::kLbGetCurSel, 0, 0));
    if (!folder_mode_ && selected >= 0)
        chosen_folder_ = reinterpret_cast<BookmarkFolder*>(host::SendMessage(list, host::kLbGetItemData, static_cast<host::WParam>(selected), 0));
}

}  // namespace velka
