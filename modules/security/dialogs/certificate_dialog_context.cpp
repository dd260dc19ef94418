/*
 * Holds the state behind a certificate dialog and turns the dialog's questions and commands into
 * reads and changes of chains, candidates and a certificate store. Setting the kind empties the
 * record and copies one row of kKinds into it, so it comes first; the chain, list, candidates or
 * store are handed in after that. The dialog then asks for lines, picks one through selected_line
 * and sends commands. Edits of a store list gather in line_cache_, one record per store entry, and
 * reach the store when the dialog is accepted. The install and authority-chain actions work on the
 * store at once.
 */
#include "security/dialogs/certificate_dialog_context.h"

#include <strings.h>

#include "core/text/text_buffer.h"
#include "core/text/uni_text.h"
#include "platform/dialogs/language_text.h"
#include "security/certificates/ssl_certificate.h"
#include "security/protocol/ssl_key_exchange.h"
#include "security/store/security_store.h"
#include "security/transfer/certificate_export.h"
#include "security/transfer/certificate_import.h"
#include "url/names/typed_address.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// One row is the whole setup of a kind, copied field by field by SetCertificateDialogKind. A kind
// without a row, such as 13, gets a zero caption and message, no offer and the chain mode.
struct DialogKindRow {
    int kind;
    int caption;
    int message;
    DialogListMode mode;
    // Installation offered, with the defaults of the two user flags.
    bool install;
    bool flag_1;
    bool flag_2;
    bool personal;
    // Lets FormatSecuritySummary hand out the selected entry's flags; without it both outputs stay
    // false.
    bool flag_outputs;
};

// The authority installations (kinds 1 and 9) default to neither flag:
// this shell's dialog has no controls for them and the certificate manager
// is not opened, so a default "warn before use" could never be cleared.
constexpr DialogKindRow kKinds[] = {
    {1, 21303, 21288, DialogListMode::kChain, true, false, false, false, true},
    {2, 21304, 21289, DialogListMode::kChain, true, true, true, false, true},
    {3, 21305, 21309, DialogListMode::kCandidates, false, false, false, false, false},
    {4, 21306, 21291, DialogListMode::kChain, false, false, false, false, false},
    {5, 21307, 21293, DialogListMode::kChain, false, false, false, false, false},
    {6, 21308, 21312, DialogListMode::kSingleView, false, false, false, false, false},
    {7, 21314, 21321, DialogListMode::kChain, false, false, false, false, false},
    {8, 21314, 21315, DialogListMode::kSingleView, false, false, false, false, false},
    {9, 21336, 21330, DialogListMode::kChain, true, false, false, false, true},
    {10, 21377, 21378, DialogListMode::kChain, false, false, false, false, false},
    {11, 22221, 22222, DialogListMode::kChain, false, false, false, false, false},
    {12, 21751, 21752, DialogListMode::kChain, false, false, false, false, false},
    {14, 69947, 69946, DialogListMode::kChain, false, false, false, false, false},
    {15, 69947, 69945, DialogListMode::kChain, false, false, false, false, false},
    {16, 69947, 69357, DialogListMode::kChain, false, false, false, false, false},
    {kDialogPersonalManager, 21251, 21286, DialogListMode::kStoreList, false, false, false, true, false},
    {kDialogAuthorityManager, 21250, 21287, DialogListMode::kStoreList, false, false, false, false, true},
};

// The language id an offered installation is marked with.
constexpr int kInstallOfferText = 21311;
// The message of an unknown authority, and the one that offers to install it.
constexpr int kUnknownAuthorityMessage = 21321;
constexpr int kInstallAuthorityMessage = 21322;
// The caption of the authority manager.
constexpr int kAuthorityManagerCaption = 21250;
// The label of the connection's protocol in the summary.
constexpr int kProtocolLabel = 21344;
constexpr std::size_t kLongestComment = 2048;

// A null text becomes an empty string, because a std::u16string must not be built from a null
// pointer.
std::u16string Text(const UniString& text) { return text.Text() ? std::u16string(text.Text()) : std::u16string(); }

// The length is passed along, so the copy does not depend on a terminating zero.
std::u16string Text(const TextBuffer& text) {
    return text.Storage() ? std::u16string(text.Storage(), text.Length()) : std::u16string();
}

std::u16string Number(int value) {
    std::u16string digits;
    const std::string narrow = std::to_string(value);
    // The digits and the minus sign are plain ASCII, so widening each char to char16_t keeps the
    // text.
    digits.assign(narrow.begin(), narrow.end());
    return digits;
}

// The name of the protocol of a version: TLS from 3.1 on (3.1 is TLS 1.0),
// SSL before.
std::u16string ProtocolName(std::uint8_t major, std::uint8_t minor) {
    // Version 3.3 gives major 3 - 2 = 1 and minor 3 - 1 = 2, so "TLS v1.2", while 3.0 falls
    // through to "SSL v3.0". The minor is shifted for major 3 alone: 4.0 would read "TLS v2.0".
    if ((major == 3 && minor > 0) || major > 3) {
        const int tls_major = major - 2;
        const int tls_minor = major == 3 ? minor - 1 : minor;
        return u"TLS v" + Number(tls_major) + u"." + Number(tls_minor);
    }
    return u"SSL v" + Number(major) + u"." + Number(minor);
}

ClientCertificateCandidate* CandidateAt(ListHead* candidates, int line) {
    if (!candidates || line < 0) return nullptr;
    ListLink* link = candidates->First();
    for (; link && line > 0; --line) link = link->Next();
    return static_cast<ClientCertificateCandidate*>(link);
}

SslCertificate* CandidateCertificate(ListHead* candidates, int line) {
    const ClientCertificateCandidate* candidate = CandidateAt(candidates, line);
    return candidate && candidate->entry ? candidate->entry->Certificate() : nullptr;
}

// An int thrown while the name is read becomes false here, as does a negative result of
// ComposeDisplayName. The output is written on success only.
bool DisplayName(const SslCertificate& certificate, std::uint32_t index, bool issuer, std::u16string& out) {
    UniStringArray fields;
    UniString name;
    try {
        if (issuer) certificate.GetIssuerText(index, fields);
        else certificate.GetSubjectText(index, fields);
    } catch (int) {
        return false;
    }
    if (ComposeDisplayName(fields, name) < 0) return false;
    out = Text(name);
    return true;
}

}  // namespace

CertificateDialogContext::CertificateDialogContext(int kind) { SetCertificateDialogKind(kind); }

CertificateDialogContext::~CertificateDialogContext() { ReleaseDialogContents(); }

// Runs at each change of kind as well as at destruction, so each pointer is set to null after its
// release and a second run finds nothing to free. chain_ and candidates_ are owned, store_ is one
// counted reference, and single_view_ is merely forgotten.
void CertificateDialogContext::ReleaseDialogContents() {
    if (item) {
        // The queue item points back at this record. Its pointer is cleared before the record
        // forgets the item, or it would go on pointing at a destroyed record.
        item->record = nullptr;
        item = nullptr;
    }
    line_cache_.clear();
    line_cache_made_ = false;
    delete chain_;
    chain_ = nullptr;
    if (candidates_) candidates_->DeleteAll();
    delete candidates_;
    candidates_ = nullptr;
    certificate_list_.SetCount(0);
    if (store_) store_->Release();
    store_ = nullptr;
    single_view_ = nullptr;
}

void CertificateDialogContext::SetCertificateDialogKind(int kind) {
    ReleaseDialogContents();
    kind_ = kind;
    install_offered_ = 0;
    personal_list_ = false;
    flag_outputs_ = false;
    user_flag_1_ = user_flag_2_ = false;
    title_id = heading_id = 0;
    list_mode_ = DialogListMode::kChain;
    for (const DialogKindRow& row : kKinds) {
        if (row.kind != kind) continue;
        title_id = row.caption;
        heading_id = row.message;
        list_mode_ = row.mode;
        install_offered_ = row.install ? kInstallOfferText : 0;
        user_flag_1_ = row.flag_1;
        user_flag_2_ = row.flag_2;
        personal_list_ = row.personal;
        flag_outputs_ = row.flag_outputs;
    }
    // The inherited mode carries the same choice as a plain int and has to change together with
    // list_mode_.
    mode = static_cast<int>(list_mode_);
}

bool CertificateDialogContext::EnsureDialogStore() {
    // A store handed in earlier is used as it is; otherwise a working copy is made once and kept
    // for later calls.
    if (!store_) store_ = MakeWorkingSecurityStore();
    return store_ && store_->Load(kLoadPersonal | kLoadAuthorities) >= 0 && store_->PersonalLoaded() &&
           store_->AuthoritiesLoaded();
}

void CertificateDialogContext::SetDialogStore(SecurityStore* store) {
    // The new reference is taken before the old one is dropped, so handing in the store already
    // held cannot release its last reference in between.
    if (store) store->AddReference();
    if (store_) store_->Release();
    store_ = store;
}

void CertificateDialogContext::SetDialogChain(SslCertificate* chain, bool offer) {
    delete chain_;
    chain_ = chain;
    // The certificate list has to be set before the chain when an offer is wanted. With an empty
    // list none is made, since PerformDialogAction installs from that list and not from the chain.
    if (!offer || !chain_ || chain_->GetCount() == 0 || certificate_list_.Count() == 0) return;
    // The top is the last certificate, index 2 in a chain of three. certificate_list_ is taken to
    // be in the same order, so that its last entry is the DER of the same certificate.
    const std::uint32_t top = chain_->GetCount() - 1;
    if (!chain_->IsSelfIssued(top) || !EnsureDialogStore()) return;
    SslVector16 subject;
    chain_->GetSubjectName(top, subject);
    const SslVector24& der = *certificate_list_.At(certificate_list_.Count() - 1);
    // Several authorities may share a subject name, so each match is compared by its DER bytes.
    // One equal entry means the top is already stored, and nothing is offered.
    for (CertificateListEntry* entry = store_->FindAuthorityBySubject(subject, nullptr); entry;
         entry = store_->FindAuthorityBySubject(subject, entry)) {
        if (SslByteVector::Equals(entry->certificate, der)) return;
    }
    // From here on this is an install dialog: the user flags start false and the flag outputs
    // open. Kind 7 changes its message from 21321 to 21322, while any other message stays.
    user_flag_1_ = user_flag_2_ = false;
    if (heading_id == kUnknownAuthorityMessage) heading_id = kInstallAuthorityMessage;
    flag_outputs_ = true;
    install_offered_ = kInstallOfferText;
}

void CertificateDialogContext::SetDialogCertificateList(const SslVector24List& list) {
    certificate_list_.CopyFrom(list);
}

void CertificateDialogContext::SetDialogCandidates(ListHead* candidates) {
    // The record owns the list and its entries, so the previous ones are deleted, the entries
    // before the head that links them.
    if (candidates_) candidates_->DeleteAll();
    delete candidates_;
    candidates_ = candidates;
}

ClientCertificateCandidate* CertificateDialogContext::TakeChosenCandidate() {
    // An accepted choice holds the chosen line plus 1.
    if (answer_ != 1 || list_mode_ != DialogListMode::kCandidates) return nullptr;
    ClientCertificateCandidate* candidate = CandidateAt(candidates_, selected_line - 1);
    // Once unlinked, the candidate is out of reach of the DeleteAll in ReleaseDialogContents and
    // can belong to the caller.
    if (candidate) candidate->Unlink();
    // A second call then finds no candidate instead of taking another one from the shortened list.
    selected_line = 0;
    return candidate;
}

void CertificateDialogContext::AddDialogComment(int text_id, const char16_t* first, const char16_t* second) {
    std::u16string text = LanguageString(text_id);
    if (text.empty()) return;
    const std::u16string values[] = {first ? first : u"", second ? second : u""};
    std::size_t at = 0;
    for (const std::u16string& value : values) {
        at = text.find(u"%s", at);
        if (at == std::u16string::npos) break;
        text.replace(at, 2, value);
        // The search goes on behind the inserted value, so a "%s" inside it is not filled. With
        // "%s by %s" and the first value "A%s", the text becomes "A%s by %s", at moves to 3 and
        // the next place found is at 7.
        at += value.size();
    }
    if (text.size() > kLongestComment) text.resize(kLongestComment);
    comments_.push_back(std::move(text));
}

// The pointer leads into comments_, so it may become invalid when another comment is added.
const char16_t* CertificateDialogContext::GetDialogComment(int n) const {
    if (n < 0 || static_cast<std::size_t>(n) >= comments_.size()) return nullptr;
    return comments_[static_cast<std::size_t>(n)].c_str();
}

bool CertificateDialogContext::GetCertificateListText(int line, std::u16string& out) {
    out.clear();
    bool exists = false;
    switch (list_mode_) {
        case DialogListMode::kStoreList: {
            UniString name;
            exists = EnsureDialogStore() && store_->GetEntryName(personal_list_, line, name);
            if (exists) out = Text(name);
            break;
        }
        case DialogListMode::kChain:
            exists = chain_ && line >= 0 && static_cast<std::uint32_t>(line) < chain_->GetCount() &&
                     DisplayName(*chain_, static_cast<std::uint32_t>(line), false, out);
            break;
        case DialogListMode::kCandidates: {
            const SslCertificate* certificate = CandidateCertificate(candidates_, line);
            exists = certificate && DisplayName(*certificate, 0, false, out);
            break;
        }
        case DialogListMode::kAuthorityChain:
        case DialogListMode::kSingleView:
            break;
    }
    // The first line asked for that does not exist gives the line count.
    if (!exists && !line_cache_made_ && line >= 0) {
        line_cache_.assign(static_cast<std::size_t>(line), LineRecord{});
        line_cache_made_ = true;
    }
    return exists;
}

bool CertificateDialogContext::GetCertificateIssuerText(std::u16string& out, int line) {
    out.clear();
    if (list_mode_ == DialogListMode::kChain)
        return chain_ && line >= 0 && static_cast<std::uint32_t>(line) < chain_->GetCount() &&
               DisplayName(*chain_, static_cast<std::uint32_t>(line), true, out);
    // A candidate brings its own certificate, read at index 0, whereas a chain line is itself the
    // index.
    if (list_mode_ == DialogListMode::kCandidates) {
        const SslCertificate* certificate = CandidateCertificate(candidates_, line);
        return certificate && DisplayName(*certificate, 0, true, out);
    }
    return false;
}

int CertificateDialogContext::CacheIndex(int line) const {
    if (line < 0) return -1;
    for (std::size_t i = 0; i < line_cache_.size(); ++i) {
        if (line_cache_[i].deleted) continue;
        if (line-- == 0) return static_cast<int>(i);
    }
    return -1;
}

int CertificateDialogContext::VisibleLineCount() const {
    int count = 0;
    for (const LineRecord& record : line_cache_) count += record.deleted ? 0 : 1;
    return count;
}

bool CertificateDialogContext::DescribeLine(int line, CertificateDetails& details, bool& flag_1, bool& flag_2) {
    details.Clear();
    // The record's own flags answer for chains and candidates. For a store list their addresses go
    // to DescribeEntry, so that the entry's flags can take their place.
    flag_1 = user_flag_1_;
    flag_2 = user_flag_2_;
    switch (list_mode_) {
        case DialogListMode::kStoreList: {
            if (!EnsureDialogStore()) return false;
            // The store's index counts the entries not deleted there; lines
            // deleted in the cache are still in the store.
            return store_->DescribeEntry(personal_list_, line, details, &flag_1, &flag_2);
        }
        case DialogListMode::kChain:
        case DialogListMode::kAuthorityChain:
            return chain_ && line >= 0 && static_cast<std::uint32_t>(line) < chain_->GetCount() &&
                   chain_->FillDetails(static_cast<std::uint32_t>(line), details);
        case DialogListMode::kCandidates: {
            const SslCertificate* certificate = CandidateCertificate(candidates_, line);
            return certificate && certificate->FillDetails(0, details);
        }
        case DialogListMode::kSingleView:
            // SelectDialogEntry returns the single view before it gets here; for
            // GetSelectedEntryText this mode has no line to describe.
            return false;
    }
    return false;
}

const CertificateDetails* CertificateDialogContext::SelectDialogEntry(bool* flag_1, bool* flag_2) {
    // The caller's flags are not written in this mode and keep the values they came with.
    if (list_mode_ == DialogListMode::kSingleView) return single_view_;
    int index = selected_line;
    if (list_mode_ == DialogListMode::kStoreList && line_cache_made_) {
        // After a deletion the visible line and the store's index differ, so the line is
        // translated through the cache.
        index = CacheIndex(selected_line);
        if (index < 0) return nullptr;
    }
    bool first = false;
    bool second = false;
    if (!DescribeLine(index, detail_view_, first, second)) return nullptr;
    if (list_mode_ == DialogListMode::kStoreList && index < static_cast<int>(line_cache_.size())) {
        LineRecord& record = line_cache_[static_cast<std::size_t>(index)];
        // The flags of a touched record win over the store's, so an edit survives moving to
        // another line and back. The first visit copies the store's flags in, so that accepting
        // writes the same values back unless SetSelectedFlags changed them.
        if (record.touched) {
            first = record.flag_1;
            second = record.flag_2;
        } else {
            record.flag_1 = first;
            record.flag_2 = second;
        }
        record.touched = true;
    }
    if (flag_1) *flag_1 = first;
    if (flag_2) *flag_2 = second;
    // The details live in detail_view_, which the next selection overwrites.
    return &detail_view_;
}

bool CertificateDialogContext::GetSelectedEntryText(std::u16string& out, int line, bool second) {
    out.clear();
    // Local details are filled, so reading another line neither overwrites detail_view_ nor marks
    // a record as touched.
    CertificateDetails scratch;
    bool flag_1 = false;
    bool flag_2 = false;
    int index = line;
    if (list_mode_ == DialogListMode::kStoreList && line_cache_made_) index = CacheIndex(line);
    if (index < 0 || !DescribeLine(index, scratch, flag_1, flag_2)) return false;
    TextBuffer text;
    TextBuffer subject;
    TextBuffer issuer;
    if (FormatCertificateDetails(scratch, text, subject, issuer) < 0) return false;
    out = Text(second ? issuer : subject);
    return true;
}

void CertificateDialogContext::SetSelectedFlags(bool flag_1, bool second_flag) {
    if (list_mode_ != DialogListMode::kStoreList) return;
    // Before the line cache is made there is no record, the index is -1 and the flags are not
    // kept.
    const int index = CacheIndex(selected_line);
    if (index < 0) return;
    LineRecord& record = line_cache_[static_cast<std::size_t>(index)];
    record.touched = true;
    record.flag_1 = flag_1;
    // second_flag has the sense of output_a, the negation of flag 2. A stored true is shown as
    // false, comes back as false and is stored as true again.
    record.flag_2 = !second_flag;
}

void CertificateDialogContext::FormatSecuritySummary(std::u16string& text_1, std::u16string& text_2,
                                                     std::u16string& summary, bool& output_a, bool& output_b) {
    text_1.clear();
    text_2.clear();
    summary.clear();
    output_a = output_b = false;
    bool flag_1 = false;
    bool flag_2 = false;
    const CertificateDetails* view = SelectDialogEntry(&flag_1, &flag_2);
    // An empty cipher text means there is no connection to show, and the server text is then left
    // out too.
    if (!cipher_text.empty()) {
        if (!server_text.empty()) summary += server_text + u"\r\n";
        summary += LanguageString(kProtocolLabel) + u" : " + ProtocolName(version_major, version_minor) + u"   ";
        summary += cipher_text + u"\r\n\r\n";
    }
    if (view) {
        if (comments_shown) {
            for (const std::u16string& comment : comments_) summary += comment + u"\r\n\r\n";
        }
        TextBuffer text;
        TextBuffer subject;
        TextBuffer issuer;
        (void)FormatCertificateDetails(*view, text, subject, issuer);
        summary += Text(text);
        text_1 = Text(subject);
        text_2 = Text(issuer);
    }
    // When no line could be described both flags are still false, which gives output_a true and
    // output_b false.
    if (flag_outputs_) {
        output_a = !flag_2;
        output_b = flag_1;
    }
}

std::u16string CertificateDialogContext::FormatSecuritySummary() {
    std::u16string subject;
    std::u16string issuer;
    std::u16string summary;
    bool output_a = false;
    bool output_b = false;
    FormatSecuritySummary(subject, issuer, summary, output_a, output_b);
    return summary;
}

void CertificateDialogContext::ApplyLineCache() {
    if (!store_) {
        line_cache_.clear();
        return;
    }
    // Counts the entries still in the store, as the store's own index does, so a deletion does not
    // advance it. With the records kept, deleted, edited, the entry at 1 is deleted, and the third
    // entry, by then at 1, gets its flags there.
    int index = 0;
    for (const LineRecord& record : line_cache_) {
        if (record.touched && record.deleted) {
            (void)store_->DeleteEntry(personal_list_, index);
            continue;
        }
        if (record.touched) store_->SetAuthorityFlags(personal_list_, index, record.flag_1, record.flag_2);
        ++index;
    }
    // With the cache gone, the next listing counts the lines anew. CommitSecurityStore is not
    // called here; the changes are in the store that Store() returns.
    line_cache_.clear();
    line_cache_made_ = false;
}

int CertificateDialogContext::PerformDialogAction() {
    if (install_offered_) {
        // The answer does not depend on how the installation ends: it is 0 with flag 2 set, the
        // default of kind 2, and 1 otherwise.
        answer_ = user_flag_2_ ? 0 : 1;
        if (certificate_list_.Count() > 0 && EnsureDialogStore()) {
            SslVector24List top;
            // Just the last certificate of the list is installed, and the store is committed only
            // when the installation answers 1.
            top.SetSingle(*certificate_list_.At(certificate_list_.Count() - 1));
            if (InstallCertificatesWithMessages(store_, nullptr, CertificateImportKind::kAuthority, top, user_flag_1_,
                                                user_flag_2_) == 1)
                (void)CommitSecurityStore(*store_);
        }
        return 1;
    }
    if (list_mode_ == DialogListMode::kAuthorityChain) {
        if (chain_ && selected_line >= 0 && EnsureDialogStore()) {
            // The chain line is matched to a stored authority by its subject name. The entry found
            // is marked and committed at once, without waiting for command 0.
            SslVector16 subject;
            chain_->GetSubjectName(static_cast<std::uint32_t>(selected_line), subject);
            if (CertificateListEntry* entry = store_->FindAuthorityBySubject(subject, nullptr)) {
                entry->change = EntryChange::kDeleted;
                (void)CommitSecurityStore(*store_);
            }
        }
        return 1;
    }
    const int index = CacheIndex(selected_line);
    if (index >= 0) {
        LineRecord& record = line_cache_[static_cast<std::size_t>(index)];
        // The line is only marked. The store keeps the entry until command 0 runs ApplyLineCache,
        // so refusing the dialog leaves it in place.
        record.touched = record.deleted = true;
        if (selected_line >= VisibleLineCount() && selected_line > 0) --selected_line;
    }
    return 2;
}

void CertificateDialogContext::CertificateDialogCommand(int command) {
    switch (command) {
        case 0:
            answer_ = 1;
            // A store list writes its edits now. The other lists keep the chosen line plus 1,
            // which leaves 0 to mean that none was chosen.
            if (list_mode_ == DialogListMode::kStoreList) ApplyLineCache();
            else ++selected_line;
            break;
        case 1:
            answer_ = 0;
            break;
        case 2:
            action_result_ = PerformDialogAction();
            break;
        default:
            break;
    }
}

void CertificateDialogContext::RefreshLineCache() {
    if (!line_cache_made_ || !store_) return;
    std::size_t count = 0;
    while (store_->GetEntry(personal_list_, static_cast<int>(count))) ++count;
    // Records are added at the end and the old ones keep their index, so pending edits stay with
    // their entries as long as new entries come last in the store.
    if (count > line_cache_.size()) line_cache_.resize(count, LineRecord{});
}

int CertificateDialogContext::ImportCertificateFile(const char16_t* path, BrowserWindow* window) {
    if (!path || !GlobalUrlManager) return 0;
    UrlHandle url;
    try {
        UniText address;
        if (CompleteTypedAddress(path, address) != 1) return 0;
        GlobalUrlManager->GetUrl(address.Text(), url);
    } catch (int) {
        return 0;
    }
    UrlRecord* record = url.IsEmpty() ? nullptr : url.Record();
    if (!record) return 0;
    // The caption and not kind_ decides here, so changing title_id changes how the file is
    // imported.
    const CertificateImportKind kind =
        title_id == kAuthorityManagerCaption ? CertificateImportKind::kAuthority : CertificateImportKind::kUser;
    // A file's content is at hand inside the call; anything else is not
    // waited for.
    if (EnsureDialogStore() && record->LoadLocalContent(true) == 1)
        (void)ImportCertificateData(window, kind, url, store_);
    // Loading is ended and its state dropped whether or not the content was imported.
    record->StopLoading(nullptr);
    record->DeleteLoadState();
    RefreshLineCache();
    return 1;
}

int CertificateDialogContext::ExportSelectedCertificate(const char* path, const char* extension) {
    if (!EnsureDialogStore() || !path) return 0;
    const int index = line_cache_made_ ? CacheIndex(selected_line) : selected_line;
    const char* type = extension ? extension : "";
    // A p12 file is written for personal entries only. In the authority list "p12" matches none of
    // the forms below either, so the export falls back to DER.
    if (personal_list_ && strcasecmp(type, "p12") == 0) return ExportPkcs12(*store_, path, index);
    CertificateExportForm form = CertificateExportForm::kDer;
    if (strcasecmp(type, "p7s") == 0) form = CertificateExportForm::kSignedData;
    else if (strcasecmp(type, "p7") == 0) form = CertificateExportForm::kPkcs7;
    else if (strcasecmp(type, "pem") == 0) form = CertificateExportForm::kPem;
    return ExportCertificate(*store_, path, personal_list_, index, form);
}

}  // namespace velka
