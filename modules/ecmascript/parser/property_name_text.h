#pragma once

namespace velka {

// The text of a numeric property name in an object literal, as script code
// converts the number to a string (ECMA-262 9.8.1), copied into the syntax
// arena.
const char16_t* PropertyNameText(double number);

}  // namespace velka
