/*
 * Merges two settings texts by cutting both into sections of whole lines, each with the set of its
 * keys. Lines of the other text are added only where the section or key is missing, and the
 * sections are then joined again in order. Trimmed lower-case forms serve for comparison alone and
 * are not written out.
 */
#include "platform/startup/settings_key_merge.h"

#include <set>
#include <utility>
#include <vector>

#include "core/text/ascii.h"
#include "platform/startup/byte_file.h"

namespace velka {

namespace {

struct Section {
    std::string name;  // empty for the lines before the first section
    std::vector<std::string> lines;
    std::set<std::string> keys;
};

std::string Trim(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsAsciiSpace(text[first])) ++first;
    while (last > first && IsAsciiSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string Lower(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

// The name of a "[Section]" line, compared without regard to case; empty
// for other lines.
std::string SectionName(const std::string& line) {
    std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return {};
    return Lower(trimmed.substr(1, trimmed.size() - 2));
}

// The key of a "key=value" line, compared without regard to case; empty for
// comments and other lines.
std::string KeyOf(const std::string& line) {
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';') return {};
    std::size_t equals = trimmed.find('=');
    // The first '=' ends the key, so a value may hold more of them: " Font Size = a=b" gives "font
    // size".
    return equals == std::string::npos ? std::string() : Lower(Trim(trimmed.substr(0, equals)));
}

std::vector<Section> Split(const std::string& text) {
    std::vector<Section> sections(1);
    for (const std::string& line : SplitLines(text)) {
        std::string name = SectionName(line);
        // A header opens a new section and becomes its first line; "[]" gives an empty name and so
        // stays an ordinary line of the current section.
        if (!name.empty()) sections.push_back({name, {}, {}});
        sections.back().lines.push_back(line);
        std::string key = KeyOf(line);
        if (!key.empty()) sections.back().keys.insert(key);
    }
    return sections;
}

Section* FindSection(std::vector<Section>& sections, const std::string& name) {
    for (Section& section : sections)
        if (section.name == name) return &section;
    return nullptr;
}

}  // namespace

bool AddMissingSettings(std::string& text, const std::string& other) {
    std::vector<Section> sections = Split(text);
    bool added_any = false;
    for (const Section& offered : Split(other)) {
        // The other text's lines before its first section are not taken over.
        if (offered.name.empty()) continue;
        Section* section = FindSection(sections, offered.name);
        if (!section) {
            // The copy brings its keys along, so a repeat of this section further on adds just its
            // new ones.
            sections.push_back(offered);
            added_any = true;
            continue;
        }
        // New keys go after the section's last setting, before the blank
        // lines and comments that end it.
        std::size_t at = section->lines.size();
        while (at > 1 && KeyOf(section->lines[at - 1]).empty()) --at;
        std::vector<std::string> added;
        for (const std::string& line : offered.lines) {
            std::string key = KeyOf(line);
            // The insert also refuses a key that the other text repeats, so its first line wins.
            if (!key.empty() && section->keys.insert(key).second) added.push_back(line);
        }
        // For the lines "[A]", "x=1", "" and "; end" the position goes from 4 down to 2, right
        // after x=1; it never drops below 1, which keeps the header first.
        section->lines.insert(section->lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
        added_any = added_any || !added.empty();
    }
    if (!added_any) return false;
    std::string merged;
    for (const Section& section : sections)
        for (const std::string& line : section.lines) merged += line + '\n';
    text = std::move(merged);
    return true;
}

}  // namespace velka
