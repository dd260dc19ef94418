#pragma once

namespace velka {

// Error kinds: the class of error object an error makes.
enum ErrorKind : int {
    kError = 0,
    kEvalError = 1,
    kRangeError = 2,
    kReferenceError = 3,
    kSyntaxError = 4,
    kTypeError = 5,
    kURIError = 6,
    kMemoryError = 7,
};

// Numbers of the runtime error texts (1 to 52); kNoErrorText stands for none.
enum RuntimeErrorText : int {
    kTextBooleanToString = 1,
    kTextBooleanValueOf = 2,
    kTextIllegalEval = 3,
    kTextNoConstruct = 4,
    kTextNoCall = 5,
    kTextRegExpCompile = 6,
    kTextRegExpSyntax = 7,
    kTextRegExpExec = 8,
    kTextRegExpTest = 9,
    kTextRegExpTestArguments = 10,
    kTextRegExpToString = 11,
    kTextRegExpCallArguments = 12,
    kTextRegExpNewArguments = 13,
    kTextRegExpNewFlags = 14,
    kTextStringToString = 15,
    kTextStringMatchArguments = 16,
    kTextStringSearchArguments = 17,
    kTextLocaleJoinBadResult = 18,
    kTextLocaleJoinNoMethod = 19,
    kTextNoPrimitive = 20,
    kTextArrayConstructorLength = 21,
    kTextInstanceofTarget = 22,
    kTextArrayLength = 23,
    kTextFunctionToString = 30,
    kTextApplyArguments = 31,
    kTextParameterList = 32,
    kTextFunctionBody = 33,
    kTextImplementation = 42,
    kTextJoinBadResult = 43,
    kTextJoinNoToString = 44,
    kTextSyntax = 47,
    kTextObjectTooLarge = 48,
    kTextSecurityRead = 49,
    kTextSecurityWrite = 50,
    kTextSecurityDelete = 51,
    kNoErrorText = 53,
};

// The text of a number from 1 to 52, else null.
const char* RuntimeErrorTextOf(int index);

}  // namespace velka
