/*
 * Holds the fixed texts of runtime errors in a table indexed by error number. The functions that
 * build error objects look a text up by number and leave that part of the message out when they
 * get null.
 */
#include "ecmascript/runtime/runtime_error_texts.h"

#include <iterator>

namespace velka {

namespace {

// The position is the number, so the order must match the RuntimeErrorText constants: entry 1 is
// kTextBooleanToString and entry 47 is kTextSyntax. Entry 0 is a null filler that lets numbering
// start at 1. Some entries, such as 24 to 29 for Date, have no constant but still hold their
// places; removing one would shift every text after it.
constexpr const char* kTexts[] = {
    nullptr,
    "Boolean.prototype.toString requires a Boolean object",
    "Boolean.prototype.valueOf requires a Boolean object",
    "Illegal use of eval",
    "The Object does not implement [[Construct]]",
    "The Object does not implement [[Call]]",
    "RegExp.prototype.compile requires a RegExp object",
    "RegExp.prototype.compile: syntax error in pattern or string",
    "RegExp.prototype.exec requires a RegExp object",
    "RegExp.prototype.test requires a RegExp object",
    "RegExp.prototype.test was called with the wrong number of arguments",
    "RegExp.prototype.toString requires a RegExp object",
    "RegExp was called with the wrong number of arguments",
    "new RegExp was called with the wrong number of arguments",
    "new RegExp cannot be called on both a RegExp and a defined set of flags",
    "String.prototype.toString requires a String object",
    "String.prototype.match was called with the wrong number of arguments",
    "String.prototype.search was called with the wrong number of arguments",
    "array.prototype.toLocaleString: array element's toLocaleString method did not return a string or a String",
    "array.prototype.toLocaleString: array element does not implement toLocaleString",
    "Object cannot be converted to primitive value",
    "Length given to Array constructor is out of range",
    "Second argument to 'instanceof' does not implement [[HasInstance]]",
    "Attempted to set Array.length to non-integer or negative value",
    "Date.[[toString]] requires a Date object",
    "Date.[[valueOf]] requires a Date object",
    "Date.[[get]] requires a Date object",
    "Date.[[set]] requires a Date object",
    "Date.parse was called with the wrong number of arguments",
    "Date.UTC was called with the wrong number of arguments",
    "Function.prototype.toString was called on an object that was not a Function",
    "Function.prototype.apply was called with a second argument of the wrong type",
    "Parse error in function parameter list",
    "Parse error in function body",
    "Number.prototype.toString requires a Number object",
    "Number.prototype.valueOf requires a Number object",
    "Number.prototype.toFixed requires a Number object",
    "Number.prototype.toFixed: too many decimal places requested",
    "Number.prototype.toExponential requires a Number object",
    "Number.prototype.toExponential: too many decimal places requested",
    "Number.prototype.toPrecision requires a Number object",
    "Number.prototype.toPrecision: too many decimal places requested",
    "Implementation error",
    "Array.prototype.join: array element's toString method did not return a string or a String",
    "Array.prototype.join: array element does not implement toString",
    "Invalid characters in string",
    "Malformed URI",
    "Syntax error",
    "Object too large (implementation limit)",
    "Security error: attempted to read protected variable",
    "Security error: attempted to write protected variable",
    "Security error: attempted to delete protected variable",
    "Security violation",
};

// One filler plus texts 1 to 52. This catches an added or lost entry at compile time, but not two
// that were swapped. kNoErrorText is 53, the first index past the table, so a new text at the end
// would take over that number unless the constant moves too.
static_assert(std::size(kTexts) == 53);

}  // namespace

// Both ends are checked before indexing, so 0, negative numbers and kNoErrorText give null, while
// 52 gives "Security violation". The result points to a literal and must not be freed.
const char* RuntimeErrorTextOf(int index) {
    return index >= 1 && index < static_cast<int>(std::size(kTexts)) ? kTexts[index] : nullptr;
}

}  // namespace velka
