/*
 * Writes a velka.ini into an emptied temporary folder, makes that folder the device root and loads
 * the file into a store that takes the place of GlobalPreferenceStore. The destructor puts the
 * former store back and deletes the folder. The folder is named by process id alone, so only one
 * object may live at a time in a process.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/folder_table.h"
#include "core/prefs/preference_store.h"
#include "platform/host/file_system.h"

namespace velka::test {

// The preferences of a settings file holding the given lines of section
// "User Prefs", in a device root of its own, while the object lives.
class ScopedPreferences {
public:
    explicit ScopedPreferences(const std::string& user_prefs) {
        root_ = std::filesystem::temp_directory_path() / ("velka-forms-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        host::SetDeviceRoot(root_.string());
        CreateFolderTable();
        // The temporary stream closes at the end of this statement, so the lines are on disk
        // before OpenFile.
        std::ofstream(root_ / "velka.ini", std::ios::binary) << "[User Prefs]\n" << user_prefs;
        DiskFile settings;
        settings.SetPath(u"velka.ini");
        store_ = std::make_unique<PreferenceStore>();
        store_->OpenFile(settings);
        store_->ReadAll(u"", u"");
        previous_ = GlobalPreferenceStore;
        GlobalPreferenceStore = store_.get();
    }
    // The global pointer is put back before its store is freed.
    ~ScopedPreferences() {
        GlobalPreferenceStore = previous_;
        store_.reset();
        DestroyFolderTable();
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
    }
    ScopedPreferences(const ScopedPreferences&) = delete;
    ScopedPreferences& operator=(const ScopedPreferences&) = delete;

private:
    std::filesystem::path root_;
    std::unique_ptr<PreferenceStore> store_;
    PreferenceStore* previous_ = nullptr;
};

}  // namespace velka::test
