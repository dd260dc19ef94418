/*
 * Tests whether a configured text means none; SetSoundsEnabled sets the switch that makes unforced
 * calls to IsNoneText answer 0.
 */
#include "core/utilities/none_text.h"

#include "core/language/language_string_ids.h"
#include "core/language/language_table.h"
#include "core/text/keyword_match.h"

namespace velka {

namespace {

bool GlobalSoundsEnabled = true;

}  // namespace

int IsNoneText(const char16_t* text, bool force) {
    if (!text || !text[0]) return 0;
    if (!force && !GlobalSoundsEnabled) return 0;
    if (GlobalLanguageTable) {
        UniString none;
        // A failed lookup or a mismatch falls through to the exact comparison with "None" below.
        if (GlobalLanguageTable->GetString(kLanguageStringNoneText, none) && UniCompareEqual(text, none.Text())) {
            return -1;
        }
    }
    return UniEquals(text, u"None") ? -1 : 0;
}

void SetSoundsEnabled(bool on) {
    GlobalSoundsEnabled = on;
}

}  // namespace velka
