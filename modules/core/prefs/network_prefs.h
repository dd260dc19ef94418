#pragma once

#include <cstdint>

#include "core/prefs/int_field_row.h"
#include "core/text/byte_string.h"
#include "core/text/uni_string.h"

namespace velka {

// The secure protocols a switch of section "Security Prefs" turns on or off.
enum SecurityProtocol : int { kProtocolSsl2, kProtocolSsl3, kProtocolTls10, kProtocolTls11, kSecurityProtocolCount };

extern const char* const kSecurityProtocolKeys[kSecurityProtocolCount];

// The preferences of the network layer. Proxy texts are host and port
// without a scheme; the no-proxy list joins its entries with ",".
struct NetworkPrefs {
    UniString http_proxy;
    UniString https_proxy;
    UniString no_proxy_list;
    int use_http_proxy = 0;
    int use_https_proxy = 0;
    std::int16_t max_connections_server = 8;  // 1 to 6 once read
    std::int16_t max_connections_total = 20;  // 1 to 6 once read
    int reduce_persistent_connections = 1;
    std::uint16_t network_buffer_size = 4;  // kilobytes, at most 9999
    int http_error_strategy = 0;            // 0, 1 or 2
    // Null when absent.
    ByteString http_accept;
    ByteString http_accept_language;
    ByteString http_accept_charset;
    int enable_cookies = 0;
    int enable_referrer = 0;
    int ask_cookie_confirmation = 0;
    int session_cookies_only = 0;
    int user_agent_identity = 3;
    int user_agent_version_code = 1;
    int security_protocols[kSecurityProtocolCount] = {};
    int password_lifetime = 0;  // minutes
};

// The switches read as they stand.
extern const IntFieldRow<NetworkPrefs> kNetworkSwitchTable[5];
extern const IntFieldRow<NetworkPrefs> kProxySwitchTable[2];

}  // namespace velka
