/*
 * Finds the object file holding this code and gives its path below the device root, or its folder
 * on the host.
 */
#include "core/prefs/module_file_path.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "core/status.h"
#include "platform/host/file_system.h"
#include "platform/host/utf16.h"

namespace velka {

namespace {

// The host path of the object this code was linked into.
std::filesystem::path ModuleHostPath() {
    Dl_info info {};
    // Any address within this object would serve; dladdr returns 0 when no object matches.
    if (!dladdr(reinterpret_cast<void*>(&GetModuleHostFolder), &info) || !info.dli_fname) return {};
    std::error_code error;
    std::filesystem::path path = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path() : path;
}

}  // namespace

int GetModuleFilePath(UniString& out) {
    if (!out.Reserve(512)) return kStatusOutOfMemory;
    std::filesystem::path module = ModuleHostPath();
    std::error_code error;
    // Both paths are made canonical, since the comparison below is purely textual and symbolic
    // links would mislead it.
    std::filesystem::path root = std::filesystem::canonical(host::GetDeviceRoot(), error);
    if (module.empty() || error) return kStatusFailed;
    std::filesystem::path relative = module.lexically_relative(root);
    // A leading ".." means the module lies outside the root and has no device path.
    if (relative.empty() || *relative.begin() == "..") return kStatusFailed;
    // Root /r and module /r/a/b.so give \a\b.so.
    std::u16string device = u"\\" + host::FromUtf8(relative.generic_string());
    for (char16_t& c : device)
        if (c == u'/') c = u'\\';
    return out.SetTextN(device.c_str(), static_cast<int>(device.size()));
}

std::string GetModuleHostFolder() {
    std::filesystem::path module = ModuleHostPath();
    return module.empty() ? std::string() : module.parent_path().string();
}

}  // namespace velka
