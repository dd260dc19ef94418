#include "doctree/wml/wml_context.h"

#include <new>

#include "doctree/text/character_classes.h"
#include "doctree/wml/wml_variable.h"

namespace velka {

namespace {

// A new record of a name and value; null when out of memory.
WmlVariable* MakeVariable(const char16_t* name, const char16_t* value) {
    auto* variable = new (std::nothrow) WmlVariable;
    if (!variable) return nullptr;
    if (variable->SetName(name, TerminatedLength(name)) < 0 || variable->SetValue(value, TerminatedLength(value)) < 0) {
        delete variable;
        return nullptr;
    }
    return variable;
}

}  // namespace

WmlContext::~WmlContext() {
    variables_.DeleteAll();
    pending_values_.DeleteAll();
}

WmlVariable* WmlContext::FindRecord(const ListHead& list, const char16_t* name, int length) const {
    for (ListLink* link = list.First(); link; link = link->Next()) {
        auto* variable = static_cast<WmlVariable*>(link);
        if (variable->HasName(name, length)) return variable;
    }
    return nullptr;
}

const char16_t* WmlContext::FindVariable(const char16_t* name, int length) const {
    if (!name) return nullptr;
    if (length < 0) length = TerminatedLength(name);
    const WmlVariable* variable = FindRecord(pending_values_, name, length);
    if (!variable) variable = FindRecord(variables_, name, length);
    return variable ? variable->Value() : nullptr;
}

WmlVariable* WmlContext::SetVariable(const char16_t* name, const char16_t* value) {
    if (!name) return nullptr;
    if (WmlVariable* variable = FindRecord(variables_, name, TerminatedLength(name)))
        return variable->SetValue(value, TerminatedLength(value)) < 0 ? nullptr : variable;
    WmlVariable* variable = MakeVariable(name, value);
    if (variable) variable->AppendTo(&variables_);
    return variable;
}

WmlVariable* WmlContext::AddPendingValue(const char16_t* name, const char16_t* value) {
    WmlVariable* variable = name ? MakeVariable(name, value) : nullptr;
    if (variable) variable->AppendTo(&pending_values_);
    return variable;
}

}  // namespace velka
