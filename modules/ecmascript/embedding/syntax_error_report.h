#pragma once

namespace velka {

// Where a compile writes the message of a syntax error: the text, its
// capacity in characters, and the subject that follows "Syntax error"
// (for example "in call to eval").
struct SyntaxErrorReport {
    static constexpr int kCapacity = 1024;

    char16_t text[kCapacity] = {};
    int capacity = kCapacity;
    const char* subject = "";
};

}  // namespace velka
