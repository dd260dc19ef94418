#pragma once

#include <string>

namespace velka {

// Adds to the text of a settings file ("[Section]" lines, then "key=value"
// lines; ";" starts a comment) the keys of the other file that it lacks:
// each missing key goes after the last setting of its section, a missing
// section goes at the end. What the text has is kept as it is, so a user's
// changed values stay while a newer program's new keys arrive. Answers
// whether anything was added (the text is untouched otherwise).
[[nodiscard]] bool AddMissingSettings(std::string& text, const std::string& other);

}  // namespace velka
