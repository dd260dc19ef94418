/*
 * Keeps common strings in the engine state so that conversions can hand out the same object again.
 * InitSharedStrings fills the literal texts up front and must run before LiteralText is used,
 * whereas CharacterString fills its table on demand.
 */
#include "ecmascript/values/shared_strings.h"

#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

constexpr int kUndefinedText = 0;
constexpr int kNullText = 1;
constexpr int kFalseText = 2;
constexpr int kTrueText = 3;

}  // namespace

void InitSharedStrings() {
    ScriptEngineState& state = EngineState();
    state.literal_texts[kUndefinedText] = NewAsciiString("undefined");
    state.literal_texts[kNullText] = NewAsciiString("null");
    state.literal_texts[kFalseText] = NewAsciiString("false");
    state.literal_texts[kTrueText] = NewAsciiString("true");
}

StringValue* LiteralText(ScriptValue value) {
    const ScriptEngineState& state = EngineState();
    switch (value.tag) {
        case ValueTag::kUndefined:
            return state.literal_texts[kUndefinedText];
        case ValueTag::kNull:
            return state.literal_texts[kNullText];
        case ValueTag::kBoolean:
            // Picks the slot by the same constants InitSharedStrings filled it with, so the two
            // must change together.
            return state.literal_texts[value.AsBoolean() ? kTrueText : kFalseText];
        default:
            return nullptr;
    }
}

StringValue* CharacterString(char16_t code) {
    // The explicit count of 1 matters: code is a lone character with no terminator behind it.
    if (code >= kSharedCharacterCount) return NewString(&code, 1);
    // Made on first use: a program that never meets a character does not
    // keep its string alive (nor has the collector mark it).
    StringValue*& shared = EngineState().character_strings[code];
    // shared refers to the table slot itself, so the assignment also stores the string for later
    // calls.
    if (!shared) shared = NewString(&code, 1);
    return shared;
}

}  // namespace velka
