/*
 * Fills numbered placeholders of a message template in one pass over the template, with a single
 * bounded writer for literal and inserted units. The variants for two texts and for a number fill
 * the unused places with null and call the general one.
 */
#include "core/text/text_templates.h"

#include "core/text/number_text.h"

namespace velka {

bool SubstituteArgs(char16_t* buffer, int size, const char16_t* template_text, const char16_t* text1,
                    const char16_t* text2, const char16_t* text3) {
    if (!buffer || !template_text || size <= 0) return false;
    const char16_t* texts[3] = {text1, text2, text3};
    int written = 0;
    auto put = [&](char16_t unit) {
        // Units that no longer fit are dropped without an error, so a cut result still answers
        // true.
        if (written < size - 1) buffer[written++] = unit;
    };
    for (const char16_t* p = template_text; *p; ++p) {
        if (*p != u'%') {
            put(*p);
            continue;
        }
        char16_t next = p[1];
        if (!next) break;
        ++p;
        if (next >= u'1' && next <= u'3') {
            // Inserted text is not scanned again: a "%2" inside text1 comes out literally.
            for (const char16_t* t = texts[next - u'1']; t && *t; ++t) put(*t);
        } else if (next == u'%') {
            put(u'%');
        } else {
            put(u'%');
            put(next);
        }
    }
    buffer[written] = 0;
    return true;
}

bool SubstituteTwoArgs(char16_t* buffer, int size, const char16_t* template_text, const char16_t* text1,
                       const char16_t* text2) {
    return SubstituteArgs(buffer, size, template_text, text1, text2, nullptr);
}

bool SubstituteArgNumber(char16_t* buffer, int size, const char16_t* template_text, const char16_t* text,
                         int number) {
    // The longest 32-bit value, -2147483648, takes 11 units plus the terminator.
    char16_t digits[16];
    IntToUni(number, digits, 10, 16);
    return SubstituteArgs(buffer, size, template_text, text, digits, nullptr);
}

}  // namespace velka
