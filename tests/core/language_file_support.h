#pragma once

#include "core/files/disk_file.h"
#include "core/settings/settings_file.h"

namespace velka::testing {

// A settings file of the language-file format over a device path; the
// caller owns it (or hands it to LanguageTable::LoadFile).
inline SettingsFile* LanguageSettings(const char16_t* path) {
    DiskFile file;
    file.SetPath(path);
    auto* settings = new SettingsFile(1);
    settings->Init();
    settings->SetFile(&file);
    return settings;
}

}  // namespace velka::testing
