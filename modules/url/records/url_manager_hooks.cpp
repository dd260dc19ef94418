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
        if (GlobalUrlManager) static_cast<void>(GlobalUrlManager->TrimCache(target));
    };
    memory.url_free_unused_resources = [] {
        if (GlobalUrlManager) GlobalUrlManager->FreeUnusedResources();
    };
    memory.url_empty_cache = [] {
        if (GlobalUrlManager) GlobalUrlManager->EmptyCache();
    };
    GetPreferenceHooks().set_cache_folder = [](const char16_t* path, int flag) {
        return GlobalUrlManager ? GlobalUrlManager->SetCacheFolder(path, flag != 0) : kCacheFolderUnusable;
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
