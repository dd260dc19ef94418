#pragma once

namespace velka {

// What happens to the text of a SCRIPT element.
enum ScriptType : int {
    kScriptVbScript = -1,  // rewritten into a call of the VBScript rewriter, then run
    kScriptNotRun = 0,
    kScriptEcmaScript = 1,
};

// Decides from the element's type and language attributes (either may be
// null). A non-empty type decides alone: text/javascript, text/jscript,
// text/ecmascript (each also with "x-"), application/x-javascript, or
// text/vbscript, optionally followed by ";version=N[.M]" parameters (at most
// 1.5 for the script types). Otherwise the language decides.
int DetectScriptType(const char16_t* type, const char16_t* language);

// Reads a version "major[.minor]" that must end at ";" or at the end of the
// text: the position of that character, or null when there is no such
// version (a minor part is refused when minor is null).
const char16_t* ParseScriptVersion(const char16_t* text, int* major, int* minor);

}  // namespace velka
