#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace velka {

// A fingerprint of a file's bytes (64-bit FNV-1a), stable across runs and
// builds.
[[nodiscard]] std::uint64_t ContentFingerprint(const std::string& bytes);

// What start-up last placed of each shipped file in the device root: the
// fingerprint of the bytes it wrote and of the shipped file they came from.
// A copy whose bytes still match the first was not changed by the user; a
// shipped file whose bytes no longer match the second is newer than the
// copy. Kept as lines "target=written shipped" (hexadecimal) in one file.
class ShippedFileRecords {
public:
    struct Entry {
        std::uint64_t written = 0;
        std::uint64_t shipped = 0;
    };

    // Reads the records; a missing or unreadable file gives none.
    void Load(const std::string& path);
    // Writes them back when they changed; false when that failed.
    bool Save();

    [[nodiscard]] const Entry* Find(const std::string& target) const;
    void Set(const std::string& target, Entry entry);

private:
    std::string path_;
    std::map<std::string, Entry> entries_;
    bool changed_ = false;
};

}  // namespace velka
