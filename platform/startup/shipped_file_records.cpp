/*
 * Keeps a map from target to two fingerprints and mirrors it in a text file. Load sets the path
 * that Save writes to, and Set marks the map changed only when a value differs.
 */
#include "platform/startup/shipped_file_records.h"

#include <cstdio>

#include "platform/startup/byte_file.h"

namespace velka {

std::uint64_t ContentFingerprint(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // Bytes are taken as unsigned, so values from 0x80 up are not sign-extended. Saved records
    // hold these results, so another calculation would no longer match them.
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

void ShippedFileRecords::Load(const std::string& path) {
    path_ = path;
    entries_.clear();
    changed_ = false;
    std::string text;
    if (!ReadFileBytes(path, text)) return;
    for (const std::string& line : SplitLines(text)) {
        // The last '=' separates, so a target may itself contain one.
        std::size_t equals = line.rfind('=');
        if (equals == std::string::npos) continue;
        Entry entry;
        unsigned long long written = 0;
        unsigned long long shipped = 0;
        if (std::sscanf(line.c_str() + equals + 1, "%llx %llx", &written, &shipped) != 2) continue;
        entry.written = written;
        entry.shipped = shipped;
        entries_[line.substr(0, equals)] = entry;
    }
}

bool ShippedFileRecords::Save() {
    if (!changed_) return true;
    std::string text;
    for (const auto& [target, entry] : entries_) {
        // Two 16-digit numbers, a space, the newline and the closing zero take 35 characters.
        char numbers[40];
        std::snprintf(numbers, sizeof numbers, "%016llx %016llx\n", static_cast<unsigned long long>(entry.written),
                      static_cast<unsigned long long>(entry.shipped));
        text += target + '=' + numbers;
    }
    // After a failed write the flag stays set, so a later Save tries again.
    if (!WriteFileBytes(path_, text)) return false;
    changed_ = false;
    return true;
}

const ShippedFileRecords::Entry* ShippedFileRecords::Find(const std::string& target) const {
    auto it = entries_.find(target);
    return it == entries_.end() ? nullptr : &it->second;
}

void ShippedFileRecords::Set(const std::string& target, Entry entry) {
    Entry& stored = entries_[target];
    if (stored.written == entry.written && stored.shipped == entry.shipped) return;
    stored = entry;
    changed_ = true;
}

}  // namespace velka
