/*
 * Sorts the text of SCRIPT elements into ECMAScript, VBScript or text that is not run.
 * DetectScriptType is the entry: a non-empty type attribute is taken apart into prefix, language
 * name and version parameters; otherwise the language attribute is matched against known names.
 * Both paths read versions with ParseScriptVersion and hold ECMAScript to the same limit. Scanning
 * stops at the terminating zero, so both attributes must be zero-terminated.
 */
#include "dom/script/script_type.h"

#include "core/text/ascii.h"
#include "core/text/keyword_match.h"

namespace velka {

namespace {

constexpr int kLargestVersionPart = 1000000;

// Reads a run of digits (at least one), saturating; the position after it
// or null.
const char16_t* ReadNumber(const char16_t* text, int* out) {
    if (!IsAsciiDigit(*text)) return nullptr;
    int value = 0;
    for (; IsAsciiDigit(*text); ++text) {
        // Further digits are skipped but no longer counted: "12345678" gives 1234567, and the
        // largest possible result, 9999999, stays well inside an int.
        if (value < kLargestVersionPart) value = value * 10 + (*text - u'0');
    }
    *out = value;
    return text;
}

bool ScriptVersionAllowed(int major, int minor) {
    return major == 1 && minor <= 5;
}

// The language named after "text/" (and an optional "x-"): its type and
// the number of characters of its name, or kScriptNotRun.
int TextSubtype(const char16_t* subtype, int* length) {
    struct Name {
        const char* keyword;
        int length;
        int type;
    };
    static constexpr Name kNames[] = {
        {"JSCRIPT", 7, kScriptEcmaScript},
        {"JAVASCRIPT", 10, kScriptEcmaScript},
        {"ECMASCRIPT", 10, kScriptEcmaScript},
        {"VBSCRIPT", 8, kScriptVbScript},
    };
    for (const Name& name : kNames) {
        if (UniMatchesKeywordN(subtype, name.keyword, name.length)) {
            *length = name.length;
            return name.type;
        }
    }
    return kScriptNotRun;
}

int TypeAttributeDecides(const char16_t* type) {
    int script = kScriptNotRun;
    int length = 0;
    const char16_t* at = type;
    if (UniMatchesKeywordN(at, "TEXT/", 5)) {
        at += 5;
        if (UniMatchesKeywordN(at, "X-", 2)) at += 2;
        script = TextSubtype(at, &length);
    } else if (UniMatchesKeywordN(at, "APPLICATION/X-JAVASCRIPT", 24)) {
        script = kScriptEcmaScript;
        length = 24;
    }
    if (script == kScriptNotRun) return kScriptNotRun;
    // Only ";version=" parameters may follow, each with a version.
    for (at += length; *at;) {
        // TextSubtype matches only the start of a name, so leftovers are refused here:
        // "text/javascript1.2" stops at "1", while "text/javascript;version=1.2" passes. The 9
        // below skips ";" and the eight characters of "VERSION=".
        if (*at != u';' || !UniMatchesKeywordN(at + 1, "VERSION=", 8)) return kScriptNotRun;
        int major = 0;
        int minor = 0;
        at = ParseScriptVersion(at + 9, &major, &minor);
        if (!at) return kScriptNotRun;
        // VBScript parameters must be well formed too, but their version has no limit.
        if (script == kScriptEcmaScript && !ScriptVersionAllowed(major, minor)) return kScriptNotRun;
    }
    return script;
}

int LanguageAttributeDecides(const char16_t* language) {
    if (!language || !*language) return kScriptEcmaScript;
    if (UniMatchesKeywordN(language, "LIVESCRIPT", 10) || UniMatchesKeyword(language, "JSCRIPT") ||
        UniMatchesKeyword(language, "JAVASCRIPT") || UniMatchesKeyword(language, "ECMASCRIPT")) {
        return kScriptEcmaScript;
    }
    if (UniMatchesKeywordN(language, "JAVASCRIPT", 10)) {
        // Whatever stands before the first "1" is passed over.
        const char16_t* at = language + 10;
        while (*at && *at != u'1') ++at;
        if (!*at) return kScriptEcmaScript;
        int major = 0;
        int minor = 0;
        const char16_t* end = ParseScriptVersion(at, &major, &minor);
        // ParseScriptVersion also accepts ";" as an end, but a language value must really end
        // there. "JavaScript1.5" runs, "JavaScript1.6" does not.
        return end && !*end && ScriptVersionAllowed(major, minor) ? kScriptEcmaScript : kScriptNotRun;
    }
    if (UniMatchesKeyword(language, "VBSCRIPT")) return kScriptVbScript;
    return kScriptNotRun;
}

}  // namespace

const char16_t* ParseScriptVersion(const char16_t* text, int* major, int* minor) {
    *major = 0;
    if (minor) *minor = 0;
    if (!text) return nullptr;
    const char16_t* at = ReadNumber(text, major);
    if (!at) return nullptr;
    if (*at == u'.') {
        if (!minor) return nullptr;
        at = ReadNumber(at + 1, minor);
        if (!at) return nullptr;
    }
    return *at == u';' || *at == 0 ? at : nullptr;
}

int DetectScriptType(const char16_t* type, const char16_t* language) {
    // An unknown type is final: "text/plain" is not run even beside the language "JavaScript".
    if (type && *type) return TypeAttributeDecides(type);
    return LanguageAttributeDecides(language);
}

}  // namespace velka
