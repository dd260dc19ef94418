#include "style/computed/script_type_check.h"

#include "core/text/uni_string.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"

namespace velka {

namespace {

DetectScriptTypeFunction GlobalDetectScriptType = nullptr;

}  // namespace

void SetDetectScriptType(DetectScriptTypeFunction function) { GlobalDetectScriptType = function; }

int DetectScriptType(const char16_t* type, const char16_t* language) {
    return GlobalDetectScriptType ? GlobalDetectScriptType(type, language) : 0;
}

bool ScriptTypeAccepted(const MarkupElement* script) {
    UniString type_text;
    UniString language_text;
    const char16_t* type = script->GetAttrText(kAttrType, script->NamespaceIndex(), false, &type_text);
    const char16_t* language = script->GetAttrText(kAttrLanguage, script->NamespaceIndex(), false, &language_text);
    return DetectScriptType(type, language) != 0;
}

}  // namespace velka
