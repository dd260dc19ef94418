/*
 * Reads and writes whole files through C streams and splits text at line feeds.
 */
#include "platform/startup/byte_file.h"

#include <cstdio>
#include <utility>

namespace velka {

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::string read;
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) read.append(buffer, got);
    // A read of 0 bytes means either the end or an error; on an error the caller's string stays
    // unchanged.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return false;
    bytes = std::move(read);
    return true;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first, so the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}

// "a\n\nb\n" gives "a", "" and "b"; carriage returns stay in the lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace velka
