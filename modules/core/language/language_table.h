#pragma once

#include <memory>

#include "core/files/abstract_file.h"
#include "core/text/uni_string.h"

namespace velka {

class SettingsFile;

// The user-interface texts by number, loaded from a language file (a
// settings file of format 1): the language's name and database version from
// section "Info", the texts from section "Translation" (decimal key = text).
// One block holds all texts, an index sorted by id finds them.
class LanguageTable {
public:
    LanguageTable() = default;
    LanguageTable(const LanguageTable&) = delete;
    LanguageTable& operator=(const LanguageTable&) = delete;
    virtual ~LanguageTable();

    // The language's name ("Language" of "Info"), empty when none.
    virtual const char16_t* GetLanguage() const;
    // "DB.version" of "Info", 0 when none.
    virtual int GetDatabaseVersion() const { return database_version_; }
    // The text of an id and its length; id 0, an unknown id and an empty
    // text empty the string and answer 0. Throws -2 when out of memory.
    virtual int GetString(int id, UniString& out) const;

    // Fills the table from the settings file, which it takes over (deleted
    // before it returns), replacing what an earlier load gave. A load
    // failure's status and -2 are thrown; the table keeps its texts then.
    void LoadFile(SettingsFile* settings);

    int Count() const { return count_; }
    // A copy of the file object the texts were loaded from; null when the
    // settings file had none.
    const AbstractFile* GetFile() const { return file_.get(); }

private:
    struct IndexEntry {
        int id;
        const char16_t* text;
    };

    UniString language_;
    std::unique_ptr<AbstractFile> file_;
    int database_version_ = 0;
    // count_ + 1 entries: the last holds only the end of the last text.
    IndexEntry* index_ = nullptr;
    char16_t* texts_ = nullptr;
    int count_ = 0;
};

// The table of the running program, from the start-up settings stage to
// shut-down; code that may run outside that span tests it for null.
extern LanguageTable* GlobalLanguageTable;

}  // namespace velka
