#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velka {

// What a cookie carries from the header that set it to the Cookie header
// that sends it: shared by pending and stored cookies.
struct CookieFields {
    std::string name;
    std::string value;
    // RFC 2965 Comment and CommentURL.
    std::string comment;
    std::string comment_url;
    // The Port attribute as written, and its ports sorted ascending (empty:
    // no port list).
    std::string port_text;
    std::vector<std::uint16_t> ports;
    // Seconds of the cookie clock; 0 for a cookie that lasts until shut-down.
    std::uint32_t expiry = 0;
    // When the cookie last went into a Cookie header; 0 never.
    std::uint32_t last_used = 0;
    // 0 for Netscape cookies, else the Version attribute.
    std::int32_t version = 0;

    bool IsExpired(std::uint32_t now) const { return expiry != 0 && expiry < now; }
};

}  // namespace velka
