/*
 * Reads the id=text lines of the English language file once, at construction, and then answers
 * lookups by id from memory.
 */
#pragma once

#include <fstream>
#include <map>
#include <string>

#include "core/language/language_table.h"
#include "core/text/uni_string.h"

namespace velka::testing {

// The shipped English texts, read from the language file, for the dialogs'
// texts and pictures.
class EnglishTexts : public LanguageTable {
public:
    EnglishTexts() {
        std::ifstream in(VELKA_SOURCE_DIR "/modules/core/language/english.lng");
        for (std::string line; std::getline(in, line);) {
            const std::size_t equals = line.find('=');
            // The split is at the first equals sign, so 12=a=b gives id 12 the text a=b.
            if (equals == std::string::npos || line.empty() || line[0] < '0' || line[0] > '9') continue;
            texts_[std::stoi(line.substr(0, equals))] = line.substr(equals + 1);
        }
    }
    int GetString(int id, UniString& out) const override {
        const auto found = texts_.find(id);
        // An id with no line in the file yields an empty text and length 0.
        out.SetUtf8OrThrow(found == texts_.end() ? "" : found->second.c_str());
        return out.Length();
    }

private:
    std::map<int, std::string> texts_;
};

}  // namespace velka::testing
