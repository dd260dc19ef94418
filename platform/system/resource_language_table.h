#pragma once

#include "core/language/language_table.h"

namespace velka {

// The language table of the system: texts of the language file, and for the
// ids 1 to 49999 that the file lacks, the string resources of the program
// module (which hold the menu texts).
class ResourceLanguageTable : public LanguageTable {
public:
    int GetString(int id, UniString& out) const override;
};

}  // namespace velka
