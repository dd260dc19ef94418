/*
 * Loads security settings and two certificate lists from the data folder, hands out entries and
 * cipher choices by index, and writes changes back. Load(0) prepares the library, the available
 * suites and the settings; the personal and authority lists follow on demand through its mask.
 * Edits act directly on a store, or in deferred mode also leave change marks. CommitSecurityStore
 * rereads the files into a fresh store, has MergeChanges replay the marks there, swaps the global
 * pointer and saves. A pointer to the global store or its entries can therefore go stale at a
 * commit unless a reference is held.
 */
#include "security/store/security_store.h"

#include <memory>
#include <new>
#include <vector>

#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "core/prefs/network_prefs.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "security/certificates/authority_source.h"
#include "security/certificates/certificate_details.h"
#include "security/certificates/certificate_text.h"
#include "security/objects/ssl_fixed_records.h"
#include "security/random/random_seed.h"
#include "security/setup/cipher_suite.h"
#include "security/setup/ssl_library.h"
#include "security/store/built_in_authorities.h"
#include "security/store/security_store_files.h"

namespace velka {

namespace {

// Owns one reference to the store it points to; whoever replaces or clears it must release that
// reference.
SecurityStore* GlobalStore = nullptr;

// Defaults enable the suites whose key is at least this long in bytes.
constexpr std::uint16_t kDefaultMinimumStrength = 10;

// A nonzero export length overrides the key length: a suite with a 16-byte key and an export
// length of 5 counts as 5, which is under the minimum of 10 and keeps it out of the defaults.
std::uint16_t StrengthOf(const CipherSuite& suite) {
    return suite.export_key_length != 0 ? suite.export_key_length : suite.key_length;
}

// Finds authorities for certificate verification in the global store.
class StoreAuthoritySource : public AuthoritySource {
public:
    // False means that the store or its authorities could not be loaded; a walk without any match
    // still answers true. The search resumes from the current entry, so visit must not remove that
    // entry from the list.
    bool ForEachAuthorityBySubject(const SslByteVector& subject,
                                   const std::function<bool(const SslByteVector&)>& visit) override {
        if (!EnsureSecurityStore()) return false;
        SecurityStore* store = GlobalSecurityStore();
        if (store->Load(kLoadAuthorities) < 0) return false;
        for (CertificateListEntry* entry = store->FindAuthorityBySubject(subject, nullptr); entry;
             entry = store->FindAuthorityBySubject(subject, entry)) {
            if (visit(entry->certificate)) return true;
        }
        return true;
    }
};

StoreAuthoritySource GlobalStoreAuthorities;

// Personal entries are their private keys: a key that gained its
// certificate is still the same entry.
bool SameCertificateEntry(const CertificateListEntry& a, const CertificateListEntry& b) {
    // The first argument alone decides how the two are compared. With a key identifier, or without
    // a certificate, only the identifiers count; otherwise name and certificate must both match,
    // so one certificate under two names makes two entries.
    if (a.certificate.Length() == 0 || a.key_identifier.Length() > 0)
        return SslByteVector::Equals(a.key_identifier, b.key_identifier);
    // A null text counts as an empty name, since a std::u16string cannot be built from a null
    // pointer.
    const std::u16string name_a = a.name.Text() ? a.name.Text() : u"";
    const std::u16string name_b = b.name.Text() ? b.name.Text() : u"";
    return name_a == name_b && SslByteVector::Equals(a.certificate, b.certificate);
}

// The store gives up its own reference of each suite only: a suite still
// bound to a cached session lives on with it.
void ReleaseSuites(ListHead& suites) {
    // Unlinking comes first because Release may leave the suite alive, and a suite still linked
    // would be returned by First again without end.
    while (ListLink* link = suites.First()) {
        link->Unlink();
        static_cast<CipherSuite*>(link)->Release();
    }
}

}  // namespace

SecurityStore::SecurityStore() = default;

SecurityStore::~SecurityStore() {
    ForgetKeyMaterial();
    if (configuration_) configuration_->Release();
    personal_.DeleteAll();
    authorities_.DeleteAll();
    ReleaseSuites(available_suites_);
}

// A new store starts with one reference, which belongs to its creator. The destructor is private,
// so outside code destroys a store by giving up the last reference here.
void SecurityStore::Release() {
    if (--references_ == 0) delete this;
}

// On false, loading falls back to the defaults and Save does nothing.
bool SecurityStore::DataFolder(UniString& folder) {
    const Folder* data = GetFolder(kFolderData);
    return data && data->IsSet() && folder.Set(data->GetPath()) >= 0 && folder.Length() > 0;
}

bool SecurityStore::IsVersionEnabled(int version) const { return version >= 0 && version < 3 && versions_[version]; }

// Only a failed random seed gives a negative answer. A missing configuration or SSL library
// answers kStatusOk and sets failed_, so callers have to ask HasFailed too; settings_loaded_ stays
// false in that case, and the next call tries again.
int SecurityStore::Load(int mask) {
    // A nested call during loading succeeds at once, although the list it asked for may not be
    // there yet. Each return after busy_ is set has to clear it, or later calls would do nothing.
    if (busy_) return kStatusOk;
    busy_ = true;
    const int seeded = LoadRandomSeed();
    if (seeded < 0) {
        busy_ = false;
        return seeded;
    }
    if (!settings_loaded_) {
        if (!configuration_) configuration_ = new (std::nothrow) CipherConfiguration();
        some_version_enabled_ = false;
        certificates_supported_ = false;
        if (!configuration_ || !EnsureSslLibrary()) {
            failed_ = true;
            busy_ = false;
            return kStatusOk;
        }
        failed_ = false;
        password_policy_ = 1;
        versions_[0] = false;
        versions_[1] = versions_[2] = true;
        // This block can run again, because a too old settings file leaves settings_loaded_ false;
        // suites of the earlier pass are dropped before the list is rebuilt.
        ReleaseSuites(available_suites_);
        // A thrown int does not stop the loading: the store goes on with whatever suites the list
        // holds by then.
        try {
            BuildAvailableCipherSuites(available_suites_);
        } catch (int) {
        }
        certificates_supported_ = GetCertificateFactory() && GetTripleDesCipher();
        available_codes_.SetCount(0);
        available_kinds_.SetCount(0);
        // Splits the suites by family into plain lists of codes and SSL 2.0 kinds, in the order of
        // available_suites_, for OfferEnabled to filter.
        for (ListLink* link = available_suites_.First(); link; link = link->Next()) {
            const auto* suite = static_cast<const CipherSuite*>(link);
            if (suite->family == CipherSuiteFamily::kSsl2) {
                available_kinds_.SetCount(available_kinds_.Count() + 1);
                available_kinds_.At(available_kinds_.Count() - 1)
                    ->Set(suite->ssl2_kind[0], suite->ssl2_kind[1], suite->ssl2_kind[2]);
            } else {
                available_codes_.SetCount(available_codes_.Count() + 1);
                available_codes_.At(available_codes_.Count() - 1)->Set(suite->code[0], suite->code[1]);
            }
        }
        if (!LoadSettings()) {
            ApplyDefaultSettings();
            // Has to be set before Save, which skips settings that are not marked as loaded.
            settings_loaded_ = true;
            Save();
        }
    }
    bool save = false;
    // With no protocol version enabled neither list is read, and the answer is still kStatusOk. A
    // caller that depends on a list has to check PersonalLoaded or AuthoritiesLoaded, as
    // CommitSecurityStore does.
    if (settings_loaded_ && some_version_enabled_) {
        if ((mask & kLoadPersonal) && !personal_loaded_) LoadCertificates(true, save);
        if ((mask & kLoadAuthorities) && !authorities_loaded_) LoadCertificates(false, save);
    }
    if (save) Save();
    busy_ = false;
    return kStatusOk;
}

// False makes Load apply and save the defaults. It is the answer without a data folder, when the
// read fails and when the data is not marked as found.
bool SecurityStore::LoadSettings() {
    UniString folder;
    SecuritySettingsData data;
    if (!DataFolder(folder) || !ReadSettingsFile(folder.Text(), data)) return false;
    last_version_read_ = data.application_version;
    // Leaves settings_loaded_ and some_version_enabled_ false. Load then neither writes defaults
    // over the old file nor reads the certificate lists, and goes through the settings again on
    // its next call.
    if (data.too_old) return true;
    if (data.found) {
        password_policy_ = data.password_policy;
        configuration_->enabled_suites.CopyFrom(data.enabled_suites);
        configuration_->enabled_kinds.CopyFrom(data.enabled_kinds);
        OfferEnabled();
    }
    ReadVersionSwitches();
    if (!some_version_enabled_) ShutdownSslLibrary();
    settings_loaded_ = true;
    return data.found;
}

// The protocol kinds double as indexes into versions_, so their range has to fit its three
// elements. Without a preference store each version counts as enabled, SSL 2.0 included, whereas
// ApplyDefaultSettings leaves that one off.
void SecurityStore::ReadVersionSwitches() {
    for (int kind = kProtocolSsl2; kind <= kProtocolTls10; ++kind) {
        versions_[kind] =
            !GlobalPreferenceStore || GlobalPreferenceStore->GetNetworkPrefs().security_protocols[kind] != 0;
    }
    some_version_enabled_ = versions_[0] || versions_[1] || versions_[2];
}

void SecurityStore::ApplyDefaultSettings() {
    versions_[0] = false;
    versions_[1] = versions_[2] = true;
    some_version_enabled_ = true;
    password_policy_ = 1;
    SslCipherSuiteList& suites = configuration_->enabled_suites;
    Ssl2CipherKindList& kinds = configuration_->enabled_kinds;
    suites.SetCount(0);
    kinds.SetCount(0);
    // Runs backwards, so the last available suite comes first in the enabled lists, the same order
    // OfferEnabled produces.
    for (ListLink* link = available_suites_.Last(); link; link = link->Prev()) {
        const auto* suite = static_cast<const CipherSuite*>(link);
        if (StrengthOf(*suite) < kDefaultMinimumStrength) continue;
        if (suite->family == CipherSuiteFamily::kSsl2) {
            kinds.SetCount(kinds.Count() + 1);
            kinds.At(kinds.Count() - 1)->Set(suite->ssl2_kind[0], suite->ssl2_kind[1], suite->ssl2_kind[2]);
        } else {
            suites.SetCount(suites.Count() + 1);
            suites.At(suites.Count() - 1)->Set(suite->code[0], suite->code[1]);
        }
    }
    // No filtering is needed here, since the enabled suites were just taken from the available
    // ones.
    configuration_->offered_suites.CopyFrom(suites);
    configuration_->offered_kinds.CopyFrom(kinds);
}

// An enabled code that is not among the available ones is not offered, but it stays in the enabled
// list and is written back by Save.
void SecurityStore::OfferEnabled() {
    SslCipherSuiteList::Filter(configuration_->offered_suites, available_codes_, configuration_->enabled_suites,
                               true);
    Ssl2CipherKindList& offered = configuration_->offered_kinds;
    offered.SetCount(0);
    // Counts down without using an unsigned index below zero: with three kinds it visits 2, 1 and
    // 0, with none the body is skipped.
    for (std::uint32_t i = available_kinds_.Count(); i-- > 0;) {
        Ssl2CipherKind* kind = available_kinds_.At(i);
        if (!configuration_->enabled_kinds.Contains(*kind)) continue;
        offered.SetCount(offered.Count() + 1);
        offered.At(offered.Count() - 1)->CopyFrom(*kind);
    }
}

// Reports through save that a write is due instead of writing itself, so Load can fill both lists
// and save once.
void SecurityStore::LoadCertificates(bool personal, bool& save) {
    UniString folder;
    CertificateFileData data;
    const CertificateFileKind kind = personal ? CertificateFileKind::kPersonal : CertificateFileKind::kAuthority;
    bool read = false;
    try {
        read = DataFolder(folder) && ReadCertificateFile(folder.Text(), kind, data);
    } catch (int) {
        read = false;
    }
    // No data folder, a failed read and a thrown int are handled alike: authorities come from the
    // built-in ones, the personal list gets nothing, and the list counts as loaded so that it is
    // not read again.
    if (!read) {
        if (!personal) (void)InstallBuiltInAuthorities(*this, 0);
        (personal ? personal_loaded_ : authorities_loaded_) = true;
        save = true;
        last_version_read_ = kSecurityFilesVersion;
        return;
    }
    // The entries change owner here, before data goes out of scope; the store deletes them from
    // now on.
    List(personal).TakeAll(&data.entries);
    if (personal) {
        // The password block and its check come with the personal file, so a store has them from
        // disk only after its personal list is loaded.
        if (data.password_taken) {
            password_block_.CopyFrom(data.password_block);
            password_check_.CopyFrom(data.password_check);
        }
        // Kept for Save, which may have to write the file back under this same version.
        personal_file_version_ = data.application_version;
        personal_loaded_ = true;
    } else {
        authorities_loaded_ = true;
        // An older authority file keeps its entries and gets the built-in authorities installed on
        // top, with the file's version passed along. The save that follows writes the current
        // version, so the step is not repeated once that write succeeds.
        if (data.application_version < kSecurityFilesVersion) {
            (void)InstallBuiltInAuthorities(*this, data.application_version);
            save = true;
        }
    }
    last_version_read_ = kSecurityFilesVersion;
}

// Parts that are not loaded are skipped, because writing an unloaded list would replace its file
// with an empty one.
void SecurityStore::Save() {
    UniString folder;
    if (!DataFolder(folder)) return;
    if (settings_loaded_ && configuration_) {
        (void)WriteSettingsFile(folder.Text(), password_policy_, configuration_->enabled_suites,
                                configuration_->enabled_kinds);
        if (GlobalPreferenceStore) {
            for (int kind = kProtocolSsl2; kind <= kProtocolTls10; ++kind)
                (void)GlobalPreferenceStore->WriteSecurityProtocolPref(kind, versions_[kind] ? 1 : 0);
            (void)GlobalPreferenceStore->CommitFile();
        }
    }
    if (personal_loaded_) {
        // Version 0 means that no personal file was read and gives the current version, as does a
        // version above kSecurityCertificatesMinimumVersion. One from 1 up to that minimum is
        // kept, since the password block in memory is still in the old encoding.
        const std::uint32_t version =
            personal_file_version_ != 0 && personal_file_version_ <= kSecurityCertificatesMinimumVersion
                ? personal_file_version_
                : kSecurityFilesVersion;
        (void)WriteCertificateFile(folder.Text(), CertificateFileKind::kPersonal, version, &password_block_,
                                   &password_check_, personal_);
    }
    if (authorities_loaded_) {
        (void)WriteCertificateFile(folder.Text(), CertificateFileKind::kAuthority, kSecurityFilesVersion, nullptr,
                                   nullptr, authorities_);
    }
}

void SecurityStore::ClearChangeMarks() {
    ssl2_changed_ = ssl3_changed_ = password_changed_ = false;
    for (ListHead* list : {&personal_, &authorities_}) {
        ListLink* link = list->First();
        while (link) {
            auto* entry = static_cast<CertificateListEntry*>(link);
            // The next link is read first, because the entry may be deleted below.
            link = link->Next();
            if (entry->change == EntryChange::kDeleted) {
                // There is no Unlink before the delete here or elsewhere in the store: the code
                // relies on the entry's destructor to take it off its list.
                delete entry;
                continue;
            }
            entry->change = EntryChange::kUnchanged;
        }
    }
}

// Leaving deferred mode makes the marks final: entries marked deleted are destroyed and the others
// become unchanged. Entering it keeps the marks as they are.
void SecurityStore::SetDeferred(bool on) {
    if (!on) ClearChangeMarks();
    deferred_ = on;
}

// Replays only what the copy marked, so changes that an earlier commit wrote to the files survive
// unless both touch the same item. False can leave this store partly merged; the caller then has
// to discard it, as CommitSecurityStore does.
bool SecurityStore::MergeChanges(SecurityStore& copy) {
    if (!configuration_ || !copy.configuration_) return false;
    if (copy.ssl2_changed_) {
        configuration_->enabled_kinds.CopyFrom(copy.configuration_->enabled_kinds);
        // Takes the order of the user's choice; OfferEnabled would put the kinds into the order of
        // the available list.
        configuration_->offered_kinds.CopyFrom(configuration_->enabled_kinds);
        // The copying calls are not checked directly, so an incomplete copy shows up here as a
        // different count.
        if (configuration_->enabled_kinds.Count() != copy.configuration_->enabled_kinds.Count()) return false;
    }
    if (copy.ssl3_changed_) {
        configuration_->enabled_suites.CopyFrom(copy.configuration_->enabled_suites);
        configuration_->offered_suites.CopyFrom(configuration_->enabled_suites);
        if (configuration_->enabled_suites.Count() != copy.configuration_->enabled_suites.Count()) return false;
    }
    if (copy.password_changed_) {
        CarryCachedKeyMaterial(copy);
        password_block_.CopyFrom(copy.password_block_);
        password_check_.CopyFrom(copy.password_check_);
        // The block is of the copy's encoding: a personal file of an old
        // version would be saved as one whose records are not read.
        personal_file_version_ = copy.personal_file_version_;
        if (password_block_.IsRaised() || password_check_.IsRaised()) return false;
    }
    // A list is merged only when both sides have loaded it, since marks can only be matched
    // against entries that are present.
    const bool both_loaded[2] = {personal_loaded_ && copy.personal_loaded_,
                                 authorities_loaded_ && copy.authorities_loaded_};
    for (const bool personal : {true, false}) {
        if (!both_loaded[personal ? 0 : 1]) continue;
        // A changed entry is replaced, not edited, and so moves to the end of the list. If two
        // working copies add the same certificate under the same name, the second commit finds the
        // first one's entry, deletes it and appends its own, leaving one.
        for (ListLink* link = copy.List(personal).First(); link; link = link->Next()) {
            const auto& changed = *static_cast<const CertificateListEntry*>(link);
            if (changed.change == EntryChange::kUnchanged) continue;
            for (ListLink* mine = List(personal).First(); mine; mine = mine->Next()) {
                if (!SameCertificateEntry(changed, *static_cast<const CertificateListEntry*>(mine))) continue;
                delete mine;
                // The loop must end here, as its next step would read the deleted link.
                break;
            }
            if (changed.change == EntryChange::kDeleted) continue;
            // The working copy still owns its entry and deletes it later, so this list needs one
            // of its own.
            CertificateListEntry* added = CertificateListEntry::CopyOf(changed);
            if (!added) return false;
            added->AppendTo(&List(personal));
        }
    }
    return true;
}

// Entries marked deleted are not counted: with A, a deleted B and C, index 1 gives C. A deferred
// deletion therefore shifts later indexes just as a real one does. The returned entry still
// belongs to the list.
CertificateListEntry* SecurityStore::GetEntry(bool personal, int index) {
    if (Load(personal ? kLoadPersonal : kLoadAuthorities) < 0 || index < 0) return nullptr;
    for (ListLink* link = List(personal).First(); link; link = link->Next()) {
        auto* entry = static_cast<CertificateListEntry*>(link);
        if (entry->change == EntryChange::kDeleted) continue;
        if (index-- == 0) return entry;
    }
    return nullptr;
}

// Null means either no such entry or an entry without a certificate; DescribeEntry calls GetEntry
// as well to tell the two apart. The flags are read for authorities only and come back false for
// personal entries.
SslCertificate* SecurityStore::GetEntryCertificate(bool personal, int index, bool* flag_1, bool* flag_2) {
    CertificateListEntry* entry = GetEntry(personal, index);
    if (flag_1) *flag_1 = entry && !personal && entry->user_flag_1;
    if (flag_2) *flag_2 = entry && !personal && entry->user_flag_2;
    return entry ? entry->Certificate() : nullptr;
}

bool SecurityStore::GetEntrySubjectFields(bool personal, int index, UniStringArray& fields) {
    SslCertificate* certificate = GetEntryCertificate(personal, index, nullptr, nullptr);
    if (!certificate) return false;
    try {
        certificate->GetSubjectText(0, fields);
    } catch (int) {
        return false;
    }
    return true;
}

bool SecurityStore::GetEntryIssuerFields(bool personal, int index, UniStringArray& fields) {
    SslCertificate* certificate = GetEntryCertificate(personal, index, nullptr, nullptr);
    if (!certificate) return false;
    try {
        certificate->GetIssuerText(0, fields);
    } catch (int) {
        return false;
    }
    return true;
}

// A name stored with the entry wins. Otherwise the name is composed from the certificate's
// subject, which fails for an entry that has no certificate.
bool SecurityStore::GetEntryName(bool personal, int index, UniString& name) {
    CertificateListEntry* entry = GetEntry(personal, index);
    if (!entry) return false;
    if (entry->name.Length() > 0) return name.Set(entry->name) >= 0;
    UniStringArray fields;
    name.Empty();
    return GetEntrySubjectFields(personal, index, fields) && ComposeDisplayName(fields, name) >= 0;
}

bool SecurityStore::DescribeEntry(bool personal, int index, CertificateDetails& details, bool* flag_1,
                                  bool* flag_2) {
    details.Clear();
    CertificateListEntry* entry = GetEntry(personal, index);
    // Called before the entry is checked, so that both flags are set to false even when the index
    // finds nothing.
    SslCertificate* certificate = GetEntryCertificate(personal, index, flag_1, flag_2);
    if (!entry) return false;
    if (certificate) return certificate->FillDetails(0, details);
    // A personal entry without a certificate is described by its stored key. An authority without
    // one still answers true, with the details left cleared.
    if (personal) {
        details.stored_key = true;
        if (details.stored_key_text.Set(entry->name) < 0) return false;
        details.stored_key_bytes.CopyFrom(entry->key_identifier);
    }
    return true;
}

void SecurityStore::SetAuthorityFlags(bool personal, int index, bool flag_1, bool flag_2) {
    if (personal) return;
    CertificateListEntry* entry = GetEntry(false, index);
    if (!entry) return;
    entry->user_flag_1 = flag_1;
    entry->user_flag_2 = flag_2;
    // An entry marked new stays new; for other entries the mark is what makes MergeChanges carry
    // the flags over.
    if (deferred_ && entry->change != EntryChange::kNew) entry->change = EntryChange::kChanged;
}

// In deferred mode the entry stays in the list, because MergeChanges needs it to find its
// counterpart in the fresh store. Otherwise it is destroyed at once and pointers to it become
// invalid. Saving is left to the caller.
bool SecurityStore::DeleteEntry(bool personal, int index) {
    CertificateListEntry* entry = GetEntry(personal, index);
    if (!entry) return false;
    if (deferred_) entry->change = EntryChange::kDeleted;
    else delete entry;
    return true;
}

// Neither loads the list nor looks for an equal entry already in it; both are up to the caller.
void SecurityStore::AddEntry(bool personal, CertificateListEntry* entry) {
    if (!entry) return;
    if (deferred_) entry->change = EntryChange::kNew;
    entry->AppendTo(&List(personal));
}

// Passing each result back as previous walks through the matches, so previous must still be in the
// list. Load is not called here, and an unloaded list looks the same as no match.
CertificateListEntry* SecurityStore::FindAuthorityBySubject(const SslByteVector& subject,
                                                            CertificateListEntry* previous) {
    ListLink* link = previous ? previous->Next() : authorities_.First();
    for (; link; link = link->Next()) {
        auto* entry = static_cast<CertificateListEntry*>(link);
        if (entry->change != EntryChange::kDeleted && SslByteVector::Equals(entry->subject_name, subject))
            return entry;
    }
    return nullptr;
}

// Searches only what is in memory, so the caller has to load the personal list first.
CertificateListEntry* SecurityStore::FindPersonalByKeyId(const SslByteVector& key_identifier) {
    for (ListLink* link = personal_.First(); link; link = link->Next()) {
        auto* entry = static_cast<CertificateListEntry*>(link);
        if (entry->change != EntryChange::kDeleted && SslByteVector::Equals(entry->key_identifier, key_identifier))
            return entry;
    }
    return nullptr;
}

// The index counts within one family: with suites of SSL 3.0, SSL 2.0 and SSL 3.0 in the list,
// index 1 with ssl2 false gives the third.
bool SecurityStore::GetCipherChoice(bool ssl2, int index, UniString& name, bool& enabled) {
    enabled = false;
    if (!configuration_ || index < 0) return false;
    const CipherSuiteFamily family = ssl2 ? CipherSuiteFamily::kSsl2 : CipherSuiteFamily::kSsl3;
    for (ListLink* link = available_suites_.First(); link; link = link->Next()) {
        const auto* suite = static_cast<const CipherSuite*>(link);
        // The family is tested first so that a suite of the other family does not use up the
        // index.
        if (suite->family != family || index-- != 0) continue;
        if (name.Set(suite->description) < 0) return false;
        if (ssl2) {
            Ssl2CipherKind kind;
            kind.Set(suite->ssl2_kind[0], suite->ssl2_kind[1], suite->ssl2_kind[2]);
            enabled = configuration_->enabled_kinds.Contains(kind);
        } else {
            enabled = configuration_->enabled_suites.Contains(SslCipherSuiteCode(suite->code[0], suite->code[1]));
        }
        return true;
    }
    return false;
}

// Uses the numbering of GetCipherChoice. With three suites available and indices 0, 2 and 3, index
// 3 is skipped and the enabled list becomes 2, then 0; a count of 0 disables the family. The
// choice is applied in both modes, so false from a store that is not deferred does not mean
// failure.
bool SecurityStore::SetCipherChoices(bool ssl2, int count, const int* indices) {
    if (!configuration_) return false;
    const CipherSuiteFamily family = ssl2 ? CipherSuiteFamily::kSsl2 : CipherSuiteFamily::kSsl3;
    std::vector<const CipherSuite*> available;
    for (ListLink* link = available_suites_.First(); link; link = link->Next()) {
        const auto* suite = static_cast<const CipherSuite*>(link);
        if (suite->family == family) available.push_back(suite);
    }
    if (ssl2) configuration_->enabled_kinds.SetCount(0);
    else configuration_->enabled_suites.SetCount(0);
    for (int i = count; i-- > 0;) {
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= available.size()) continue;
        const CipherSuite* suite = available[static_cast<std::size_t>(indices[i])];
        if (ssl2) {
            Ssl2CipherKindList& kinds = configuration_->enabled_kinds;
            kinds.SetCount(kinds.Count() + 1);
            kinds.At(kinds.Count() - 1)->Set(suite->ssl2_kind[0], suite->ssl2_kind[1], suite->ssl2_kind[2]);
        } else {
            SslCipherSuiteList& suites = configuration_->enabled_suites;
            suites.SetCount(suites.Count() + 1);
            suites.At(suites.Count() - 1)->Set(suite->code[0], suite->code[1]);
        }
    }
    if (ssl2) configuration_->offered_kinds.CopyFrom(configuration_->enabled_kinds);
    else configuration_->offered_suites.CopyFrom(configuration_->enabled_suites);
    if (!deferred_) return false;
    (ssl2 ? ssl2_changed_ : ssl3_changed_) = true;
    return true;
}

bool EnsureSecurityStore() {
    if (GlobalStore) return true;
    auto* store = new (std::nothrow) SecurityStore();
    if (!store) return false;
    // Published before Load, so that a nested call during loading finds this store instead of
    // making a second one. The failure branch below undoes both steps.
    GlobalStore = store;
    SetAuthoritySource(&GlobalStoreAuthorities);
    if (store->Load(0) < 0 || store->HasFailed()) {
        GlobalStore = nullptr;
        SetAuthoritySource(nullptr);
        store->Release();
        return false;
    }
    return true;
}

SecurityStore* GlobalSecurityStore() { return GlobalStore; }

// The pointer is cleared before the release, so code reached from the destructor cannot pick up
// the dying store. An authority source set by someone else is left in place.
void ReleaseSecurityStore() {
    SecurityStore* store = GlobalStore;
    GlobalStore = nullptr;
    if (GetAuthoritySource() == &GlobalStoreAuthorities) SetAuthoritySource(nullptr);
    if (store) store->Release();
}

// Releasing the copy without committing drops its marked changes, though Load itself can already
// have written missing files.
SecurityStore* MakeWorkingSecurityStore() {
    auto* store = new (std::nothrow) SecurityStore();
    if (!store) return nullptr;
    if (store->Load(0) < 0 || store->HasFailed()) {
        store->Release();
        return nullptr;
    }
    store->SetDeferred(true);
    return store;
}

// Without a global store the copy itself becomes global and needs a second reference, because the
// caller still releases its own. Otherwise a failure before the swap leaves the global store as it
// was.
bool CommitSecurityStore(SecurityStore& copy) {
    if (!GlobalStore) {
        copy.SetDeferred(false);
        copy.AddReference();
        GlobalStore = &copy;
        SetAuthoritySource(&GlobalStoreAuthorities);
        copy.Save();
        return true;
    }
    auto* fresh = new (std::nothrow) SecurityStore();
    if (!fresh) return false;
    // A list is loaded when either store has it: the copy's for merging its marks, the global
    // one's so that the new global store has no less in memory than the old.
    const bool personal = copy.PersonalLoaded() || GlobalStore->PersonalLoaded();
    const bool authorities = copy.AuthoritiesLoaded() || GlobalStore->AuthoritiesLoaded();
    bool good = fresh->Load(0) >= 0 && !fresh->HasFailed();
    if (good && personal) good = fresh->Load(kLoadPersonal) >= 0 && fresh->PersonalLoaded();
    if (good && authorities) good = fresh->Load(kLoadAuthorities) >= 0 && fresh->AuthoritiesLoaded();
    // Differing SettingsLoaded values mean that the settings were read in one store and not in the
    // other, so the commit is refused.
    good = good && fresh->SettingsLoaded() == copy.SettingsLoaded() && fresh->MergeChanges(copy);
    if (!good) {
        fresh->Release();
        return false;
    }
    // An unchanged password stays unlocked across the commit where the
    // policies keep it at all.
    const auto keeps = [](const SecurityStore& store) {
        return store.PasswordPolicy() == 0 || store.PasswordPolicy() == 2;
    };
    // Comparing the blocks matters because another commit may have changed the password since;
    // cached key material would then not belong to the new block. A password changed in the copy
    // was already handled by MergeChanges.
    if (!copy.PasswordChanged() &&
        SslByteVector::Equals(fresh->PasswordBlock(), GlobalStore->PasswordBlock()) &&
        SslByteVector::Equals(fresh->PasswordCheck(), GlobalStore->PasswordCheck()) && keeps(*fresh) &&
        keeps(*GlobalStore))
        fresh->CarryCachedKeyMaterial(*GlobalStore);
    // Released only after its cached key material has been taken over, since this may destroy the
    // old store.
    GlobalStore->Release();
    GlobalStore = fresh;
    fresh->Save();
    return true;
}

// Too few fields give an empty name and still a success status, so callers have to expect an empty
// result.
int ComposeDisplayName(UniStringArray& fields, UniString& name) {
    name.Empty();
    if (fields.Count() < kNamePartOthers) return kStatusOk;
    const UniString& common = fields.Get(kNamePartCommonName);
    const UniString& unit = fields.Get(kNamePartUnit);
    const UniString& locality = fields.Get(kNamePartLocality);
    if (common.Length() > 0) return name.Set(common);
    // Unit "Web" and locality "Oslo" give "Web, Oslo". A unit without a locality is not used, and
    // the name falls through to the organisation.
    if (unit.Length() > 0 && locality.Length() > 0) {
        VELKA_RETURN_IF_FAILED(name.Set(unit));
        VELKA_RETURN_IF_FAILED(name.AppendLatin1(", "));
        return name.Append(locality);
    }
    if (locality.Length() > 0) return name.Set(locality);
    return name.Set(fields.Get(kNamePartOrganization));
}

}  // namespace velka
