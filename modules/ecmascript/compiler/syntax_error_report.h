#pragma once

namespace velka {

class ParseContext;

// Where a compile writes the message of a syntax error: the text, its
// capacity in characters, and the subject that follows "Syntax error"
// (for example "in call to eval").
struct SyntaxErrorReport {
    static constexpr int kCapacity = 1024;

    char16_t text[kCapacity] = {};
    int capacity = kCapacity;
    const char* subject = "";
};

// Writes the message of the context's syntax error: its line, the kind and
// origin of the script when given, and an excerpt of the source line with a
// marker under the error. Errors without a recorded position (found by the
// parser's actions or the code generator) say so instead.
void FormatSyntaxError(const ParseContext& context, SyntaxErrorReport& report, const char16_t* origin,
                       const char16_t* kind);

}  // namespace velka
