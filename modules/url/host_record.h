#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "core/text/byte_text.h"
#include "core/text/uni_text.h"
#include "url/host_record_pointer.h"
#include "url/url_allocated.h"

namespace velka {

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
    const char* GetKey() const override { return name_.Text(); }

    int ReferenceCount() const { return reference_count_; }
    // The next record of the forwarding chain, null at its end.
    HostRecordPointer& Forward() { return forward_; }
    // The record at the end of the forwarding chain (this one without one).
    HostRecord* ChainEnd();

    // 1 when the name ends with the built-in host suffix.
    int HasBuiltInSuffix() const { return built_in_suffix_; }
    // 1 for the hosts that announce the built-in user-agent identity.
    int UserAgentIdentity() const { return user_agent_identity_; }
    // 1 when the name begins with "wap.".
    int IsWapHost() const { return wap_host_; }

private:
    friend class HostRecordPointer;
    template <typename T, typename Init>
    friend int CreateInitialised(T*& out, Init init);

    HostRecord() = default;
    [[nodiscard]] int Init(const char* name);
    // The display name from the ASCII name: escapes decoded, each label read
    // as UTF-8; the widened ASCII name when a label cannot be decoded.
    [[nodiscard]] int MakeDisplayName();

    std::int32_t reference_count_ = 0;
    ByteText name_;
    HostRecordPointer forward_;
    std::int32_t user_agent_identity_ = 0;
    std::int32_t built_in_suffix_ = 0;
    std::int32_t wap_host_ = 0;
    UniText display_name_;
};

}  // namespace velka
