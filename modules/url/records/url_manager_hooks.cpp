// The entries of core's hook tables that reach the program's URL manager:
// memory trimming asks it to trim, free and empty its cache, and the
// preferences hand it a changed cache folder. They are filled when the
// program's manager is made and emptied when it goes.

#include "core/memory/memory_hooks.h"
#include "core/prefs/preference_hooks.h"
#include "url/records/url_manager.h"

namespace velka {

void UrlManager::InstallGlobalHooks() {
    MemoryHooks& memory = GetMemoryHooks();
    memory.url_trim_cache = [](std::uint32_t target) {
        if (g_url_manager) static_cast<void>(g_url_manager->TrimCache(target));
    };
    memory.url_free_unused_resources = [] {
        if (g_url_manager) g_url_manager->FreeUnusedResources();
    };
    memory.url_empty_cache = [] {
        if (g_url_manager) g_url_manager->EmptyCache();
    };
    GetPreferenceHooks().set_cache_folder = [](const char16_t* path, int flag) {
        return g_url_manager ? g_url_manager->SetCacheFolder(path, flag != 0) : kCacheFolderUnusable;
    };
}

void UrlManager::RemoveGlobalHooks() {
    MemoryHooks& memory = GetMemoryHooks();
    memory.url_trim_cache = nullptr;
    memory.url_free_unused_resources = nullptr;
    memory.url_empty_cache = nullptr;
    GetPreferenceHooks().set_cache_folder = nullptr;
}

}  // namespace velka
