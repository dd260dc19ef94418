/*
 * Shows a full-screen modal list of certificates with a detail text below, filled from a
 * CertificateDialogState. ShowCertificateDialog runs the dialog; OnInit pulls the texts from the
 * state, and OnMessage pushes the selected line and the choice back into it before ending the
 * dialog. Once the dialog is set up, a global pointer lets other code reach the same state, which
 * the dialog uses but does not delete.
 */
#include "platform/dialogs/certificate_dialog.h"

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/language_text.h"
#include "platform/host/dialog_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/windows/menu_bar_resources.h"

namespace velka {

namespace {

constexpr int kCertificateTemplateId = 109;
constexpr int kHeading = 1009;
constexpr int kCertificateList = 1008;
constexpr int kDetails = 1027;
constexpr int kMaxDetailEntries = 100;
constexpr int kConfirm = 0;
constexpr int kCancel = 1;

const host::DialogItem kCertificateItems[] = {
    {host::kStaticClass, u"", kHeading, 2, 2, 136, 10, 0},
    {host::kListBoxClass, u"", kCertificateList, 2, 14, 136, 44, host::kWsTabStop},
    {host::kStaticClass, u"", kDetails, 2, 62, 136, 48, 0},
};
const host::DialogTemplate kCertificateTemplate{u"Certificate", 140, 111, kCertificateItems, 3};

// Borrowed, not owned: set in OnInit once the screen is set up and cleared by the dialog's
// destructor.
CertificateDialogState* GlobalOpenState = nullptr;

// Shows what the state holds: the list of the mode and the detail entries.
class CertificateDialog : public Dialog {
public:
    explicit CertificateDialog(CertificateDialogState* state) : Dialog(kCertificateTemplateId), state_(state) {
        // Run finds the template by its id, so it must be registered before Run is called.
        RegisterDialogTemplate(kCertificateTemplateId, &kCertificateTemplate);
    }
    ~CertificateDialog() override { GlobalOpenState = nullptr; }

    void OnInit(host::WParam, host::LResult&) override {
        // On failure InitFullScreen has already ended the dialog, so nothing more is filled in.
        if (!InitFullScreen(0, kDialogMenuBar, false)) return;
        GlobalOpenState = state_;
        host::WindowSystem::Current()->SetWindowText(GetWindow(), LanguageString(state_->title_id).c_str());
        host::SetDlgItemText(GetWindow(), kHeading, LanguageString(state_->heading_id).c_str());
        state_->selected_line = 0;
        std::u16string summary = state_->FormatSecuritySummary();
        host::WindowHandle list = host::GetDlgItem(GetWindow(), kCertificateList);
        auto add = [list](const std::u16string& line) {
            host::SendMessage(list, host::kLbAddString, 0, reinterpret_cast<host::LParam>(line.c_str()));
        };
        if (state_->mode == 3 || state_->mode == 4) {
            // Without a line break find gives npos and substr keeps the whole summary.
            add(summary.substr(0, summary.find(u"\r\n")));
        } else {
            std::u16string line;
            // The first n without a line ends the list, so lines must be numbered from 0 without
            // gaps.
            for (int n = 0; state_->GetCertificateListText(n, line); ++n) add(line);
        }
        host::SendMessage(list, host::kLbSetCurSel, static_cast<host::WParam>(state_->selected_line), 0);
        std::u16string details;
        // Stops at the first null entry or after 100; entries "A" and "B" become two lines, "- A"
        // and "- B".
        for (int n = 0; n < kMaxDetailEntries; ++n) {
            const char16_t* entry = state_->GetCertificateListEntry(n);
            if (!entry) break;
            details += u"- ";
            details += entry;
            details += u"\r\n";
        }
        host::SetDlgItemText(GetWindow(), kDetails, details.c_str());
    }

    void OnMessage(unsigned message, host::WParam first, host::LParam, host::LResult& result) override {
        if (message != host::kWmCommand || (first >> 16) != 0) return;
        int command = static_cast<int>(first & 0xFFFF);
        if (command == kCommandOk || command == kCommandAccept) {
            int selection = static_cast<int>(host::SendMessage(host::GetDlgItem(GetWindow(), kCertificateList), host::kLbGetCurSel, 0, 0));
            // Stored before the command call, so that the state finds the new line when it handles
            // the confirmation.
            state_->selected_line = selection;
            state_->CertificateDialogCommand(kConfirm);
        } else if (command == kCommandCancel || command == kCommandReject) {
            state_->CertificateDialogCommand(kCancel);
        } else {
            // Other commands leave the dialog open and result unchanged.
            return;
        }
        EndDialog(command);
        result = 1;
    }

private:
    CertificateDialogState* state_;
};

}  // namespace

int ShowCertificateDialog(CertificateDialogState* state) {
    if (!state) return 0;
    CertificateDialog dialog(state);
    (void)dialog.Run(nullptr);
    return 0;
}

CertificateDialogState* OpenCertificateDialogState() {
    return GlobalOpenState;
}

}  // namespace velka
