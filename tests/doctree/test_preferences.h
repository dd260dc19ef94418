/*
 * Gives a test real preferences: the settings text is written to velka.ini in a fresh temporary
 * folder, that folder becomes the device root, and the store read from it is published as
 * GlobalPreferenceStore. The destructor undoes this. It sets the global to null and does not
 * restore a former store, so only one object may live at a time.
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

namespace velka {

// The program's preferences read from a settings text for the lifetime of
// the object, in a device root of its own.
class TestPreferences {
public:
    explicit TestPreferences(const std::string& settings) {
        // The process number keeps test programs running side by side apart, and the counter does
        // so for objects within one program.
        root_ = std::filesystem::temp_directory_path() /
                ("velka-doctree-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        host::SetDeviceRoot(root_.string());
        CreateFolderTable();
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before OpenFile reads it.
        std::ofstream(root_ / "velka.ini", std::ios::binary) << settings;
        DiskFile file;
        file.SetPath(u"velka.ini");
        store_ = std::make_unique<PreferenceStore>();
        store_->OpenFile(file);
        store_->ReadAll(u"", u"");
        GlobalPreferenceStore = store_.get();
    }
    ~TestPreferences() {
        // The global is cleared before the store is freed, so it does not point at a dead store.
        GlobalPreferenceStore = nullptr;
        store_.reset();
        DestroyFolderTable();
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
    }
    TestPreferences(const TestPreferences&) = delete;
    TestPreferences& operator=(const TestPreferences&) = delete;

private:
    static inline int count_ = 0;
    std::filesystem::path root_;
    std::unique_ptr<PreferenceStore> store_;
};

}  // namespace velka
