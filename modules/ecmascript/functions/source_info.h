#pragma once

#include <cstdint>

namespace velka {

class ScriptObject;
struct StringValue;

// The debug-information object of a compiled text (a plain object without
// prototype, every property DontEnum): the source text, the origin URL
// text and the kind text when given, whether the text was parsed as a
// function body (stored negated) and the sequence number. Out of memory
// throws -2.
ScriptObject* NewSourceInfo(StringValue* text, const char16_t* origin, const char16_t* kind, bool functionBody,
                            int32_t sequence);

// One piece of source text for NewSourceInfoFromPieces.
struct SourcePiece {
    const char16_t* chars;
    uint32_t length;
};

// The pieces joined into one string, then NewSourceInfo.
ScriptObject* NewSourceInfoFromPieces(const SourcePiece* pieces, uint32_t count, const char16_t* origin,
                                      const char16_t* kind, bool functionBody, int32_t sequence);

}  // namespace velka
