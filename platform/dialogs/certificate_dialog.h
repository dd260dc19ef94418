#pragma once

#include <string>

namespace velka {

// What the security layer hands the certificate dialog: the texts to show
// and where the user's choice goes. The security layer implements it.
class CertificateDialogState {
public:
    virtual ~CertificateDialogState() = default;
    // The summary of the connection's security; its first line stands for
    // the connection in the summary modes.
    virtual std::u16string FormatSecuritySummary() = 0;
    // Line n of the dialog's list (own certificates, authorities or the
    // connection's chain): false when there is no such line.
    virtual bool GetCertificateListText(int n, std::u16string& out) = 0;
    // Detail entry n, or null when there is none.
    virtual const char16_t* GetCertificateListEntry(int n) = 0;
    // 0 confirms with the selected line, 1 cancels.
    virtual void CertificateDialogCommand(int kind) = 0;

    int title_id = 0;
    int heading_id = 0;
    // 3 and 4: the summary of the current connection.
    int mode = 0;
    int selected_line = 0;
};

// The certificate dialog over the whole screen, run modally until the user
// confirms or cancels: 0.
int ShowCertificateDialog(CertificateDialogState* state);

// The state of the open dialog, null while none is open.
CertificateDialogState* OpenCertificateDialogState();

}  // namespace velka
