/*
 * Maps device paths to host paths in two steps: normalise into a fixed buffer of kMaxPath units,
 * then let the host layer map the result.
 */
#include "platform/clib/device_path.h"

#include <cerrno>

#include "platform/clib/path_normalizer.h"
#include "platform/host/file_system.h"

namespace velka::clib {

std::string MapDevicePath(const char16_t* path) {
    char16_t normalized[kMaxPath];
    NormalizePath(path, normalized, kMaxPath);
    std::string host_path;
    // The normalised path is never too long for the mapper.
    (void)host::MapDevicePath(normalized, host_path);
    return host_path;
}

bool MapWritableDevicePath(const char16_t* path, std::string& host_path) {
    char16_t normalized[kMaxPath];
    NormalizePath(path, normalized, kMaxPath);
    // The check sees the same normalised text that is mapped below; on refusal host_path is left
    // untouched.
    if (host::IsReadOnlyDevicePath(normalized)) {
        errno = EROFS;
        return false;
    }
    (void)host::MapDevicePath(normalized, host_path);
    return true;
}

}  // namespace velka::clib
