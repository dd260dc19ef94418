// The history, visited-link and encoding preferences.

#include <cstdint>

#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"

namespace velka {

namespace {

// Reads the history limits, history file locations, link lifetime and encodings from the settings
// into history_prefs_, bringing numbers into range on the way. The getters then work from those
// stored values and do not touch the settings. The fallback encoding is also the base of the
// Accept-Charset header built with the network preferences, so it has to be read before that
// header.
constexpr char16_t kDefaultFallbackEncoding[] = u"iso-8859-1";
constexpr int kMaxLinkExpiry = 99;

// A value kept as a signed 16-bit number within -limit to limit.
std::int16_t HistoryLimit(int value, int limit) {
    // The value is cut to 16 bits before the limit applies: 40 with a limit of 20 gives 20, while
    // 40000 wraps to -25536 and gives -20.
    int kept = static_cast<std::int16_t>(value);
    return static_cast<std::int16_t>(kept > limit ? limit : kept < -limit ? -limit : kept);
}

std::int16_t LinkExpiry(int value) {
    int kept = static_cast<std::int16_t>(value);
    return static_cast<std::int16_t>(kept < 0 ? 0 : kept > kMaxLinkExpiry ? kMaxLinkExpiry : kept);
}

}  // namespace

void PreferenceStore::ReadHistoryLimits() {
    history_prefs_.max_direct_lines = HistoryLimit(settings_->ReadIntA("User Prefs", "Max Direct History Lines", 40), 20);
    history_prefs_.max_window_lines = HistoryLimit(settings_->ReadIntA("User Prefs", "Max Window History Lines", 30), 20);
    history_prefs_.max_global_lines =
        HistoryLimit(settings_->ReadIntA("User Prefs", "Max Global History Lines", 50), 500);
}

void PreferenceStore::ReadHistoryFiles() {
    UniString name;
    ThrowIfFailed(settings_->ReadStringA("User Prefs", "Windows Storage File", name, u"velka.win"));
    // A key that is present but empty does not bring in the default above, so the empty name is
    // replaced here.
    if (name.IsEmpty()) name.SetTextOrThrow(u"velka.win");
    // A bare name is placed in the sessions folder; one with a backslash is taken as a path.
    if (name.FindChar(u'\\') < 0) history_prefs_.windows_file.SetNameInFolderId(kFolderSessions, name.Text());
    else history_prefs_.windows_file.SetPath(name.Text());
    struct {
        const char16_t* key;
        const char16_t* default_name;
        DiskFile& file;
    } rows[] = {{u"Direct History File", u"velka.dir", history_prefs_.direct_history_file},
                {u"Global History File", u"global.dat", history_prefs_.global_history_file}};
    for (auto& row : rows) {
        // Each row needs a fresh default, since the two files differ in name but share the data
        // folder.
        DiskFile default_file;
        default_file.SetNameInFolderId(kFolderData, row.default_name);
        row.file.ReadPathFromPrefs(*settings_, u"User Prefs", row.key, &default_file);
    }
}

void PreferenceStore::ReadLinkExpiry() {
    history_prefs_.link_expiry_days = LinkExpiry(settings_->ReadIntA("Link", "Expiry", 10));
    history_prefs_.link_expiry_hours = LinkExpiry(settings_->ReadIntA("Link", "Expiry (Hours)", 10));
}

int PreferenceStore::GetMaxWindowHistoryLines() const {
    // Stored limits may be negative, down to -20; callers see those as 0.
    return history_prefs_.max_window_lines < 0 ? 0 : history_prefs_.max_window_lines;
}

int PreferenceStore::GetLinkExpirySeconds() const {
    // Days and hours add up: the defaults of 10 and 10 give 36000 + 864000 = 900000 seconds. Both
    // are held to 0 to 99, so the sum fits an int.
    return history_prefs_.link_expiry_hours * 3600 + history_prefs_.link_expiry_days * 86400;
}

void PreferenceStore::ReadForcedEncoding() {
    UniString value;
    ThrowIfFailed(settings_->ReadStringA("User Prefs", "Force Encoding", value, u""));
    // Emptied first so that a removed preference also clears the encoding from an earlier read.
    history_prefs_.forced_encoding.Empty();
    if (!value.IsEmpty()) history_prefs_.forced_encoding.SetNarrowedOrThrow(value.Text());
}

void PreferenceStore::ReadFallbackEncoding() {
    const char16_t* value = nullptr;
    settings_->ReadStringPtr(value, u"User Prefs", u"Fallback HTML encoding", kDefaultFallbackEncoding);
    if (!value) ThrowStatus(kStatusOutOfMemory);
    ByteString name;
    name.SetNarrowedOrThrow(value);
    auto canonical_charset_name = GetPreferenceHooks().canonical_charset_name;
    const char* canonical = canonical_charset_name && name.Text() ? canonical_charset_name(name.Text()) : nullptr;
    // The comparison is of pointers, not text: a hook that hands back its own argument has not
    // recognised the name, and the default encoding is used.
    bool known = canonical && canonical != name.Text();
    history_prefs_.fallback_encoding.SetTextOrThrow(known ? canonical : "iso-8859-1");
}

}  // namespace velka
