#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/list_head.h"
#include "security/certificates/certificate_details.h"
#include "security/objects/ssl_error_codes.h"
#include "security/objects/ssl_record_list.h"
#include "security/setup/security_dialog_queue.h"

namespace velka {

class BrowserWindow;
class ClientCertificateCandidate;
class SecurityStore;
class SslCertificate;

// What the list of a certificate dialog shows.
enum class DialogListMode : int {
    // The personal entries or the authorities of a store.
    kStoreList = 0,
    kChain = 1,
    // The client certificates a server may be given.
    kCandidates = 2,
    // The chain, for managing the authorities in it.
    kAuthorityChain = 3,
    // One certificate's details, without lines.
    kSingleView = 4,
};

// Dialog kinds of the certificate import.
inline constexpr int kDialogInstallAuthority = 1;
// The choice of a client certificate among the candidates.
inline constexpr int kDialogClientCertificate = 3;
inline constexpr int kDialogInstallUser = 2;
inline constexpr int kDialogExpiredIssuer = 6;
inline constexpr int kDialogIssuerProblem = 8;
inline constexpr int kDialogInstallDecided = 9;
inline constexpr int kDialogInstallPkcs12 = 12;
inline constexpr int kDialogPersonalManager = 10733;
inline constexpr int kDialogAuthorityManager = 10734;

// The record that every certificate dialog of the secure layer shows and
// fills: the kind decides the caption, the message and what the list
// shows (a chain, the client-certificate candidates, a store's entries or
// one certificate's details); the dialog asks it for the lines, the
// summary of the selected line and the comment lines, and hands the user's
// command back. The code that queued it reads the answer, the chosen line
// and the user flags afterwards.
class CertificateDialogContext : public SecurityDialogRecord {
public:
    explicit CertificateDialogContext(int kind);
    ~CertificateDialogContext() override;
    CertificateDialogContext(const CertificateDialogContext&) = delete;
    CertificateDialogContext& operator=(const CertificateDialogContext&) = delete;

    // Empties the record (lists, store, view, queue link) and applies the
    // kind's caption, message, list mode and options.
    void SetCertificateDialogKind(int kind);
    // Without a store makes a working copy; loads both lists. False when
    // that fails.
    [[nodiscard]] bool EnsureDialogStore();
    // Keeps one more reference on the store (null: none).
    void SetDialogStore(SecurityStore* store);
    // Takes the chain. With offer set and a self-signed top that no stored
    // authority holds, the dialog offers to install the top as an authority.
    void SetDialogChain(SslCertificate* chain, bool offer);
    void SetDialogCertificateList(const SslVector24List& list);
    // Takes the list of ClientCertificateCandidate entries.
    void SetDialogCandidates(ListHead* candidates);
    // After the user accepted: the chosen candidate taken out of the list
    // (the caller owns it); null when none was chosen.
    [[nodiscard]] ClientCertificateCandidate* TakeChosenCandidate();
    // The details the single view shows (not owned).
    void SetDialogSingleView(CertificateDetails* view) { single_view_ = view; }
    // The language string with its two "%s" places filled (missing texts
    // empty), at most 2048 characters; an empty string adds nothing.
    void AddDialogComment(int text_id, const char16_t* first, const char16_t* second);
    [[nodiscard]] const char16_t* GetDialogComment(int n) const;

    // The platform dialog's side.
    std::u16string FormatSecuritySummary() override;
    bool GetCertificateListText(int line, std::u16string& out) override;
    const char16_t* GetCertificateListEntry(int n) override { return GetDialogComment(n); }
    // 0 accepts, 1 refuses, 2 the third action (install, delete).
    void CertificateDialogCommand(int command) override;

    // The summary of the selected line: the connection (protocol and cipher)
    // when there is one, the comment lines and the certificate's details;
    // text_1 and text_2 receive its subject and issuer. With flag outputs
    // wanted, output_a is the negation of the entry's flag 2 and output_b
    // its flag 1.
    void FormatSecuritySummary(std::u16string& text_1, std::u16string& text_2, std::u16string& summary,
                               bool& output_a, bool& output_b);
    // The display name of the issuer of a chain or candidate line.
    [[nodiscard]] bool GetCertificateIssuerText(std::u16string& out, int line);
    // The details of the selected line, with its user flags; null when there
    // is no such line or it cannot be described.
    [[nodiscard]] const CertificateDetails* SelectDialogEntry(bool* flag_1, bool* flag_2);
    // The first or second text of a line's details.
    [[nodiscard]] bool GetSelectedEntryText(std::u16string& out, int line, bool second);
    // Records the user flags of the selected line of a store list.
    void SetSelectedFlags(bool flag_1, bool second_flag);
    // Imports a certificate file into the dialog's store: as a personal
    // certificate in the personal manager, as an authority in the authority
    // manager (by the caption); the user is asked as for a certificate
    // document, and the lines that appear join the line cache. 1 when the
    // path made a URL, else 0.
    [[nodiscard]] int ImportCertificateFile(const char16_t* path, BrowserWindow* window);
    // Exports the selected entry of a manager's list: "p12" (personal only)
    // with its key, "p7s" signed data, "p7" the whole PKCS #7 structure,
    // "pem" PEM, anything else DER. 1 when written.
    [[nodiscard]] int ExportSelectedCertificate(const char* path, const char* extension);

    [[nodiscard]] int Kind() const { return kind_; }
    [[nodiscard]] DialogListMode ListMode() const { return list_mode_; }
    // 1 accepted, 0 refused.
    [[nodiscard]] int Answer() const { return answer_; }
    // What the last third action answered (1 done, 2 the list changed).
    [[nodiscard]] int ActionResult() const { return action_result_; }
    [[nodiscard]] bool UserFlag1() const { return user_flag_1_; }
    [[nodiscard]] bool UserFlag2() const { return user_flag_2_; }
    [[nodiscard]] bool InstallOffered() const { return install_offered_ != 0; }
    [[nodiscard]] SecurityStore* Store() const { return store_; }
    [[nodiscard]] SslCertificate* Chain() const { return chain_; }
    [[nodiscard]] const SslVector24List& CertificateList() const { return certificate_list_; }
    [[nodiscard]] int LineCacheCount() const { return static_cast<int>(line_cache_.size()); }

    // The connection the dialog is about (security information, warnings).
    std::uint8_t version_major = 0;
    std::uint8_t version_minor = 0;
    std::u16string cipher_text;
    std::u16string server_text;
    // What applies when the user refuses.
    SslErrorPair refusal;
    bool comments_shown = true;

private:
    struct LineRecord {
        bool touched = false;
        bool deleted = false;
        bool flag_1 = false;
        bool flag_2 = false;
    };

    void ReleaseDialogContents();
    [[nodiscard]] bool PersonalList() const { return personal_list_; }
    // The cache index of the visible line (skipping deleted records), -1
    // when none.
    [[nodiscard]] int CacheIndex(int line) const;
    [[nodiscard]] int VisibleLineCount() const;
    // Fills the details of a line; false when it has none.
    [[nodiscard]] bool DescribeLine(int line, CertificateDetails& details, bool& flag_1, bool& flag_2);
    void ApplyLineCache();
    // Adds untouched records for the store entries beyond the cache.
    void RefreshLineCache();
    [[nodiscard]] int PerformDialogAction();

    int kind_ = 0;
    SslCertificate* chain_ = nullptr;
    SslVector24List certificate_list_;
    ListHead* candidates_ = nullptr;
    CertificateDetails* single_view_ = nullptr;
    CertificateDetails detail_view_;
    std::vector<std::u16string> comments_;
    SecurityStore* store_ = nullptr;
    int install_offered_ = 0;
    bool personal_list_ = false;
    bool flag_outputs_ = false;
    DialogListMode list_mode_ = DialogListMode::kChain;
    std::vector<LineRecord> line_cache_;
    bool line_cache_made_ = false;
    bool user_flag_1_ = false;
    bool user_flag_2_ = false;
    int answer_ = 0;
    int action_result_ = 0;
};

}  // namespace velka
