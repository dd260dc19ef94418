#pragma once

namespace velka {

class MarkupElement;

// The scripting environment's answer whether it runs scripts of a TYPE and
// LANGUAGE (texts, null when absent): the script type, or 0 when it does
// not run them. The environment registers it; without one no script runs.
using DetectScriptTypeFunction = int (*)(const char16_t* type, const char16_t* language);

void SetDetectScriptType(DetectScriptTypeFunction function);

// Whether the scripting environment runs a SCRIPT element, by its TYPE and
// LANGUAGE attributes.
bool ScriptTypeAccepted(const MarkupElement* script);

}  // namespace velka
