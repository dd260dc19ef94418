/*
 * Wraps dlopen, dlsym and dlclose behind device paths and UTF-16 names. Load switches the current
 * directory to the library's folder and back again, which affects the whole process, so other
 * threads should not depend on relative paths meanwhile. Symbol lookups answer null unless a load
 * has succeeded.
 */
#include "platform/system/library_loader.h"

#include <dlfcn.h>

#include <cerrno>
#include <string>

#include "core/status.h"
#include "core/text/uni_string.h"
#include "platform/clib/environment.h"
#include "platform/host/file_system.h"
#include "platform/host/utf16.h"

namespace velka {

namespace {

constexpr int kDirectoryCharacters = 2048;
constexpr int kSymbolCharacters = 256;

}  // namespace

LibraryLoader::~LibraryLoader() {
    (void)Unload();
}

int LibraryLoader::Load(const char16_t* path) {
    if (loaded_) VELKA_RETURN_IF_FAILED(Unload());
    UniString folder;
    if (folder.SetText(path ? path : u"") < 0) return kStatusOutOfMemory;
    // Cuts the path at its last backslash: for "\Velka\net.dll" the scan stops at 7, and zeroing
    // character 6 leaves "\Velka".
    int cut = folder.Length();
    while (cut > 0 && folder.CharAt(cut - 1) != u'\\') --cut;
    if (cut > 0) *folder.At(cut - 1) = 0;

    std::string current(kDirectoryCharacters, '\0');
    // Cleared so that an ENOMEM left by an earlier call is not taken for this one's.
    errno = 0;
    if (!clib::getcwd(current.data(), current.size())) return errno == ENOMEM ? kStatusOutOfMemory : kStatusFailed;
    current.resize(current.find('\0'));
    (void)clib::uni_chdir(folder.Text());
    std::string host_path;
    void* module = nullptr;
    // RTLD_NOW makes unresolved symbols fail here and not at a later call.
    if (host::MapDevicePath(path, host_path)) module = dlopen(host_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Comes before the test of the module, so a failed load restores the directory too.
    if (!current.empty()) (void)clib::chdir(current.c_str());
    if (!module) return kStatusFailed;
    module_ = module;
    loaded_ = true;
    return kStatusOk;
}

int LibraryLoader::Unload() {
    if (!loaded_) return kStatusOk;
    loaded_ = false;
    if (dlclose(module_) != 0) return kStatusFailed;
    module_ = nullptr;
    return kStatusOk;
}

void* LibraryLoader::GetSymbol(const char* name) {
    if (!loaded_ || !name) return nullptr;
    std::u16string wide = host::FromUtf8(name);
    // Names of 256 or more UTF-16 units are answered as not found.
    if (wide.size() >= kSymbolCharacters) return nullptr;
    return GetSymbolW(wide.c_str());
}

void* LibraryLoader::GetSymbolW(const char16_t* name) {
    if (!loaded_ || !name) return nullptr;
    return dlsym(module_, host::ToUtf8(name).c_str());
}

}  // namespace velka
