#pragma once

#include <cstdint>
#include <string>

#include "core/containers/list_link.h"
#include "core/messages/message_target.h"
#include "platform/network/host_resolver.h"
#include "url/cookies/cookie_fields.h"
#include "url/hosts/host_record_pointer.h"
#include "url/records/url_allocated.h"
#include "url/records/url_handle.h"

namespace velka {

class SocketAddress;

// A cookie read from a response or a document that is not yet in the store:
// it waits in its response's list, then in the store's waiting list until it
// is applied to the store or rejected, some only after the check of their
// domain. The check resolves the domain's name: a domain that names no host,
// or one on this machine, fails; the verdict is kept in the domain's host
// record for a day.
class CookieWaitItem : public ListLink, public MessageTarget, public ResolverListener, public UrlAllocated {
public:
    // Bits of flags A.
    static constexpr std::uint8_t kSecure = 1u << 0;
    static constexpr std::uint8_t kDomainAccepted = 1u << 1;
    static constexpr std::uint8_t kPathAccepted = 1u << 2;
    static constexpr std::uint8_t kExpired = 1u << 3;  // deletes the stored cookie
    static constexpr std::uint8_t kDiscard = 1u << 4;
    static constexpr std::uint8_t kHostOnly = 1u << 5;
    // Bits of flags B.
    static constexpr std::uint8_t kCrossSite = 1u << 0;
    static constexpr std::uint8_t kDirectoryPath = 1u << 1;
    static constexpr std::uint8_t kPasswordMark1 = 1u << 3;
    static constexpr std::uint8_t kPasswordMark2 = 1u << 4;
    static constexpr std::uint8_t kCheckNeeded = 1u << 5;
    static constexpr std::uint8_t kCheckRunning = 1u << 6;  // its own check or one it joined
    static constexpr std::uint8_t kRejected = 1u << 7;

    // How long a domain check may take, and how long its verdict holds.
    static constexpr int kCheckTimeoutMs = 5000;
    static constexpr std::uint32_t kVerdictSeconds = 86400;

    CookieWaitItem(const UrlHandle& url, std::int32_t version);
    // Stops a running check.
    ~CookieWaitItem() override;

    const UrlHandle& Url() const { return url_; }
    CookieFields& Fields() { return fields_; }
    const CookieFields& Fields() const { return fields_; }
    // The domain the cookie is filed under and its path without the leading
    // "/" (empty for the root).
    std::string& Domain() { return domain_; }
    const std::string& Domain() const { return domain_; }
    std::string& Path() { return path_; }
    const std::string& Path() const { return path_; }

    bool HasA(std::uint8_t bits) const { return (flags_a_ & bits) != 0; }
    bool HasB(std::uint8_t bits) const { return (flags_b_ & bits) != 0; }
    void SetA(std::uint8_t bits, bool on) { flags_a_ = on ? flags_a_ | bits : flags_a_ & ~bits; }
    void SetB(std::uint8_t bits, bool on) { flags_b_ = on ? flags_b_ | bits : flags_b_ & ~bits; }
    std::uint8_t FlagsA() const { return flags_a_; }
    std::uint8_t FlagsB() const { return flags_b_; }

    // The host record of the cookie's domain while its check is prepared
    // or runs.
    HostRecordPointer& DomainHost() { return domain_host_; }

    // Starts the check of the cookie's domain: 1 when it runs, 0 when none
    // could start (the cookie is then rejected).
    int StartDomainCheck();
    // True while this cookie's own check runs.
    bool IsChecking() const { return resolver_ != nullptr; }

    // The time-out of the running check.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    void OnResolved(HostResolver* resolver) override;
    void OnResolveFailed(HostResolver* resolver, int code) override;

private:
    std::uintptr_t Id() const { return reinterpret_cast<std::uintptr_t>(this); }
    // Records the verdict in the domain's host record and ends the check; a
    // failed check rejects the cookie.
    void FinishCheck(bool passed);
    // Cancels the lookup and its time-out.
    void StopCheck();

    UrlHandle url_;
    CookieFields fields_;
    std::string domain_;
    std::string path_;
    std::uint8_t flags_a_ = 0;
    std::uint8_t flags_b_ = 0;
    HostRecordPointer domain_host_;
    HostResolver* resolver_ = nullptr;
    SocketAddress* address_ = nullptr;
};

}  // namespace velka
