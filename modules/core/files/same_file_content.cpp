/*
 * Compares two files by length first and then in blocks of 4096 bytes, stopping at the first
 * difference. A file that cannot be opened, measured or read counts as different, so true means
 * that both were read to the end.
 */
#include "core/files/same_file_content.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/clib/file_access.h"

namespace velka {

namespace {

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

}  // namespace

bool HaveSameContent(const char16_t* first_path, const char16_t* second_path) {
    Stream first(clib::uni_fopen(first_path, u"rb"));
    Stream second(clib::uni_fopen(second_path, u"rb"));
    if (!first || !second) return false;
    // Files of different lengths differ: a file that grew is not read
    // through its common start.
    if (std::fseek(first.get(), 0, SEEK_END) != 0 || std::fseek(second.get(), 0, SEEK_END) != 0 ||
        std::ftell(first.get()) != std::ftell(second.get()))
        return false;
    // Measuring the lengths left both streams at their ends.
    std::rewind(first.get());
    std::rewind(second.get());
    char first_bytes[4096];
    char second_bytes[4096];
    for (;;) {
        const std::size_t count = std::fread(first_bytes, 1, sizeof first_bytes, first.get());
        if (std::fread(second_bytes, 1, sizeof second_bytes, second.get()) != count ||
            std::memcmp(first_bytes, second_bytes, count) != 0)
            return false;
        // A short block means the end or a read error, which ferror tells apart. Files of 8192
        // bytes end with a third block of 0 bytes.
        if (count < sizeof first_bytes) return !std::ferror(first.get()) && !std::ferror(second.get());
    }
}

}  // namespace velka
