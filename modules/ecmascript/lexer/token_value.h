#pragma once

namespace velka {

struct InternedName;
struct StringValue;

// The value the lexer gives with a token: an identifier's interned name, a
// string literal's string, a number, or a regular-expression literal's text
// ("/pattern/flags", terminated, in the syntax arena).
union TokenValue {
    InternedName* name;
    StringValue* string;
    double number;
    const char16_t* regexp;
};

}  // namespace velka
