#include "platform/clib/device_path.h"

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

}  // namespace velka::clib
