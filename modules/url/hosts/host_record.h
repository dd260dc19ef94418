#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/text/byte_text.h"
#include "core/text/uni_text.h"
#include "url/hosts/host_record_pointer.h"
#include "url/records/url_allocated.h"

namespace velka {

class AuthElement;
class CookiePath;
class HeaderParameterList;
class SocketAddress;

// What a layer above keeps of a host for as long as the host's record
// lives (the secure layer: its ports' sessions and marks, the certificates
// the user accepted); deleted with the record.
class HostAttachment {
public:
    virtual ~HostAttachment() = default;
};

// The one record of a host name, shared by every URL of that host. It lives
// in the URL manager's host store, filed under its ASCII name, until the
// store is destroyed; a reference count of 0 does not delete it.
class HostRecord : public ListLink, public UrlAllocated {
public:
    // A new record of the 8-bit ASCII name (null: the empty name); -2 when
    // out of memory, nothing kept.
    [[nodiscard]] static int Create(const char* name, HostRecord*& out);
    ~HostRecord() override;

    // The ASCII name; an empty text for a record made without a name.
    virtual const char* GetName() const { return name_.Text(); }
    // The name as shown to the user, international labels decoded.
    virtual const char16_t* GetUniName() const { return display_name_.Text(); }
    // The RACE form of the display name; an empty text unless a label of
    // the name began with "xn--".
    const char* GetRaceName() const { return race_name_.Text() ? race_name_.Text() : ""; }
    const char* GetKey() const override { return name_.Text(); }

    int ReferenceCount() const { return reference_count_; }
    // The next record of the forwarding chain, null at its end.
    HostRecordPointer& Forward() { return forward_; }
    // The record at the end of the forwarding chain (this one without one).
    HostRecord* ChainEnd();

    // 1 when the name ends with the built-in host suffix.
    bool HasBuiltInSuffix() const { return built_in_suffix_; }
    // 1 for the hosts that announce the built-in user-agent identity.
    int UserAgentIdentity() const { return user_agent_identity_; }
    // 1 when the name begins with "wap.".
    bool IsWapHost() const { return wap_host_; }

    // The user names last entered for server and for proxy authentication
    // (empty when the user cancelled); the status of the copy.
    [[nodiscard]] int SetServerUserName(const UniText& name) { return server_user_name_.Set(name); }
    [[nodiscard]] int SetProxyUserName(const UniText& name) { return proxy_user_name_.Set(name); }
    const UniText& ServerUserName() const { return server_user_name_; }
    const UniText& ProxyUserName() const { return proxy_user_name_; }
    // 1 when the user allowed the user name (null counts as allowed) for
    // this host.
    bool IsUserNameConfirmed(const char* name) const;
    // Remembers an allowed user name once (null counts as empty); -2 when
    // out of memory.
    [[nodiscard]] int AddConfirmedUserName(const char* name);

    // Kept by the socket layer: sockets open to the host, whether it
    // resolved to this machine, whether a lookup of it runs.
    std::uint32_t& OpenSockets() { return open_sockets_; }
    std::int32_t& LoopbackFlag() { return loopback_; }
    bool& LookupInProgress() { return lookup_in_progress_; }

    // The addresses the host resolved to: the current one, with an expiry
    // time unless it was set from text, and the further ones in the order
    // of the lookup.
    // 1 when a current address is present, not 0.0.0.0 and not expired.
    bool HasValidAddress() const;
    // The current address; null when none was stored.
    const SocketAddress* CurrentAddress() const { return address_; }
    // Keeps the current address only and copies the address into it (null:
    // 0.0.0.0), valid for 600 seconds; 0 or -2.
    [[nodiscard]] int SetAddress(const SocketAddress* address);
    // Sets the current address from dotted text, without expiry; 0 or -2.
    [[nodiscard]] int SetAddressText(const char16_t* text);
    // Appends a further address, which the record takes over; null does
    // nothing.
    void AddAddress(SocketAddress* address);
    // 1 when further addresses were stored: the next becomes current (or
    // 0.0.0.0 when they are used up); 0 when none were.
    int UseNextAddress();

    // The cookie domain check's verdict for the host (0 none, 1 failed, 2
    // passed), valid until the time (seconds of the clock), and whether a
    // HEAD request answered.
    struct DomainCheck {
        std::uint32_t valid_until = 0;
        std::int32_t answered = 0;
        std::int32_t verdict = 0;
    };
    DomainCheck& DomainCheckState() { return domain_check_; }

    // Authentication: the credentials (and aliases of credentials) kept for
    // the host as a proxy and as an http or https server, for the life of
    // the record, and for each server URL type the tree of directories with
    // the realm that protects them.
    // The element of the kind and port (for a server element, of the URL
    // type too) with an equal realm. Without a realm, a server's realm is
    // the one the path tree gives for the path's directory or the nearest
    // directory above it; a proxy element of any realm answers. Null when
    // none fits. A kind without a scheme (kAuthNone, kAuthProxyBit) takes
    // any scheme of its role.
    AuthElement* FindAuthElement(const char* realm, std::uint16_t port, const char* path, int url_type, int type);
    // Files the element (the record takes it over), first deleting the
    // elements of its list with the same kind, port, URL type and realm
    // unless the new one is an alias of one of them (then the alias is
    // deleted and not filed). A server element with a realm is recorded on
    // the path tree for the directory of the path. 0, or -2 when the tree
    // node cannot be made (the element stays filed).
    [[nodiscard]] int AddAuthElement(AuthElement* element, const char* path);
    // The element with the id hears the server's Authentication-Info; 0
    // when no element has it.
    [[nodiscard]] int ForwardAuthenticationInfo(std::uint32_t id, const HeaderParameterList& header);

    // The secure layer's attachment, null until it makes one; the record
    // takes it over (the previous one is deleted).
    HostAttachment* SecureAttachment() const { return secure_attachment_; }
    void SetSecureAttachment(HostAttachment* attachment);

private:
    friend class HostRecordPointer;
    template <typename T, typename Init>
    friend int CreateInitialised(T*& out, Init init);

    HostRecord() = default;
    [[nodiscard]] int Init(const char* name);
    // The display name from the ASCII name: escapes decoded, each label read
    // as UTF-8; the widened ASCII name when a label cannot be decoded. An
    // international name also gets its RACE name.
    [[nodiscard]] int MakeDisplayName();
    [[nodiscard]] int MakeRaceName();
    // The list of an element's kind and URL type.
    ListHead& AuthListFor(int type, int url_type);
    // Deletes the credentials and the path trees (the destructor).
    void ReleaseAuthentication();

    std::int32_t reference_count_ = 0;
    ByteText name_;
    HostRecordPointer forward_;
    std::int32_t user_agent_identity_ = 0;
    bool built_in_suffix_ = false;
    bool wap_host_ = false;
    UniText display_name_;
    ByteText race_name_;
    UniText server_user_name_;
    UniText proxy_user_name_;
    ListHead confirmed_user_names_;
    std::uint32_t open_sockets_ = 0;
    std::int32_t loopback_ = 0;
    bool lookup_in_progress_ = false;
    SocketAddress* address_ = nullptr;
    // Seconds of the system time; 0 when the address does not expire.
    std::uint32_t address_expiry_ = 0;
    ListHead further_addresses_;
    bool keeps_further_addresses_ = false;
    DomainCheck domain_check_;
    ListHead auth_proxy_elements_;
    ListHead auth_http_elements_;
    ListHead auth_https_elements_;
    // The path trees of http (0) and https (1), made on first use.
    CookiePath* auth_paths_[2] = {nullptr, nullptr};
    HostAttachment* secure_attachment_ = nullptr;
};

}  // namespace velka
