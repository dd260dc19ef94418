/*
 * Maps a token number back to its text, trying the listed tokens through a generated switch and
 * then the single punctuators by character code.
 */
#include "ecmascript/lexer/script_token.h"

namespace velka {

namespace {

constexpr const char* kSingleCharacterTokens[] = {"!", "%", "&", "(", ")", "*", "+", ",", "-", ".", "/", ":",
                                                  ";", "<", "=", ">", "?", "[", "]", "^", "{", "|", "}", "~"};

}  // namespace

const char* ScriptTokenText(int token) {
    switch (token) {
    case kTokenEnd:
        return "end";
#define VELKA_SCRIPT_TOKEN_TEXT(name, code, text) \
    case code:                                    \
        return text;
        VELKA_SCRIPT_TOKENS(VELKA_SCRIPT_TOKEN_TEXT)
#undef VELKA_SCRIPT_TOKEN_TEXT
    default:
        break;
    }
    // Token 43, for example, finds "+" here; the strings are literals, so callers never free the
    // result.
    for (const char* text : kSingleCharacterTokens) {
        if (text[0] == token) return text;
    }
    return "?";
}

}  // namespace velka
