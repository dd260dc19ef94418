#pragma once

namespace velka {

// Codes of compile errors; each throws the syntax-error status, without a
// source position.
enum CompileErrorCode : int {
    kCompileErrorNoTarget = 3,        // break/continue/goto target that does not exist
    kCompileErrorRepeatedLabel = 4,   // a label that repeats an enclosing label
    kCompileErrorTooLarge = 5,        // a value that does not fit its argument field
};

[[noreturn]] void CompileError(int code);
// An operator code outside its table, an elision asked for its value: -1.
[[noreturn]] void InternalError();

}  // namespace velka
