#pragma once

#include <string>

#include "core/containers/list_head.h"
#include "security/setup/security_dialog_queue.h"

namespace velka {

class ClientCertificateCandidate;

// The dialog in which the user chooses the personal certificate a server
// asked for: the candidates (owned) in a list, the server and the
// connection's cipher in the summary. Confirming takes the selected line.
class ClientCertificateChoice : public SecurityDialogRecord {
public:
    // Takes the candidates (null: none).
    explicit ClientCertificateChoice(ListHead* candidates);
    ~ClientCertificateChoice() override;
    ClientCertificateChoice(const ClientCertificateChoice&) = delete;
    ClientCertificateChoice& operator=(const ClientCertificateChoice&) = delete;

    std::u16string FormatSecuritySummary() override;
    bool GetCertificateListText(int n, std::u16string& out) override;
    const char16_t* GetCertificateListEntry(int /*n*/) override { return nullptr; }
    void CertificateDialogCommand(int kind) override;

    // The candidate the user chose, handed out (the caller owns it); null
    // when the user chose none.
    [[nodiscard]] ClientCertificateCandidate* TakeChosen();

    std::u16string server_name;
    std::u16string cipher_text;

private:
    [[nodiscard]] ClientCertificateCandidate* Candidate(int n) const;

    ListHead* candidates_;
    // The chosen line plus 1; 0 when none was chosen.
    int chosen_ = 0;
};

}  // namespace velka
