#include "style/computed/script_type_check.h"

#include "core/text/uni_string.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"

namespace velka {

namespace {

DetectScriptTypeFunction GlobalDetectScriptType = nullptr;

// The registered answer; the script module's own DetectScriptType is the
// one registered, so this one stays out of the program's namespace.
int AskScriptType(const char16_t* type, const char16_t* language) {
    return GlobalDetectScriptType ? GlobalDetectScriptType(type, language) : 0;
}

}  // namespace

void SetDetectScriptType(DetectScriptTypeFunction function) { GlobalDetectScriptType = function; }

bool ScriptTypeAccepted(const MarkupElement* script) {
    UniString type_text;
    UniString language_text;
    const char16_t* type = script->GetAttrText(kAttrType, script->NamespaceIndex(), false, &type_text);
    const char16_t* language = script->GetAttrText(kAttrLanguage, script->NamespaceIndex(), false, &language_text);
    return AskScriptType(type, language) != 0;
}

}  // namespace velka
