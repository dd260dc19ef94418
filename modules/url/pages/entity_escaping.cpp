/*
 * Turns a terminated 16-bit text into one with character references: one pass builds the whole
 * result in a local string, and only a result that fits is copied out.
 */
#include "url/pages/entity_escaping.h"

#include <string>

namespace velka {

int EscapeCharsAsEntities(char16_t* destination, const char16_t* text, int size, bool spaces_as_nbsp) {
    if (!text) return -1;
    // Built apart first, so that the destination may be the text itself.
    std::u16string escaped;
    for (const char16_t* p = text; *p; ++p) {
        char16_t c = *p;
        // Tested before the numeric form, which would otherwise write the space as "&#32;"; U+00E9
        // takes that form as "&#233;".
        if (c == u' ' && spaces_as_nbsp) {
            escaped += u"&nbsp;";
        } else if (c < u'(' || c >= 0xA0) {
            escaped += u"&#";
            for (char digit : std::to_string(static_cast<unsigned>(c))) escaped.push_back(static_cast<char16_t>(digit));
            escaped.push_back(u';');
        } else {
            escaped.push_back(c);
        }
    }
    auto length = static_cast<int>(escaped.size());
    if (!destination) return length;
    if (length + 1 > size) return -1;
    escaped.copy(destination, escaped.size());
    destination[length] = 0;
    return length;
}

}  // namespace velka
