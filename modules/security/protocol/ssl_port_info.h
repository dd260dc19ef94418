#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/heap_object.h"
#include "url/hosts/host_record.h"

namespace velka {

class CertificateListEntry;
class ClientCertificateCandidate;
class SslByteVector;
class SslSession;

// What secure connections to one port of a server share: the sessions
// filed for resumption (the newest resumable one is offered) and the marks
// of the server's behaviour. Kept in memory with the server's HostRecord.
class SslPortInfo : public ListLink, public HeapObject {
public:
    explicit SslPortInfo(std::uint16_t port) : port_(port) {}
    ~SslPortInfo() override;

    // The record of the host's port, made when missing; null when out of
    // memory.
    [[nodiscard]] static SslPortInfo* FindOrCreate(HostRecord* host, std::uint16_t port);

    // The first resumable session; unreferenced sessions that are not
    // resumable are deleted on the way.
    [[nodiscard]] SslSession* ResumableSession();
    // Files a new session: the previous resumable one is superseded.
    void FileSession(SslSession* session);
    // Every session stops being resumable; unreferenced ones go.
    void InvalidateSessions();

    // The client certificate the user chose for the port, kept (a copy of
    // its store entry) so that the user is not asked again while it is
    // used at least every kClientCertificateLifetime seconds. Null forgets
    // it.
    void SetClientCertificate(const CertificateListEntry* chosen);
    [[nodiscard]] bool HasClientCertificate() const { return cached_certificate_ && cached_time_ != 0; }
    // The kept certificate as a candidate with its chain from the store
    // (the caller owns it), null when the store no longer holds it; a use
    // starts its time again.
    [[nodiscard]] ClientCertificateCandidate* CopyClientCertificate();
    // Forgets the kept certificate when its time ran out before now.
    void ExpireClientCertificate(std::uint32_t now);

    [[nodiscard]] std::uint16_t Port() const { return port_; }

    // A ServerHello of SSL 3.0 / TLS form came from the port.
    bool seen = false;
    // The HTTP layer flagged the server (SetSslPortFlag) and its value.
    bool flagged = false;
    bool flag_value = false;
    // TLS 1.0 failed with the server: later hellos offer 3.0.
    bool version_fallback = false;
    // New sessions may not send an empty client certificate under TLS.
    bool compatibility = false;

private:
    std::uint16_t port_;
    ListHead sessions_;
    CertificateListEntry* cached_certificate_ = nullptr;
    std::uint32_t cached_time_ = 0;
};

// Seconds a kept client certificate lives after its last use.
inline constexpr std::uint32_t kClientCertificateLifetime = 300;

// The port's record learns that the HTTP layer flagged the server (an IIS
// above version 4 when the value is true).
void SetSslPortFlag(HostRecord* host, std::uint16_t port, bool value);

// Every host's port records and sessions go (the secure layer shuts down
// and its suites with it); the accepted certificates stay with the hosts.
void ForgetSslSessions();

// The periodic pass of the main timer: every host's kept client
// certificates whose time ran out go, then the security password's cache
// policy is applied.
void ExpireCachedClientCertificates();
// The security password changed: every host's kept client certificates go
// (their keys were opened under the old password) and no session is
// resumed any more.
void ClearCachedClientCertificates();

// The server certificates (DER) the user accepted for the host despite a
// warning; they stay accepted for every port while the HostRecord lives.
void AddAcceptedServerCertificate(HostRecord* host, const SslByteVector& der);
[[nodiscard]] bool IsAcceptedServerCertificate(HostRecord* host, const SslByteVector& der);

// A session reference of a connection state: taking one counts it; dropping
// the last one of a session that is not resumable deletes the session.
void TakeSessionReference(SslSession*& slot, SslSession* session);
void DropSessionReference(SslSession*& slot);

}  // namespace velka
