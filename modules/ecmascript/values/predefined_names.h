/*
 * Keeps a fixed vocabulary as a single macro list and derives the numbering from it. The enum here
 * and the table of texts in the source file both expand the same rows, so a name's enum value and
 * its text cannot drift apart. A name is then reached by enum value through Predefined or by
 * number through PredefinedByCode; both read the slot array in the engine state, which
 * InternPredefinedNames has to fill first. Position in the list is therefore part of the contract,
 * and the asserts below the enum stop the build when the main blocks move.
 */
#pragma once

namespace velka {

// The declaration is enough here, since the functions below only hand out pointers. Code that just
// compares names needs no more either, because equal texts share one cell; code that reads a
// name's length, hash or characters has to include interned_name.h.
struct InternedName;

// The engine's vocabulary, interned once at start into slots 1 to 240 of the
// engine state in this order. Built-in code names a predefined name by its
// code, 1000 plus its slot (code 1000 stands for the empty slot 0).
//   X: an ordinary name.
//   I: an internal name of a hidden property: the decimal text of 0x10000
//      plus a small number, which no identifier in script text can spell.
//   R: a reserved word; its name cell carries the reserved flag.
#define VELKA_PREDEFINED_NAMES(X, I, R)                           \
    X(Array, "Array")                                             \
    X(Boolean, "Boolean")                                         \
    X(DOMException, "DOMException")                               \
    X(DOMSTRING_SIZE_ERR, "DOMSTRING_SIZE_ERR")                   \
    X(Date, "Date")                                               \
    X(E, "E")                                                     \
    X(Error, "Error")                                             \
    X(EvalError, "EvalError")                                     \
    X(EventException, "EventException")                           \
    X(Function, "Function")                                       \
    X(HIERARCHY_REQUEST_ERR, "HIERARCHY_REQUEST_ERR")             \
    X(INDEX_SIZE_ERR, "INDEX_SIZE_ERR")                           \
    X(INUSE_ATTRIBUTE_ERR, "INUSE_ATTRIBUTE_ERR")                 \
    X(INVALID_ACCESS_ERR, "INVALID_ACCESS_ERR")                   \
    X(INVALID_CHARACTER_ERR, "INVALID_CHARACTER_ERR")             \
    X(INVALID_MODIFICATION_ERR, "INVALID_MODIFICATION_ERR")       \
    X(INVALID_STATE_ERR, "INVALID_STATE_ERR")                     \
    X(Infinity, "Infinity")                                       \
    X(LN10, "LN10")                                               \
    X(LN2, "LN2")                                                 \
    X(LOG10E, "LOG10E")                                           \
    X(LOG2E, "LOG2E")                                             \
    X(MAX_VALUE, "MAX_VALUE")                                     \
    X(MIN_VALUE, "MIN_VALUE")                                     \
    X(Math, "Math")                                               \
    X(MemoryError, "MemoryError")                                 \
    X(NAMESPACE_ERR, "NAMESPACE_ERR")                             \
    X(NEGATIVE_INFINITY, "NEGATIVE_INFINITY")                     \
    X(NOT_FOUND_ERR, "NOT_FOUND_ERR")                             \
    X(NOT_SUPPORTED_ERR, "NOT_SUPPORTED_ERR")                     \
    X(NO_DATA_ALLOWED_ERR, "NO_DATA_ALLOWED_ERR")                 \
    X(NO_MODIFICATION_ALLOWED_ERR, "NO_MODIFICATION_ALLOWED_ERR") \
    X(NaN, "NaN")                                                 \
    X(Number, "Number")                                           \
    X(Object, "Object")                                           \
    X(PI, "PI")                                                   \
    X(POSITIVE_INFINITY, "POSITIVE_INFINITY")                     \
    X(RangeError, "RangeError")                                   \
    X(ReferenceError, "ReferenceError")                           \
    X(RegExp, "RegExp")                                           \
    X(SQRT1_2, "SQRT1_2")                                         \
    X(SQRT2, "SQRT2")                                             \
    X(SYNTAX_ERR, "SYNTAX_ERR")                                   \
    X(String, "String")                                           \
    X(SyntaxError, "SyntaxError")                                 \
    X(TypeError, "TypeError")                                     \
    X(UNSPECIFIED_EVENT_TYPE_ERR, "UNSPECIFIED_EVENT_TYPE_ERR")   \
    X(URIError, "URIError")                                       \
    X(UTC, "UTC")                                                 \
    X(WRONG_DOCUMENT_ERR, "WRONG_DOCUMENT_ERR")                   \
    X(Abs, "abs")                                                 \
    X(Acos, "acos")                                               \
    X(Alert, "alert")                                             \
    X(Anchor, "anchor")                                           \
    X(Apply, "apply")                                             \
    X(Arguments, "arguments")                                     \
    X(Asin, "asin")                                               \
    X(Atan, "atan")                                               \
    X(Atan2, "atan2")                                             \
    X(Big, "big")                                                 \
    X(Blink, "blink")                                             \
    X(Bold, "bold")                                               \
    X(Call, "call")                                               \
    X(Callee, "callee")                                           \
    X(Ceil, "ceil")                                               \
    X(CharAt, "charAt")                                           \
    X(CharCodeAt, "charCodeAt")                                   \
    X(Code, "code")                                               \
    X(Compile, "compile")                                         \
    X(Concat, "concat")                                           \
    X(Constructor, "constructor")                                 \
    X(Cos, "cos")                                                 \
    X(DecodeURI, "decodeURI")                                     \
    X(DecodeURIComponent, "decodeURIComponent")                   \
    X(Dollar1, "$1")                                              \
    X(Dollar2, "$2")                                              \
    X(Dollar3, "$3")                                              \
    X(Dollar4, "$4")                                              \
    X(Dollar5, "$5")                                              \
    X(Dollar6, "$6")                                              \
    X(Dollar7, "$7")                                              \
    X(Dollar8, "$8")                                              \
    X(Dollar9, "$9")                                              \
    X(EncodeURI, "encodeURI")                                     \
    X(EncodeURIComponent, "encodeURIComponent")                   \
    X(Escape, "escape")                                           \
    X(Eval, "eval")                                               \
    X(Exec, "exec")                                               \
    X(Exp, "exp")                                                 \
    X(Fixed, "fixed")                                             \
    X(Floor, "floor")                                             \
    X(Fontcolor, "fontcolor")                                     \
    X(Fontsize, "fontsize")                                       \
    X(FromCharCode, "fromCharCode")                               \
    X(GetDate, "getDate")                                         \
    X(GetDay, "getDay")                                           \
    X(GetFullYear, "getFullYear")                                 \
    X(GetHours, "getHours")                                       \
    X(GetMilliseconds, "getMilliseconds")                         \
    X(GetMinutes, "getMinutes")                                   \
    X(GetMonth, "getMonth")                                       \
    X(GetSeconds, "getSeconds")                                   \
    X(GetTime, "getTime")                                         \
    X(GetTimezoneOffset, "getTimezoneOffset")                     \
    X(GetUTCDate, "getUTCDate")                                   \
    X(GetUTCDay, "getUTCDay")                                     \
    X(GetUTCFullYear, "getUTCFullYear")                           \
    X(GetUTCHours, "getUTCHours")                                 \
    X(GetUTCMilliseconds, "getUTCMilliseconds")                   \
    X(GetUTCMinutes, "getUTCMinutes")                             \
    X(GetUTCMonth, "getUTCMonth")                                 \
    X(GetUTCSeconds, "getUTCSeconds")                             \
    X(GetYear, "getYear")                                         \
    X(Global, "global")                                           \
    X(HasOwnProperty, "hasOwnProperty")                           \
    X(IgnoreCase, "ignoreCase")                                   \
    X(Index, "index")                                             \
    X(IndexOf, "indexOf")                                         \
    X(Input, "input")                                             \
    X(IsFinite, "isFinite")                                       \
    X(IsNaN, "isNaN")                                             \
    X(IsPrototypeOf, "isPrototypeOf")                             \
    X(Italics, "italics")                                         \
    X(Join, "join")                                               \
    X(LastIndex, "lastIndex")                                     \
    X(LastIndexOf, "lastIndexOf")                                 \
    X(Length, "length")                                           \
    X(Link, "link")                                               \
    X(LocaleCompare, "localeCompare")                             \
    X(Log, "log")                                                 \
    X(Match, "match")                                             \
    X(Max, "max")                                                 \
    X(Message, "message")                                         \
    X(Min, "min")                                                 \
    X(Multiline, "multiline")                                     \
    X(Name, "name")                                               \
    X(SourceLocation, "velka#sourceloc")                          \
    X(Parse, "parse")                                             \
    X(ParseFloat, "parseFloat")                                   \
    X(ParseInt, "parseInt")                                       \
    X(Pop, "pop")                                                 \
    X(Pow, "pow")                                                 \
    I(ArgumentsValues, "65546")                                   \
    I(ArgumentsTemplate, "65547")                                 \
    I(DebugKind, "65542")                                         \
    I(NativeGlobal, "65545")                                      \
    I(FunctionName, "65539")                                      \
    I(DebugParseMode, "65544")                                    \
    I(DebugSequence, "65543")                                     \
    I(DebugSource, "65540")                                       \
    I(DebugOrigin, "65541")                                       \
    I(PrimitiveValue, "65538")                                    \
    X(PropertyIsEnumerable, "propertyIsEnumerable")               \
    X(Prototype, "prototype")                                     \
    X(Push, "push")                                               \
    X(Random, "random")                                           \
    X(Replace, "replace")                                         \
    X(Reverse, "reverse")                                         \
    X(Round, "round")                                             \
    X(Search, "search")                                           \
    X(SetDate, "setDate")                                         \
    X(SetFullYear, "setFullYear")                                 \
    X(SetHours, "setHours")                                       \
    X(SetMilliseconds, "setMilliseconds")                         \
    X(SetMinutes, "setMinutes")                                   \
    X(SetMonth, "setMonth")                                       \
    X(SetSeconds, "setSeconds")                                   \
    X(SetTime, "setTime")                                         \
    X(SetUTCDate, "setUTCDate")                                   \
    X(SetUTCFullYear, "setUTCFullYear")                           \
    X(SetUTCHours, "setUTCHours")                                 \
    X(SetUTCMilliseconds, "setUTCMilliseconds")                   \
    X(SetUTCMinutes, "setUTCMinutes")                             \
    X(SetUTCMonth, "setUTCMonth")                                 \
    X(SetUTCSeconds, "setUTCSeconds")                             \
    X(SetYear, "setYear")                                         \
    X(Shift, "shift")                                             \
    X(Sin, "sin")                                                 \
    X(Slice, "slice")                                             \
    X(Small, "small")                                             \
    X(Sort, "sort")                                               \
    X(Source, "source")                                           \
    X(Splice, "splice")                                           \
    X(Split, "split")                                             \
    X(Sqrt, "sqrt")                                               \
    X(Strike, "strike")                                           \
    X(Sub, "sub")                                                 \
    X(Substr, "substr")                                           \
    X(Substring, "substring")                                     \
    X(Sup, "sup")                                                 \
    X(Tan, "tan")                                                 \
    X(Test, "test")                                               \
    X(ToDateString, "toDateString")                               \
    X(ToExponential, "toExponential")                             \
    X(ToFixed, "toFixed")                                         \
    X(ToGMTString, "toGMTString")                                 \
    X(ToLocaleDateString, "toLocaleDateString")                   \
    X(ToLocaleLowerCase, "toLocaleLowerCase")                     \
    X(ToLocaleString, "toLocaleString")                           \
    X(ToLocaleTimeString, "toLocaleTimeString")                   \
    X(ToLocaleUpperCase, "toLocaleUpperCase")                     \
    X(ToLowerCase, "toLowerCase")                                 \
    X(ToPrecision, "toPrecision")                                 \
    X(ToString, "toString")                                       \
    X(ToTimeString, "toTimeString")                               \
    X(ToUTCString, "toUTCString")                                 \
    X(ToUpperCase, "toUpperCase")                                 \
    X(Undefined, "undefined")                                     \
    X(Unescape, "unescape")                                       \
    X(Unshift, "unshift")                                         \
    X(ValueOf, "valueOf")                                         \
    R(KeywordBreak, "break")                                      \
    R(KeywordCase, "case")                                        \
    R(KeywordCatch, "catch")                                      \
    R(KeywordContinue, "continue")                                \
    R(KeywordDefault, "default")                                  \
    R(KeywordDelete, "delete")                                    \
    R(KeywordDo, "do")                                            \
    R(KeywordElse, "else")                                        \
    R(KeywordFinally, "finally")                                  \
    R(KeywordFor, "for")                                          \
    R(KeywordFunction, "function")                                \
    R(KeywordGoto, "goto")                                        \
    R(KeywordIf, "if")                                            \
    R(KeywordIn, "in")                                            \
    R(KeywordInstanceof, "instanceof")                            \
    R(KeywordNew, "new")                                          \
    R(KeywordReturn, "return")                                    \
    R(KeywordSwitch, "switch")                                    \
    R(KeywordThis, "this")                                        \
    R(KeywordThrow, "throw")                                      \
    R(KeywordTry, "try")                                          \
    R(KeywordTypeof, "typeof")                                    \
    R(KeywordVar, "var")                                          \
    R(KeywordVoid, "void")                                        \
    R(KeywordWhile, "while")                                      \
    R(KeywordWith, "with")                                        \
    R(KeywordFalse, "false")                                      \
    R(KeywordTrue, "true")                                        \
    R(KeywordNull, "null")

// No row is given a value of its own, so the compiler numbers them by position: kNone is 0, kArray
// 1, kBoolean 2, and so on to kValueOf at 211 and kKeywordNull at 240. A row added or removed in
// the middle shifts all the rows after it, and with them their codes. Uses of the enum follow such
// a shift when recompiled, but a code written out as a plain number does not and would then name a
// neighbour. For example, a new row ahead of kBoolean would make 1002 mean the new name and 1003
// mean "Boolean".
enum class PredefinedName : int {
    kNone = 0,
// Makes an enumerator from the id and ignores the text: the row for "Array" becomes kArray
// followed by a comma. The comma has to come from here because the list puts nothing between its
// rows. Ids must be unique and valid in an identifier, which the texts need not be, so "$1" goes
// by the id Dollar1. An operand of ## is not macro-expanded first, so a macro that some header
// defines under a short id such as E or PI does not disturb the result.
#define VELKA_PREDEFINED_NAME_ENUM(id, text) k##id,
    // The same macro serves all three kinds, since the enum needs only positions and not what sort
    // of name a row holds. None of the three may expand to nothing: without the internal rows, ten
    // enumerators would vanish and kPropertyIsEnumerable would fall from 153 to 143, out of step
    // with the table of texts. That table does tell the kinds apart, but only to mark the reserved
    // words; ordinary and internal names share one entry macro there. The last row ends in a comma
    // too, so kCount can follow directly.
    VELKA_PREDEFINED_NAMES(VELKA_PREDEFINED_NAME_ENUM, VELKA_PREDEFINED_NAME_ENUM, VELKA_PREDEFINED_NAME_ENUM)
#undef VELKA_PREDEFINED_NAME_ENUM
        kCount
};

// One past the last name, with the empty slot 0 counted in: 240 names and slot 0 make 241. It is
// the length the slot array needs and the end of the loop that fills it, so it is not itself a
// valid slot. The table of texts is checked against it as well, which catches a table that lacks
// its leading empty row.
inline constexpr int kPredefinedNameSlots = static_cast<int>(PredefinedName::kCount);
// Added to a slot to form its code: kArray is 1001, kArgumentsValues 1143, kKeywordBreak 1212 and
// kKeywordNull 1240. Slots and codes are different numbers for the same name and must not be
// mixed: PredefinedByCode takes this base off again, so a bare slot such as 1 would end up as
// index -999.
inline constexpr int kPredefinedNameCodeBase = 1000;
// The reserved words fill the end of the list, slots 212 to 240, 29 in all with false, true and
// null. While they stay together and last, comparing a slot with this number is enough to tell a
// reserved word from other names. A new ordinary name therefore goes ahead of kKeywordBreak, and
// this number rises with it. The flag that IsReservedName reads does not depend on it; that one
// comes from the kind of the row.
inline constexpr int kFirstReservedWordSlot = 212;

// Fails when a row is added or removed without this number being changed too, a reminder that the
// codes after that row have moved. A row that merely changes places leaves the total at 241, which
// is why the next two asserts look at positions inside the list.
static_assert(kPredefinedNameSlots == 241);
// Pins the start of the internal names, with the 142 rows from kArray to kPow before them. One
// more ordinary name in that stretch would make this 144 and stop the build. The block runs on to
// kPrimitiveValue at 152. Its rows do not follow the order of their texts: slot 143 holds "65546"
// and slot 152 holds "65538", so neither number can be worked out from the other.
static_assert(static_cast<int>(PredefinedName::kArgumentsValues) == 143);
// Ties the hand-written 212 to the real place of the first reserved word. Together the three
// asserts fix the lengths of three stretches: 142 rows before the internal names, 69 from there to
// kValueOf, and 29 reserved words, 240 in all. They see lengths and not order, so two rows swapped
// within a stretch still compile while their codes change places. Keep the order of existing rows
// for that reason, even where it is not alphabetical.
static_assert(static_cast<int>(PredefinedName::kKeywordBreak) == kFirstReservedWordSlot);

// Interns every predefined name into the engine state's slots, flagging the
// reserved words. Out of memory throws -2.
void InternPredefinedNames();

// The name in a slot, and the name of a code 1000 to 1240.
InternedName* Predefined(PredefinedName slot);
// Takes 1000 off the code and uses the rest directly as an index, so the caller must keep to the
// range: 1212 reads slot 212, "break", while 999 or 1241 would read outside the slots. Code 1000
// reads slot 0, which InternPredefinedNames leaves untouched, so it yields no name from the list.
// The result is the shared cell itself and can be compared by pointer with any interned name.
InternedName* PredefinedByCode(int code);

}  // namespace velka
