// The cache preferences: the disk-cache folder and size, the modification
// checks, the expiry of cached content and the memory-cache sizes.

#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"

namespace velka {

namespace {

constexpr char16_t kDiskCache[] = u"Disk Cache";
constexpr int kMaxDiskCacheSize = 999999;
// The URL manager's answer for a folder text it could not store.
constexpr int kCacheFolderOutOfMemory = 4;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;

}  // namespace

// Example: "C:\Data" and "C:\Data\" both give "C:\Data\cache4", while an empty data folder gives
// just "cache4". The text is stored in cache_prefs_ even when no URL manager exists to receive it.
// Of the manager's answers, only the out-of-memory one is thrown; the others go back to the
// caller.
int PreferenceStore::SetupCacheFolder() {
    UniString& folder = cache_prefs_.folder;
    folder.SetOrThrow(data_folder_);
    int length = folder.Length();
    if (length > 0 && folder.CharAt(length - 1) != u'\\') folder.AppendTextOrThrow(u"\\");
    folder.AppendTextOrThrow(u"cache4");
    auto set_cache_folder = GetPreferenceHooks().set_cache_folder;
    if (!set_cache_folder) return kStatusOk;
    int answer = set_cache_folder(folder.Text(), 1);
    if (answer == kCacheFolderOutOfMemory) ThrowStatus(kStatusOutOfMemory);
    return answer;
}

void PreferenceStore::ReadDiskCacheSize() {
    int size = settings_->ReadInt(kDiskCache, u"Size", 1000);
    int high = settings_->ReadInt(kDiskCache, u"Size H", 0);
    // Example: "Size" 100 with "Size H" 1 gives 100 | 65536 = 65636. The work is done on unsigned
    // values so that the shift cannot run into the sign bit.
    if (high != 0) {
        // An older file kept the size in two halves: join them under "Size".
        size = static_cast<int>(static_cast<unsigned>(size) | static_cast<unsigned>(high) << 16);
        // "Size H" is removed only once the joined value has been accepted; deleting it after a
        // failed write would lose the upper half.
        if (settings_->WriteInt(kDiskCache, u"Size", size) >= 0) (void)settings_->DeleteKey(kDiskCache, u"Size H");
    }
    // The cap applies to the value in memory only; the file keeps the number it holds.
    cache_prefs_.disk_cache_size = size > kMaxDiskCacheSize ? kMaxDiskCacheSize : size;
}

void PreferenceStore::ReadCacheRules() {
    // Each kind of content has its own keys, formed from its name and a suffix. The lambda refills
    // the same key text on every call, so the text is valid only until the next read.
    for (int kind = 0; kind < kCachedContentCount; ++kind) {
        UniString key;
        auto read = [&](const char* suffix, int default_value) {
            key.SetLatin1OrThrow(kCachedContentNames[kind]).AppendLatin1OrThrow(suffix);
            return settings_->ReadInt(kDiskCache, key.Text(), default_value);
        };
        cache_prefs_.modification[kind] = read(" Modification", 2);
        std::int16_t days = static_cast<std::int16_t>(read(" Exp Days", 0));
        std::int16_t hours = static_cast<std::int16_t>(read(" Exp Hours", 5));
        std::int16_t minutes = static_cast<std::int16_t>(read(" Exp Minutes", 0));
        cache_prefs_.expiry_days[kind] = days;
        cache_prefs_.expiry_hours[kind] = hours;
        cache_prefs_.expiry_minutes[kind] = minutes;
        // Example: 1 day, 2 hours and 30 minutes give 86400 + 7200 + 1800 = 95400 seconds. With
        // none of the three keys present, the defaults give 5 hours, or 18000 seconds.
        cache_prefs_.expiry_seconds[kind] = minutes * kSecondsPerMinute + days * kSecondsPerDay + hours * kSecondsPerHour;
    }
    ReadIntFields(*settings_, kMemoryCacheTable, cache_prefs_);
}

}  // namespace velka
