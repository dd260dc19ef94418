#include "platform/clib/device_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/clib/path_encoding.h"
#include "platform/clib/path_normalizer.h"

namespace velka::clib {

namespace {

std::mutex root_lock;
std::string device_root;

std::string DefaultDeviceRoot() {
    if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && *data_home)
        return std::string(data_home) + "/velka";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/velka";
}

bool Exists(const std::string& host_path) {
    struct stat info;
    return ::lstat(host_path.c_str(), &info) == 0;
}

// The entry of a host folder whose name matches without regard to case, or
// an empty text. The first match in name order wins, so the choice is stable.
std::string FindEntryIgnoringCase(const std::string& folder, const std::u16string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {};
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        std::string candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (!NamesMatchIgnoringCase(PathFromUtf8(candidate.c_str()), name)) continue;
        if (best.empty() || candidate < best) best = candidate;
    }
    ::closedir(dir);
    return best;
}

}  // namespace

void SetDeviceRoot(const std::string& root) {
    std::lock_guard guard(root_lock);
    device_root = root;
    while (device_root.size() > 1 && device_root.back() == '/') device_root.pop_back();
}

std::string GetDeviceRoot() {
    std::lock_guard guard(root_lock);
    return device_root.empty() ? DefaultDeviceRoot() : device_root;
}

char16_t FoldNameCharacter(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

bool NamesMatchIgnoringCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldNameCharacter(a[i]) != FoldNameCharacter(b[i])) return false;
    return true;
}

std::string MapDevicePath(const char16_t* path) {
    char16_t normalized[kMaxPath];
    NormalizePath(path, normalized, kMaxPath);

    std::vector<std::u16string> parts;
    std::u16string part;
    for (const char16_t* p = normalized;; ++p) {
        if (*p && *p != u'\\') {
            part += *p;
            continue;
        }
        if (part == u"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        part.clear();
        if (!*p) break;
    }

    std::string host = GetDeviceRoot();
    bool parent_exists = true;
    for (const std::u16string& name : parts) {
        std::string exact = host + "/" + PathToUtf8(name.c_str());
        if (parent_exists && !Exists(exact)) {
            std::string other = FindEntryIgnoringCase(host, name);
            if (!other.empty()) {
                host += "/" + other;
                continue;
            }
            parent_exists = false;
        }
        host = exact;
    }
    return host;
}

}  // namespace velka::clib
