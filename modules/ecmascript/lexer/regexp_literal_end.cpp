#include "ecmascript/lexer/regexp_literal_end.h"

namespace velka {

// Interim scanner until the pattern compiler is linked in: an unescaped "/"
// outside character classes and groups ends the pattern.
int FindRegExpLiteralEnd(const char16_t* pattern, const char16_t** end) {
    int depth = 0;
    bool in_class = false;
    for (const char16_t* c = pattern; *c; ++c) {
        if (*c == u'\\') {
            if (!c[1]) break;
            ++c;
        } else if (in_class) {
            if (*c == u']') in_class = false;
        } else if (*c == u'[') {
            in_class = true;
        } else if (*c == u'(') {
            ++depth;
        } else if (*c == u')') {
            if (--depth < 0) return -1;
        } else if (*c == u'/' && depth == 0) {
            *end = c;
            return 0;
        }
    }
    *end = nullptr;
    return -1;
}

}  // namespace velka
