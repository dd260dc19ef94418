#pragma once

#include <string>
#include <vector>

#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_error_codes.h"
#include "security/setup/security_dialog_queue.h"

namespace velka {

// The dialog of a problem with the server's certificate: its kind (5 wrong
// host, 7 unknown authority, 10 expired, 14 weak key, 15 weak suite, 16 no
// encryption, 4 not allowed), the certificate, the comment lines that say
// what is wrong, the error that applies when the user refuses, and the
// user's decision.
class ServerCertificateWarning : public SecurityDialogRecord {
public:
    explicit ServerCertificateWarning(int kind);

    std::u16string FormatSecuritySummary() override;
    bool GetCertificateListText(int n, std::u16string& out) override;
    const char16_t* GetCertificateListEntry(int n) override;
    void CertificateDialogCommand(int kind) override;

    // The language string of the id with up to two texts in its "%s" places.
    void AddComment(int text_id, const std::u16string& first, const std::u16string& second);

    [[nodiscard]] int Kind() const { return kind_; }
    [[nodiscard]] bool Accepted() const { return accepted_; }

    SslErrorPair refusal;
    SslVector24 certificate;
    std::u16string subject;
    std::u16string server_name;
    std::u16string cipher_text;

private:
    int kind_;
    bool accepted_ = false;
    std::vector<std::u16string> comments_;
};

}  // namespace velka
