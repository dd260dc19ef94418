#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "core/files/disk_file.h"
#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"

namespace velka::testing {

// While it lives, preferences read from a settings file of that content
// (written into the device root folder) stand in for the program's; read
// as at start-up, except that the cache folder the test chose stays.
class TestPreferences {
public:
    TestPreferences(const std::string& root, const char* content) {
        std::ofstream(root + "/url-prefs.ini", std::ios::binary) << content;
        DiskFile file;
        file.SetPath(u"\\url-prefs.ini");
        auto store = std::make_unique<PreferenceStore>();
        store->OpenFile(file);
        PreferenceHooks& hooks = GetPreferenceHooks();
        auto set_cache_folder = std::exchange(hooks.set_cache_folder, nullptr);
        store->ReadAll(u"", u"");
        hooks.set_cache_folder = set_cache_folder;
        program_preferences_ = GlobalPreferenceStore;
        GlobalPreferenceStore = store.release();
    }
    ~TestPreferences() {
        delete GlobalPreferenceStore;
        GlobalPreferenceStore = program_preferences_;
    }
    TestPreferences(const TestPreferences&) = delete;
    TestPreferences& operator=(const TestPreferences&) = delete;

private:
    PreferenceStore* program_preferences_ = nullptr;
};

}  // namespace velka::testing
