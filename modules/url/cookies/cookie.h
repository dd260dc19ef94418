#pragma once

#include <cstdint>
#include <string>

#include "core/containers/list_link.h"
#include "url/cookies/cookie_fields.h"
#include "url/records/url_allocated.h"

namespace velka {

class CookieWaitItem;

// One stored cookie in the list of its path node. Every cookie counts itself
// in the store's cookie count while it lives.
class Cookie : public ListLink, public UrlAllocated {
public:
    // Bits of the flags.
    static constexpr std::uint8_t kSecure = 1u << 0;
    static constexpr std::uint8_t kPortGiven = 1u << 1;
    static constexpr std::uint8_t kDiscard = 1u << 2;
    static constexpr std::uint8_t kHostOnly = 1u << 3;
    static constexpr std::uint8_t kProtected = 1u << 4;  // never evicted
    static constexpr std::uint8_t kDirectoryPath = 1u << 6;
    static constexpr std::uint8_t kCrossSite = 1u << 7;
    // Bits of the marks: the two password-use marks.
    static constexpr std::uint8_t kMark1 = 1u << 0;
    static constexpr std::uint8_t kMark2 = 1u << 1;

    explicit Cookie(std::uint32_t& count) : count_(count) { ++count_; }
    ~Cookie() override;

    // A new cookie that takes the texts and the port list of the pending
    // cookie. Throws -2 (or std::bad_alloc) when out of
    // memory.
    static Cookie* CreateFromPending(CookieWaitItem& pending, std::uint32_t& count);

    CookieFields& Fields() { return fields_; }
    const CookieFields& Fields() const { return fields_; }
    // The domain and the path (without the leading "/", "/" for the root)
    // as accepted from the Domain and Path attributes; empty when the cookie
    // had none.
    std::string& ReceivedDomain() { return received_domain_; }
    const std::string& ReceivedDomain() const { return received_domain_; }
    std::string& ReceivedPath() { return received_path_; }
    const std::string& ReceivedPath() const { return received_path_; }

    bool Has(std::uint8_t bits) const { return (flags_ & bits) != 0; }
    void Set(std::uint8_t bits, bool on) { flags_ = on ? flags_ | bits : flags_ & ~bits; }
    std::uint8_t Flags() const { return flags_; }
    std::uint8_t Marks() const { return marks_; }
    void SetMarks(std::uint8_t marks) { marks_ = marks; }

    // True when the cookie may go to the port: it has no port list, or the
    // list holds the port.
    bool MatchesPort(int port) const;

private:
    std::uint32_t& count_;
    CookieFields fields_;
    std::string received_domain_;
    std::string received_path_;
    std::uint8_t flags_ = 0;
    std::uint8_t marks_ = 0;
};

}  // namespace velka
