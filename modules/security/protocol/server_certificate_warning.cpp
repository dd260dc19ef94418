/*
 * Builds the texts of a certificate warning and keeps the user's answer. The constructor picks
 * caption and message from a table by kind, AddComment collects finished comment lines, and the
 * dialog reads them back by index until CertificateDialogCommand stores the decision.
 */
#include "security/protocol/server_certificate_warning.h"

#include "platform/dialogs/language_text.h"

namespace velka {

namespace {

struct WarningKind {
    int kind;
    int caption;
    int message;
};

// Caption and message of each warning kind.
constexpr WarningKind kKinds[] = {
    {4, 21306, 21291}, {5, 21307, 21293}, {7, 21314, 21321}, {10, 21377, 21378},
    {14, 69947, 69946}, {15, 69947, 69945}, {16, 69947, 69357},
};

// The text with each "%s" replaced in turn by the next of the two texts.
std::u16string Format(std::u16string text, const std::u16string& first, const std::u16string& second) {
    // A text with one "%s" takes the first value and ignores the second; a third "%s" would stay
    // as it is.
    const std::u16string* values[] = {&first, &second};
    std::size_t at = 0;
    for (const std::u16string* value : values) {
        at = text.find(u"%s", at);
        if (at == std::u16string::npos) break;
        text.replace(at, 2, *value);
        // Skipping the inserted value keeps a "%s" inside it from being filled: "A %s B %s" with
        // "x%s" and "y" gives "A x%s B y".
        at += value->size();
    }
    return text;
}

}  // namespace

ServerCertificateWarning::ServerCertificateWarning(int kind) : kind_(kind) {
    // A kind without a row leaves title_id and heading_id as the base class set them.
    for (const WarningKind& row : kKinds) {
        if (row.kind != kind) continue;
        title_id = row.caption;
        heading_id = row.message;
    }
    mode = 1;
}

std::u16string ServerCertificateWarning::FormatSecuritySummary() {
    std::u16string summary = server_name;
    if (!cipher_text.empty()) summary += u"\r\n" + cipher_text;
    return summary;
}

bool ServerCertificateWarning::GetCertificateListText(int n, std::u16string& out) {
    if (n != 0) return false;
    out = subject.empty() ? server_name : subject;
    return true;
}

const char16_t* ServerCertificateWarning::GetCertificateListEntry(int n) {
    if (n < 0 || static_cast<std::size_t>(n) >= comments_.size()) return nullptr;
    // The pointer refers into comments_, so it must not be kept across an AddComment, which may
    // move the strings.
    return comments_[static_cast<std::size_t>(n)].c_str();
}

void ServerCertificateWarning::CertificateDialogCommand(int kind) {
    // Every command other than 0 is a refusal, and so is no command at all, since accepted_ starts
    // as false.
    accepted_ = kind == 0;
}

void ServerCertificateWarning::AddComment(int text_id, const std::u16string& first, const std::u16string& second) {
    comments_.push_back(Format(LanguageString(text_id), first, second));
}

}  // namespace velka
