#include "network/http/proxy_host_record.h"

#include <cstdlib>
#include <string>

#include "url/records/url_manager.h"

namespace velka {

HostRecord* ProxyHostRecord(const char16_t* proxy, std::uint16_t& port) {
    std::string text;
    for (const char16_t* c = proxy; c && *c; ++c) text += static_cast<char>(*c < 0x80 ? *c : '?');
    if (std::size_t scheme = text.find("://"); scheme != std::string::npos) text.erase(0, scheme + 3);
    // The path goes before the search for the last colon, so a colon in it cannot be taken for the
    // port's.
    text.erase(text.find_first_of("/ \t") == std::string::npos ? text.size() : text.find_first_of("/ \t"));
    port = 80;
    if (std::size_t colon = text.rfind(':'); colon != std::string::npos) {
        unsigned long value = std::strtoul(text.c_str() + colon + 1, nullptr, 10);
        // A port of 0, 70000 or no digits leaves 80.
        if (value > 0 && value < 65536) port = static_cast<std::uint16_t>(value);
        text.erase(colon);
    }
    if (text.empty() || !GlobalUrlManager) return nullptr;
    return GlobalUrlManager->FindOrCreateHostRecord(text.c_str(), true);
}

}  // namespace velka
