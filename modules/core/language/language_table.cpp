/*
 * Loads numbered texts from a settings file and finds them by binary search. LoadFile collects the
 * usable entries, sorts them by id and packs their texts into one block without terminators.
 * GetString therefore takes a text's length from where the next one starts. The new index and
 * texts are built aside and replace the old ones at the end of the load.
 */
#include "core/language/language_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/allocation.h"
#include "core/files/file_objects.h"
#include "core/settings/settings_entry.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_section.h"
#include "core/status.h"
#include "core/text/number_text.h"
#include "core/text/text_length.h"

namespace velka {

LanguageTable* GlobalLanguageTable = nullptr;

LanguageTable::~LanguageTable() {
    Deallocate(index_);
    Deallocate(texts_);
}

const char16_t* LanguageTable::GetLanguage() const {
    return language_.Text() ? language_.Text() : u"";
}

int LanguageTable::GetString(int id, UniString& out) const {
    if (id == 0 || count_ == 0) {
        out.Empty();
        return 0;
    }
    const IndexEntry* begin = index_;
    const IndexEntry* end = begin + count_;
    // Finds the first entry whose id is not below the wanted one, so among duplicates the first
    // counts.
    const IndexEntry* found =
        std::lower_bound(begin, end, id, [](const IndexEntry& entry, int wanted) { return entry.id < wanted; });
    if (found == end || found->id != id) {
        out.Empty();
        return 0;
    }
    // With "Yes" under 5 and "No" under 9 the texts start at 0 and 3 and the last entry holds 5,
    // giving lengths 3 and 2.
    int length = static_cast<int>(found[1].text - found->text);
    if (length == 0) {
        out.Empty();
        return 0;
    }
    out.SetTextNOrThrow(found->text, length);
    return length;
}

void LanguageTable::LoadFile(SettingsFile* settings) {
    // Owned from the first line, so that each throw below deletes the settings file too.
    std::unique_ptr<SettingsFile> owned(settings);
    if (!settings) ThrowStatus(kStatusMissingArgument);
    ThrowIfFailed(settings->LoadIfNeeded());

    UniString language;
    ThrowIfFailed(settings->ReadStringA("Info", "Language", language, u""));
    int version = settings->ReadIntA("Info", "DB.version", 0);
    // Cloned now because the settings file is deleted before the table takes the file object.
    std::unique_ptr<AbstractFile> file(settings->GetFile() ? CloneFileObject(*settings->GetFile()) : nullptr);

    UniString section_name;
    section_name.SetTextOrThrow(u"Translation");
    std::unique_ptr<SettingsSection> section(settings->ReadSection(section_name));
    owned.reset();
    if (!section) ThrowStatus(kStatusOutOfMemory);

    // The entries that count, sorted by id.
    int entries = section->Count();
    // One entry more than the section has, for the end mark.
    auto* index = static_cast<IndexEntry*>(AllocateOrThrow((static_cast<std::size_t>(entries) + 1) * sizeof(IndexEntry)));
    std::unique_ptr<IndexEntry, void (*)(void*)> index_guard(index, Deallocate);
    int count = 0;
    std::size_t total = 0;
    for (SettingsEntry* entry = section->FirstEntry(); entry; entry = entry->Next()) {
        int id = UniStrToL(entry->GetKey(), nullptr, 10);
        if (id == 0 || !entry->HasValue()) continue;
        // The text still points into the section here; the copy loop below redirects it into the
        // new block.
        index[count++] = {id, entry->GetValue()};
        total += static_cast<std::size_t>(UniLength(entry->GetValue()));
    }
    // Stable, so entries with the same id keep the section's order.
    std::stable_sort(index, index + count, [](const IndexEntry& a, const IndexEntry& b) { return a.id < b.id; });

    auto* texts = static_cast<char16_t*>(AllocateOrThrow((total ? total : 1) * sizeof(char16_t)));
    std::unique_ptr<char16_t, void (*)(void*)> texts_guard(texts, Deallocate);
    char16_t* at = texts;
    for (int i = 0; i < count; ++i) {
        int length = UniLength(index[i].text);
        std::memcpy(at, index[i].text, static_cast<std::size_t>(length) * sizeof(char16_t));
        index[i].text = at;
        at += length;
    }
    // Lies outside the searched range; it exists so that the last text has a next start.
    index[count] = {0, at};

    // The last step that can throw: after it the blocks are swapped without a way to fail.
    language_.SetOrThrow(language);
    Deallocate(index_);
    Deallocate(texts_);
    index_ = index_guard.release();
    texts_ = texts_guard.release();
    count_ = count;
    database_version_ = version;
    file_ = std::move(file);
}

}  // namespace velka
