/*
 * Builds the objects that the rest of start-up reads its configuration from and leaves them in
 * process-wide globals. LoadStartupSettings drives the sequence, and its order matters: the
 * preference store is filled before the cache limits are taken from it, and the memory manager
 * exists before it receives them. The language-table maker is called back through a hook, so it
 * checks for what it needs itself instead of relying on the sequence. Failures of the required
 * steps leave as thrown statuses.
 */
#include "platform/startup/startup_settings.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/folder_table.h"
#include "core/language/language_table.h"
#include "core/memory/memory_manager.h"
#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "encodings/names/charset_names.h"
#include "encodings/tables/char_table_store.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/application/application.h"
#include "platform/host/system_metrics.h"
#include "platform/platform_factory.h"
#include "platform/startup/start_routine.h"
#include "platform/startup/language_file.h"
#include "platform/startup/platform_encoding_settings.h"
#include "platform/startup/shipped_files.h"
#include "platform/startup/startup_steps.h"
#include "platform/startup/system_language.h"
#include "platform/system/system_info.h"

namespace velka {

namespace {

constexpr std::size_t kLanguageNameCapacity = 64;
constexpr std::uint32_t kBytesPerKb = 1024;

// Matches whole ids, not just the low byte 0x07 that the five share, so a German id outside this
// list counts as not German.
bool IsGermanLanguage(std::uint16_t id) {
    constexpr std::uint16_t kGerman[] = {0x0407, 0x0807, 0x0C07, 0x1007, 0x1407};
    return std::find(std::begin(kGerman), std::end(kGerman), id) != std::end(kGerman);
}

void CreateMemoryManager() {
    MemoryManager* manager = nullptr;
    ThrowIfFailed(MemoryManager::Create(manager));
    GlobalMemoryManager = manager;
}

void OpenPreferences() {
    auto file = std::make_unique<DiskFile>();
    file->SetPath(u"velka.ini");
    CreateFolderTable();
    // The nothrow form gives null when memory runs out, so this failure leaves as a status and not
    // as std::bad_alloc.
    if (!(GlobalPreferenceStore = new (std::nothrow) PreferenceStore())) ThrowStatus(kStatusOutOfMemory);
    GlobalPreferenceStore->OpenFile(*file);
}

// Called both from the language-table hook and from LoadStartupSettings; whichever comes first
// makes the store and the other returns at once. The factory is used unchecked, so callers must
// have tested it. The global is set only after creation succeeded.
void CreateCharTableStoreWhenMissing() {
    if (GlobalCharTableStore()) return;
    CharTableStore* store = nullptr;
    ThrowIfFailed(GlobalPlatformFactory->CreateCharTableStore(store));
    SetGlobalCharTableStore(store);
}

}  // namespace

// Takes over `file`: each failure before the factory's call deletes it here, and afterwards this
// function no longer touches it. `out` is cleared first, so a caller that catches one of those
// failures finds null.
void MakePlatformLanguageTable(LanguageTable*& out, SettingsFile* file) {
    out = nullptr;
    if (!GlobalPlatformFactory) {
        delete file;
        ThrowStatus(kStatusFailed);
    }
    try {
        CreateCharTableStoreWhenMissing();
    } catch (...) {
        delete file;
        throw;
    }
    GlobalPlatformFactory->CreateLanguageTable(out, file);
}

namespace {

void SetMemoryLimits() {
    PreferenceStore& prefs = *GlobalPreferenceStore;
    const CachePrefs& cache = prefs.GetCachePrefs();
    bool automatic = prefs.IntegerPrefValue(kPrefAutomaticRAMCache) != 0;
    // The physical memory is asked for only in the automatic case; otherwise 0 is passed, which
    // ComputeCacheLimits ignores.
    CacheLimits limits = ComputeCacheLimits(automatic, automatic ? host::GlobalMemoryStatus().total_physical : 0,
                                            cache.figure_memory, cache.document_memory);
    // The limits are in KB and the manager is given bytes: 2000 KB becomes 2,048,000. In the
    // automatic case even the largest 32-bit memory size gives 419,430 KB, or 429,496,320 bytes,
    // which fits the signed type.
    GlobalMemoryManager->SetImageCacheSize(static_cast<std::int32_t>(limits.image_kb * kBytesPerKb));
    GlobalMemoryManager->SetDocumentCacheSize(limits.document_kb * kBytesPerKb);
}

void ChooseLanguageFile(Application* application) {
    std::u16string data_folder = GlobalDataFolderPath;
    std::u16string path = data_folder + LanguageFileNameFor(application->language_id);
    // A negative result means the chosen file was not loaded, so the default one is tried. The
    // second result is dropped on purpose: start-up goes on without either.
    if (LoadLanguageFile(application, path.c_str()) < 0)
        (void)LoadLanguageFile(application, (data_folder + kDefaultLanguageFileName).c_str());
}

}  // namespace

CacheLimits ComputeCacheLimits(bool automatic, std::uint32_t total_physical_bytes, int figure_kb, int document_kb) {
    if (automatic) {
        // Dividing by 10240 turns bytes into KB and takes the tenth in one step. 64 MB (67,108,864
        // bytes) gives 6553 KB; 16 MB gives 1638, which is raised to 2000.
        std::uint32_t tenth_kb = std::max(total_physical_bytes / 10240, kMinimumAutomaticCacheKb);
        return {tenth_kb, tenth_kb};
    }
    // Negative settings become 0 before the cast; -1 would otherwise turn into 4,294,967,295 KB.
    return {static_cast<std::uint32_t>(std::max(figure_kb, 0)), static_cast<std::uint32_t>(std::max(document_kb, 0))};
}

const char16_t* LanguageFileNameFor(std::uint16_t language_id) {
    return IsGermanLanguage(language_id) ? u"de.lng" : kDefaultLanguageFileName;
}

void LoadStartupSettings(Application* application) {
    SystemLanguage language = GetSystemDefaultLanguage();
    application->language_name = language.name.substr(0, kLanguageNameCapacity);
    application->language_id = language.id;

    CreateMemoryManager();
    OpenPreferences();
    // Whatever negative status the factory returns, the caller sees out of memory.
    if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateSystemInfo(GlobalSystemInfo) < 0)
        ThrowStatus(kStatusOutOfMemory);
    // The style table; the shared colour record arrives with the style
    // module.
    RunStartSteps(StartupStage::kSettings);
    InstallDefaultLanguageFile();
    InstallDefaultSetupFiles();
    // Both hooks are set before ReadAll, so that they are in place while the preferences are read.
    GetPreferenceHooks().canonical_charset_name = CanonicalCharsetName;
    GetPreferenceHooks().make_language_table = MakePlatformLanguageTable;
    GlobalPreferenceStore->ReadAll(u"", u"");
    InstallPlatformEncodingSettings();
    InstallShippedStyleFiles();
    // Does nothing if the hook already made the store during ReadAll.
    CreateCharTableStoreWhenMissing();
    // The shared empty URL record and fragment arrive with the URL module.
    CreateBookmarkManager();
    // Has to follow ReadAll, since the cache settings come from the preference store.
    SetMemoryLimits();
    ChooseLanguageFile(application);
}

}  // namespace velka
