/*
 * Describes a compiled text as a script object: source given in pieces is first joined into one
 * string, then takes the same path as whole text, which stores each detail as a DontEnum property.
 */
#include "ecmascript/functions/source_info.h"

#include <cstring>

#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

void PutHidden(ScriptObject* object, PredefinedName name, ScriptValue value) {
    object->PutName(Predefined(name), value, object, kAttributeDontEnum);
}

}  // namespace

ScriptObject* NewSourceInfo(StringValue* text, const char16_t* origin, const char16_t* kind, bool functionBody,
                            int32_t sequence) {
    ScriptObject* info = NewObject(nullptr, ClassId::kObject);
    PutHidden(info, PredefinedName::kDebugSource, ScriptValue::String(text));
    // A null origin or kind adds no property at all, so a reader of the object finds it absent,
    // not empty.
    if (origin) PutHidden(info, PredefinedName::kDebugOrigin, ScriptValue::String(NewString(origin)));
    if (kind) PutHidden(info, PredefinedName::kDebugKind, ScriptValue::String(NewString(kind)));
    PutHidden(info, PredefinedName::kDebugParseMode, ScriptValue::Boolean(!functionBody));
    PutHidden(info, PredefinedName::kDebugSequence, ScriptValue::Number(sequence));
    return info;
}

ScriptObject* NewSourceInfoFromPieces(const SourcePiece* pieces, uint32_t count, const char16_t* origin,
                                      const char16_t* kind, bool functionBody, int32_t sequence) {
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) total += pieces[i].length;
    StringValue* text = NewStringOfLength(static_cast<uint32_t>(total));
    // Write cursor into the new string's buffer: pieces of length 3, 0 and 2 give a total of 5 and
    // are copied at offsets 0 and 3.
    char16_t* at = GetChars(text);
    for (uint32_t i = 0; i < count; ++i) {
        // Lengths count UTF-16 units, hence the scaling to bytes. An empty piece may have null
        // chars, which memcpy must not receive even for zero bytes.
        if (pieces[i].length) std::memcpy(at, pieces[i].chars, pieces[i].length * sizeof(char16_t));
        at += pieces[i].length;
    }
    return NewSourceInfo(text, origin, kind, functionBody, sequence);
}

}  // namespace velka
