#pragma once

#include "core/text/uni_string.h"

namespace velka {

// The language step of the help folder: for a language other than "en", the
// help folder's sub-folder of the language name when it exists, else of the
// name cut at its last "-" (or "_", or "@") when that exists. Answers 1 when
// a sub-folder was taken, else 0 with the help text unchanged.
int ChooseHelpLanguageFolder(UniString& help_folder, const char16_t* language);

}  // namespace velka
