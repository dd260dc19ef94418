/*
 * Keeps in memory what secure connections to a host share, from the host down to its ports and
 * their sessions. HostData hangs one SslHostData on a HostRecord and also links it into a global
 * list, so that the passes over all hosts need no HostRecord. A session lives while it is
 * resumable or a connection state refers to it, and DeleteIfUnused removes it once neither holds.
 * Sessions are filed and found through SslPortInfo, while connection states count their use with
 * TakeSessionReference and DropSessionReference.
 */
#include "security/protocol/ssl_port_info.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "core/allocation.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_record_list.h"
#include "security/protocol/ssl_key_exchange.h"
#include "security/protocol/ssl_session.h"
#include "security/store/certificate_list_entry.h"
#include "security/store/security_store.h"

namespace velka {

namespace {

// The secure layer's record of a host: its ports and the certificates the
// user accepted.
class SslHostData : public HostAttachment, public ListLink {
public:
    ~SslHostData() override {
        // Deleting the ports lets go of their sessions too; leaving the global list keeps later
        // passes from walking into a dead record.
        ports.DeleteAll();
        Unlink();
    }

    ListHead ports;
    std::vector<std::vector<unsigned char>> accepted;
};

// Every host record the secure layer attached to.
ListHead& AttachedHosts() {
    static ListHead hosts;
    return hosts;
}

SslHostData* HostData(HostRecord* host, bool create) {
    if (!host) return nullptr;
    auto* data = static_cast<SslHostData*>(host->SecureAttachment());
    // Without create, a host that has no attachment yet stays without one, so a mere lookup leaves
    // no trace.
    if (data || !create) return data;
    data = NewOrNull<SslHostData>();
    if (!data) return nullptr;
    host->SetSecureAttachment(data);
    data->AppendTo(&AttachedHosts());
    return data;
}

// The session goes when nothing refers to it and it cannot be resumed.
void DeleteIfUnused(SslSession* session) {
    if (!session->resumable && session->references <= 0) delete session;
}

}  // namespace

SslPortInfo::~SslPortInfo() {
    // Connection states still referring to a session keep it; it leaves
    // the list and goes with its last reference.
    for (ListLink* link = sessions_.First(); link;) {
        ListLink* next = link->Next();
        auto* session = static_cast<SslSession*>(link);
        session->resumable = false;
        // A session that is still referenced outlives this list, so it must not stay linked to a
        // head that is being destroyed.
        session->Unlink();
        DeleteIfUnused(session);
        link = next;
    }
    delete cached_certificate_;
    Unlink();
}

SslPortInfo* SslPortInfo::FindOrCreate(HostRecord* host, std::uint16_t port) {
    SslHostData* data = HostData(host, true);
    if (!data) return nullptr;
    for (ListLink* link = data->ports.First(); link; link = link->Next()) {
        auto* info = static_cast<SslPortInfo*>(link);
        if (info->port_ == port) return info;
    }
    auto* info = NewOrNull<SslPortInfo>(port);
    if (info) info->AppendTo(&data->ports);
    return info;
}

SslSession* SslPortInfo::ResumableSession() {
    for (ListLink* link = sessions_.First(); link;) {
        ListLink* next = link->Next();
        auto* session = static_cast<SslSession*>(link);
        if (session->resumable) return session;
        // A session that is not resumable but still referenced is passed over and stays in the
        // list.
        if (session->references <= 0) delete session;
        link = next;
    }
    return nullptr;
}

void SslPortInfo::FileSession(SslSession* session) {
    // A session that already stands in a list is not filed twice.
    if (!session || session->Head()) return;
    if (SslSession* previous = ResumableSession()) {
        // The superseded session may stay listed while connections use it, but it is no longer
        // offered.
        previous->resumable = false;
        DeleteIfUnused(previous);
    }
    session->AppendTo(&sessions_);
}

void SslPortInfo::InvalidateSessions() {
    for (ListLink* link = sessions_.First(); link;) {
        ListLink* next = link->Next();
        auto* session = static_cast<SslSession*>(link);
        session->resumable = false;
        DeleteIfUnused(session);
        link = next;
    }
}

void SslPortInfo::SetClientCertificate(const CertificateListEntry* chosen) {
    delete cached_certificate_;
    cached_certificate_ = chosen ? CertificateListEntry::CopyOf(*chosen) : nullptr;
    // Time and copy stay in step: if there is no copy the time is 0 as well, and
    // HasClientCertificate answers false.
    cached_time_ = cached_certificate_ ? SecurityTime() : 0;
}

ClientCertificateCandidate* SslPortInfo::CopyClientCertificate() {
    if (!HasClientCertificate()) return nullptr;
    std::unique_ptr<ClientCertificateCandidate> candidate(NewOrNull<ClientCertificateCandidate>());
    const SslVector16List any_authority;
    if (!candidate || AssembleClientChain(*candidate, *cached_certificate_, any_authority, nullptr) < 0) return nullptr;
    // Only a candidate that was assembled restarts the time; on failure the old time runs on and
    // the candidate is freed.
    cached_time_ = SecurityTime();
    return candidate.release();
}

void SslPortInfo::ExpireClientCertificate(std::uint32_t now) {
    // With a lifetime of 300, a certificate last used at 1000 is still kept at 1300 and goes at
    // 1301.
    if (HasClientCertificate() && cached_time_ + kClientCertificateLifetime < now) SetClientCertificate(nullptr);
}

void ExpireCachedClientCertificates() {
    const std::uint32_t now = SecurityTime();
    for (ListLink* host = AttachedHosts().First(); host; host = host->Next()) {
        for (ListLink* port = static_cast<SslHostData*>(host)->ports.First(); port; port = port->Next())
            static_cast<SslPortInfo*>(port)->ExpireClientCertificate(now);
    }
    ExpireSecurityPassword();
}

void ClearCachedClientCertificates() {
    for (ListLink* host = AttachedHosts().First(); host; host = host->Next()) {
        for (ListLink* link = static_cast<SslHostData*>(host)->ports.First(); link; link = link->Next()) {
            auto* port = static_cast<SslPortInfo*>(link);
            port->SetClientCertificate(nullptr);
            port->InvalidateSessions();
        }
    }
}

// The host entries themselves survive, so a port asked for afterwards gets a new record with
// default marks.
void ForgetSslSessions() {
    for (ListLink* link = AttachedHosts().First(); link; link = link->Next())
        static_cast<SslHostData*>(link)->ports.DeleteAll();
}

void SetSslPortFlag(HostRecord* host, std::uint16_t port, bool value) {
    SslPortInfo* info = SslPortInfo::FindOrCreate(host, port);
    if (!info) return;
    info->flagged = true;
    info->compatibility = true;
    info->flag_value = value;
}

void AddAcceptedServerCertificate(HostRecord* host, const SslByteVector& der) {
    SslHostData* data = HostData(host, true);
    if (!data || IsAcceptedServerCertificate(host, der)) return;
    try {
        data->accepted.emplace_back(der.Data(), der.Data() + der.Length());
    } catch (const std::bad_alloc&) {
        // Not remembered: the user is asked again next time.
    }
}

bool IsAcceptedServerCertificate(HostRecord* host, const SslByteVector& der) {
    SslHostData* data = HostData(host, false);
    if (!data || der.Length() == 0) return false;
    for (const std::vector<unsigned char>& accepted : data->accepted) {
        // The lengths are compared first because std::equal reads as many bytes of der as the
        // accepted certificate has.
        if (accepted.size() == der.Length() && std::equal(accepted.begin(), accepted.end(), der.Data())) return true;
    }
    return false;
}

void TakeSessionReference(SslSession*& slot, SslSession* session) {
    // Taking the same session again must not count it twice.
    if (slot == session) return;
    DropSessionReference(slot);
    slot = session;
    if (session) ++session->references;
}

void DropSessionReference(SslSession*& slot) {
    SslSession* session = slot;
    // The slot is emptied before the session can be deleted, so it is not left pointing at a dead
    // one.
    slot = nullptr;
    if (!session) return;
    --session->references;
    DeleteIfUnused(session);
}

}  // namespace velka
