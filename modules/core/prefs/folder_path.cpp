/*
 * Creates a folder with its missing parents, from the outermost inwards, and undoes its own work
 * when one step fails. Folders that already exist are passed over.
 */
#include "core/prefs/folder_path.h"

#include <string>

#include "core/status.h"
#include <filesystem>
#include <system_error>
#include "platform/host/file_system.h"

namespace velka {

int MakeFolderPath(const char16_t* path) {
    if (!path || !*path) return kStatusFailed;
    std::u16string text(path);
    if (text.back() != u'\\') text += u'\\';
    std::u16string created_first;
    // A leading backslash belongs to the first folder.
    for (std::size_t end = text.find(u'\\', 1); end != std::u16string::npos; end = text.find(u'\\', end + 1)) {
        std::u16string prefix = text.substr(0, end);
        unsigned attributes = host::GetFileAttributes(prefix.c_str());
        if (attributes != host::kInvalidFileAttributes) {
            if (attributes & host::kFileAttributeDirectory) continue;
        } else if (host::CreateDirectory(prefix.c_str())) {
            // The outermost new folder is enough, since removing it takes the deeper ones along.
            if (created_first.empty()) created_first = prefix;
            continue;
        }
        // Leave nothing behind that this call made.
        if (!created_first.empty()) {
            std::string host_path;
            if (host::MapDevicePath(created_first, host_path)) {
                std::error_code ignored;
                std::filesystem::remove_all(host_path, ignored);
            }
        }
        return kStatusFailed;
    }
    return kStatusOk;
}

}  // namespace velka
