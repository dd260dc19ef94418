/*
 * Backs a dialog that offers a list of certificates and remembers which line was confirmed. The
 * dialog asks for the texts by line number, CertificateDialogCommand records the choice, and
 * TakeChosen then moves the chosen candidate out of the list.
 */
#include "security/protocol/client_certificate_choice.h"

#include "security/protocol/ssl_key_exchange.h"
#include "security/store/certificate_list_entry.h"

namespace velka {

namespace {

// The dialog kind of the choice: its caption and message, and the list of
// candidates.
constexpr int kCaption = 21305;
constexpr int kMessage = 21309;
constexpr int kCandidateList = 2;

}  // namespace

ClientCertificateChoice::ClientCertificateChoice(ListHead* candidates) : candidates_(candidates) {
    title_id = kCaption;
    heading_id = kMessage;
    mode = kCandidateList;
}

ClientCertificateChoice::~ClientCertificateChoice() {
    if (candidates_) candidates_->DeleteAll();
    delete candidates_;
}

ClientCertificateCandidate* ClientCertificateChoice::Candidate(int n) const {
    // A line past the end, or an empty list, runs the walk onto a null link, so the caller gets
    // null as it does for a negative n.
    if (!candidates_ || n < 0) return nullptr;
    ListLink* link = candidates_->First();
    for (; link && n > 0; --n) link = link->Next();
    return static_cast<ClientCertificateCandidate*>(link);
}

std::u16string ClientCertificateChoice::FormatSecuritySummary() {
    std::u16string summary = server_name;
    if (!cipher_text.empty()) summary += u"\r\n" + cipher_text;
    return summary;
}

bool ClientCertificateChoice::GetCertificateListText(int n, std::u16string& out) {
    const ClientCertificateCandidate* candidate = Candidate(n);
    if (!candidate || !candidate->entry) return false;
    const char16_t* name = candidate->entry->name.Text();
    // A missing name becomes an empty text because a string can't be assigned from a null pointer;
    // the line still counts as present.
    out = name ? name : u"";
    return true;
}

void ClientCertificateChoice::CertificateDialogCommand(int kind) {
    chosen_ = kind == 0 && Candidate(selected_line) ? selected_line + 1 : 0;
}

ClientCertificateCandidate* ClientCertificateChoice::TakeChosen() {
    ClientCertificateCandidate* candidate = chosen_ > 0 ? Candidate(chosen_ - 1) : nullptr;
    // Unlinking passes ownership on: a candidate left in the list would be deleted again by the
    // destructor's DeleteAll.
    if (candidate) candidate->Unlink();
    chosen_ = 0;
    return candidate;
}

}  // namespace velka
