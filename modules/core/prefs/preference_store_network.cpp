// The network preferences apart from the proxies: the user-agent identity,
// connection limits, network buffer, HTTP error strategy, Accept headers,
// secure protocols, password lifetime and the servers that mishandle
// "100 Continue".

#include <cstring>
#include <memory>

#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/settings/settings_section.h"
#include "core/status.h"

namespace velka {

namespace {

// Reads the network preferences into network_prefs_ and brings them into range, and keeps a list
// of servers that mishandle "100 Continue". Most values are read once and then used from memory;
// the security protocols and the server list can also be changed, which writes the settings before
// the copy in memory. ReadAcceptHeaders may draw on the fallback encoding in history_prefs_, so
// that must be read earlier.
constexpr char kSecurityPrefs[] = "Security Prefs";
constexpr char16_t kContinue100Section[] = u"Non-Compliant Server 100 Continue";
constexpr int kMaxConnections = 6;
constexpr int kMaxNetworkBufferSize = 9999;
constexpr int kDefaultPasswordLifetime = 5;
// The identity of a configured value outside 1 to 3, and of none.
constexpr int kDefaultUserAgentIdentity = 3;

// Only the low byte counts, and it is then held to 1 to 6: the default of 20 gives 6, and 256 has
// a low byte of 0 and gives 1.
std::int16_t ConnectionLimit(int value) {
    int limit = value & 0xFF;
    return static_cast<std::int16_t>(limit < 1 ? 1 : limit > kMaxConnections ? kMaxConnections : limit);
}

// The charsets that follow the fallback one in a built Accept-Charset.
struct AcceptedCharset {
    const char* name;
    const char* quality;
};

constexpr AcceptedCharset kAcceptedCharsets[] = {
    {"utf-8", ""}, {"utf-16", ""}, {"iso-8859-1", ";q=0.6"}, {"*", ";q=0.1"}};

}  // namespace

void PreferenceStore::ReadUserAgent() {
    int configured = settings_->ReadIntA("User Agent", "Spoof UserAgent ID", -1);
    NetworkPrefs& prefs = network_prefs_;
    prefs.user_agent_identity = kDefaultUserAgentIdentity;
    prefs.user_agent_version_code = 1;
    // A negative value, which is also the default, means no identity is configured, and the
    // version code setting is then ignored. With 0 or 4 the identity stays at its default but the
    // version code is still read.
    if (configured >= 0) {
        if (configured >= 1 && configured <= 3) prefs.user_agent_identity = configured;
        prefs.user_agent_version_code = settings_->ReadIntA("User Agent", "Spoof Version Code", 1);
    }
    if (auto configure = GetPreferenceHooks().configure_user_agent)
        ThrowIfFailed(configure(prefs.user_agent_identity, prefs.user_agent_version_code));
}

void PreferenceStore::ReadConnectionLimits() {
    NetworkPrefs& prefs = network_prefs_;
    prefs.max_connections_server = ConnectionLimit(settings_->ReadIntA("Performance", "Max Connections Server", 8));
    prefs.max_connections_total = ConnectionLimit(settings_->ReadIntA("Performance", "Max Connections Total", 20));
    int strategy = settings_->ReadIntA("Performance", "HTTP Error Strategy", 2);
    // An unknown strategy goes back to the default of 2 and not to the nearest valid one, so -1
    // also gives 2.
    prefs.http_error_strategy = strategy >= 0 && strategy <= 2 ? strategy : 2;
    // The cast to 16 bits comes before the limit: 70000 wraps to 4464 and is kept, while -1
    // becomes 65535 and is cut to 9999.
    int buffer = static_cast<std::uint16_t>(settings_->ReadIntA("Performance", "Network Buffer Size", 6));
    prefs.network_buffer_size = static_cast<std::uint16_t>(buffer > kMaxNetworkBufferSize ? kMaxNetworkBufferSize : buffer);
}

void PreferenceStore::ReadAcceptHeaders() {
    ReadAcceptHeader("HTTP Accept", network_prefs_.http_accept);
    ReadAcceptHeader("HTTP Accept Language", network_prefs_.http_accept_language);
    ReadAcceptHeader("HTTP Accept Charset", network_prefs_.http_accept_charset);
    // A configured header is used as it stands; one is built only when the setting is empty or
    // blank.
    if (network_prefs_.http_accept_charset.IsEmpty()) BuildAcceptCharset();
}

void PreferenceStore::ReadAcceptHeader(const char* key, ByteString& out) {
    UniString value;
    ThrowIfFailed(settings_->ReadStringA("Adv User Prefs", key, value, u""));
    value.Strip(true, true);
    // Cleared before the test so that a header removed from the settings does not survive a second
    // read.
    out.Empty();
    if (!value.IsEmpty()) out.SetNarrowedOrThrow(value.Text());
}

// Puts the fallback charset first, without a quality. For "iso-8859-1" the header is "iso-8859-1,
// utf-8, utf-16, *;q=0.1".
void PreferenceStore::BuildAcceptCharset() {
    const char* fallback = history_prefs_.fallback_encoding.IsEmpty() ? "windows-1252"
                                                                       : history_prefs_.fallback_encoding.Text();
    ByteString& header = network_prefs_.http_accept_charset;
    header.SetTextOrThrow(fallback);
    for (const AcceptedCharset& charset : kAcceptedCharsets) {
        // Skips the charset that already leads the header, so it is not listed twice.
        if (std::strcmp(charset.name, fallback) == 0) continue;
        header.AppendTextOrThrow(", ").AppendTextOrThrow(charset.name).AppendTextOrThrow(charset.quality);
    }
}

void PreferenceStore::ReadSecurityProtocols() {
    for (int kind = 0; kind < kSecurityProtocolCount; ++kind)
        network_prefs_.security_protocols[kind] = settings_->ReadIntA(kSecurityPrefs, kSecurityProtocolKeys[kind], 1);
    int lifetime = settings_->ReadIntA(kSecurityPrefs, "Password Lifetime", kDefaultPasswordLifetime);
    // A negative lifetime takes the default of 5; zero is kept.
    network_prefs_.password_lifetime = lifetime < 0 ? kDefaultPasswordLifetime : lifetime;
}

// The kind is checked first because it indexes both the key table and the stored values. Memory
// changes only after a successful write, so a failure leaves the former value in use.
int PreferenceStore::WriteSecurityProtocolPref(int kind, int value) {
    if (kind < 0 || kind >= kSecurityProtocolCount) return kStatusOutOfRange;
    if (!settings_) return kStatusWrongState;
    int status = settings_->WriteIntA(kSecurityPrefs, kSecurityProtocolKeys[kind], value);
    if (status >= 0) network_prefs_.security_protocols[kind] = value;
    return status;
}

void PreferenceStore::Read100ContinueSection() {
    SettingsSection* section = nullptr;
    if (settings_->HasSection(kContinue100Section)) {
        UniString name;
        name.SetTextOrThrow(kContinue100Section);
        section = settings_->ReadSection(name);
    } else {
        // An empty section stands in when the settings have none, so later lookups and additions
        // can work in memory.
        ThrowIfFailed(SettingsSection::Create(section, u"100 continue cache"));
    }
    // The store takes ownership of the new section and frees the former one.
    continue_100_servers_.reset(section);
}

bool PreferenceStore::IsNonCompliant100ContinueServer(const char16_t* host) const {
    if (!host || !*host) return false;
    // Once the section is loaded, it alone decides; the settings are consulted only when there is
    // none.
    if (continue_100_servers_) return continue_100_servers_->FindEntry(host);
    return settings_ && settings_->HasKey(kContinue100Section, host);
}

int PreferenceStore::SetNonCompliant100ContinueServer(const char16_t* host, bool listed) {
    if (!host || !*host) return kStatusMissingArgument;
    if (!settings_) return kStatusWrongState;
    // Removal succeeds even if the host was not listed, as neither deletion's result is looked at.
    if (!listed) {
        (void)settings_->DeleteKey(kContinue100Section, host);
        if (continue_100_servers_) continue_100_servers_->DeleteEntry(host);
        return kStatusOk;
    }
    // The presence of the key is the whole record, hence the empty value. The section in memory is
    // updated only after the settings accepted the entry, and its status is then the one returned.
    int status = settings_->WriteString(kContinue100Section, host, u"");
    if (status >= 0 && continue_100_servers_) return continue_100_servers_->SetEntry(host, u"");
    return status;
}

}  // namespace velka
