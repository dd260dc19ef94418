/*
 * Loads include and exclude wildcard lists from a settings file and judges URLs by them. ReadFile
 * starts from an inactive, empty filter and puts it in force once the file is known to exist;
 * Check looks at that state before it looks at the lists. Reading again replaces the lists, so a
 * filter reflects the last file read.
 */
#include "url/names/url_filter.h"

#include <memory>
#include <new>

#include "core/files/disk_file.h"
#include "core/prefs/preference_store.h"
#include "core/settings/settings_entry.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_section.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "core/text/wildcard_match.h"

namespace velka {

namespace {

// The keys of the file's section as patterns.
void AddSectionKeys(SettingsFile& file, const char16_t* name, std::vector<std::u16string>& patterns) {
    // The patterns are the keys of the entries; their values are not looked at. A missing section
    // adds nothing, and an entry without a key adds an empty pattern.
    UniString section_name;
    section_name.SetTextOrThrow(name);
    std::unique_ptr<SettingsSection> section(file.ReadSection(section_name));
    if (!section) return;
    for (SettingsEntry* entry = section->FirstEntry(); entry; entry = entry->Next()) {
        const char16_t* key = entry->GetKey();
        patterns.emplace_back(key ? key : u"");
    }
}

}  // namespace

int UrlFilter::Create(UrlFilter*& out) {
    return CreateInitialised(out, [](UrlFilter& filter) {
        int status = filter.ReadFile();
        // Only lack of memory stops the creation; other failures still yield a filter.
        return status == kStatusOutOfMemory ? status : kStatusOk;
    });
}

int UrlFilter::ReadFile() {
    UniString path;
    if (!GlobalPreferenceStore) return kStatusOk;
    VELKA_RETURN_IF_FAILED(GlobalPreferenceStore->GetStringPref(kPrefUrlFilterFile, path));
    return ReadFile(path.Text());
}

int UrlFilter::ReadFile(const char16_t* path) {
    // Cleared before the path is examined, so an empty path or a missing file leaves no patterns
    // from an earlier read.
    in_force_ = false;
    include_.clear();
    exclude_.clear();
    if (!path || !*path) return kStatusOk;
    try {
        DiskFile file;
        file.SetPath(path);
        if (!file.Exists()) return kStatusCannotRead;
        SettingsFile settings(0);
        settings.Init();
        settings.SetFile(&file);
        // A file that exists is in force even when it cannot be read: then
        // its lists are empty and every URL is refused.
        (void)settings.LoadIfNeeded();
        // A failure after this point leaves the filter in force with the lists as far as they were
        // read.
        in_force_ = true;
        AddSectionKeys(settings, u"include", include_);
        AddSectionKeys(settings, u"exclude", exclude_);
        prioritize_exclude_ = settings.ReadIntA("prefs", "prioritize excludelist", 1);
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

bool UrlFilter::AnyMatches(const std::vector<std::u16string>& patterns, const char16_t* url) {
    for (const std::u16string& pattern : patterns) {
        if (MatchWildcard(url, pattern.c_str(), true)) return true;
    }
    return false;
}

int UrlFilter::Check(const char16_t* url, int& allowed) const {
    // Tested before the URL, so without a filter file even a null URL is allowed.
    if (!in_force_) {
        allowed = 1;
        return kStatusOk;
    }
    if (!url) return kStatusMissingArgument;
    // The list searched second wins when both match.
    const std::vector<std::u16string>& first = prioritize_exclude_ ? include_ : exclude_;
    const std::vector<std::u16string>& second = prioritize_exclude_ ? exclude_ : include_;
    // With prioritize_exclude_ at 1, a URL in both lists is set to 1 by the include list here and
    // then to 0 by the exclude list below. The second search must therefore run even after a
    // match.
    if (AnyMatches(first, url)) allowed = &first == &include_ ? 1 : 0;
    if (AnyMatches(second, url)) allowed = &second == &include_ ? 1 : 0;
    return kStatusOk;
}

}  // namespace velka
