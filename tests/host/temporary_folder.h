#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A new empty folder under the system's temporary folder; empty on failure.
inline std::string MakeTemporaryFolder(const std::string& prefix) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}
