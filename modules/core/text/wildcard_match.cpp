#include "core/text/wildcard_match.h"

#include "core/text/system_casing.h"
#include "core/text/text_length.h"
#include "core/text/text_search.h"

namespace velka {

namespace {

bool SameNoCase(char16_t a, char16_t b) {
    return a == b || SystemToLower(a) == SystemToLower(b);
}

// Length of the literal run at pattern (up to the next "*" or the end).
int RunLength(const char16_t* pattern) {
    int length = 0;
    while (pattern[length] && pattern[length] != u'*') ++length;
    return length;
}

bool StartsWithRun(const char16_t* text, const char16_t* run, int length) {
    for (int i = 0; i < length; ++i) {
        if (!text[i] || !SameNoCase(text[i], run[i])) return false;
    }
    return true;
}

// pattern stands at a "*".
bool MatchFromStar(const char16_t* text, const char16_t* pattern, bool whole) {
    const char16_t* run = pattern + 1;
    int length = RunLength(run);
    if (!run[length]) {
        // The last run.
        if (!length) return true;
        if (!whole) return UniFindNoCaseN(text, run, length) != nullptr;
        int text_length = UniLength(text);
        return text_length >= length && StartsWithRun(text + text_length - length, run, length);
    }
    // Try each occurrence of the run in turn against the rest of the pattern.
    for (const char16_t* at = UniFindNoCaseN(text, run, length); at;
         at = *at ? UniFindNoCaseN(at + 1, run, length) : nullptr) {
        if (MatchFromStar(at + length, run + length, whole)) return true;
    }
    return false;
}

}  // namespace

bool MatchWildcard(const char16_t* text, const char16_t* pattern, bool whole) {
    if (!text || !pattern) return false;
    int length = RunLength(pattern);
    if (!StartsWithRun(text, pattern, length)) return false;
    if (!pattern[length]) return !whole || !text[length];
    return MatchFromStar(text + length, pattern + length, whole);
}

}  // namespace velka
