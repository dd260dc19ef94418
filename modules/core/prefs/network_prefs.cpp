/*
 * Ties keys of the settings file to the members of NetworkPrefs. PreferenceStore::ReadAll passes
 * the network switch table to ReadIntFields.
 */
#include "core/prefs/network_prefs.h"

namespace velka {

// Listed in the order of SecurityProtocol, so kProtocolTls10 (2) picks "Enable TLS v1.0"; a new
// protocol needs the same place in both.
const char* const kSecurityProtocolKeys[kSecurityProtocolCount] = {"Enable SSL v2", "Enable SSL v3",
                                                                   "Enable TLS v1.0", "Enable TLS v1.1"};

const IntFieldRow<NetworkPrefs> kNetworkSwitchTable[5] = {
    {"User Prefs", "Enable Referrer", 1, &NetworkPrefs::enable_referrer},
    {"User Prefs", "Enable Cookies", 3, &NetworkPrefs::enable_cookies},
    {"User Prefs", "Ask For Cookie Confirmation", 0, &NetworkPrefs::ask_cookie_confirmation},
    {"User Prefs", "Accept Cookies Session Only", 0, &NetworkPrefs::session_cookies_only},
    {"Performance", "Reduce Max Persistent HTTP Connections", 1, &NetworkPrefs::reduce_persistent_connections},
};

const IntFieldRow<NetworkPrefs> kProxySwitchTable[2] = {
    {"Proxy", "Use HTTP", 1, &NetworkPrefs::use_http_proxy},
    {"Proxy", "Use HTTPS", 0, &NetworkPrefs::use_https_proxy},
};

}  // namespace velka
