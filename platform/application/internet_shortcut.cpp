/*
 * Reads a shortcut file as a settings file and hands the address found there to a browser window.
 */
#include "platform/application/internet_shortcut.h"

#include <memory>

#include "core/files/disk_file.h"
#include "core/settings/settings_file.h"
#include "core/status.h"
#include "platform/windows/core_window.h"

namespace velka {

namespace {

constexpr char16_t kShortcutSection[] = u"InternetShortcut";
constexpr char16_t kShortcutKey[] = u"URL";
constexpr int kOpenAsTyped = 1;

}  // namespace

int OpenInternetShortcut(const char16_t* path, CoreWindow* window) {
    // Declared before the settings, which get a bare pointer to it, so that it is destroyed after
    // them.
    auto file = std::make_unique<DiskFile>();
    file->SetPath(path);
    auto settings = std::make_unique<SettingsFile>(0);
    settings->SetFile(file.get());
    settings->Init();
    (void)settings->LoadIfNeeded();
    // The status of the load is dropped; a failed load shows here as a missing section.
    if (!settings->HasSection(kShortcutSection) || !window) return kStatusFailed;
    const char16_t* url = nullptr;
    settings->ReadStringPtr(url, kShortcutSection, kShortcutKey, nullptr);
    if (!url) return kStatusOk;
    return window->OpenUrlText(url, kOpenAsTyped);
}

}  // namespace velka
