/*
 * Implements the String constructor, String.fromCharCode and the methods of the String prototype
 * that need no pattern matching, split being the one that also accepts a RegExp. The usual path of
 * a method is to have PrepareStringMethod convert this and the arguments onto its own frame,
 * compute on the converted values, and leave the answer on top of that frame. A nonzero status
 * from a conversion is returned unchanged, and a suspended routine is entered again from its top
 * with the frame's resume word set, so the code before a conversion must tolerate running twice.
 * One routine may serve several script methods, told apart by its magic number.
 * InstallStringLibrary binds routines, magics and quick variants to their names.
 */
#include "ecmascript/builtins/string/string_library.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "ecmascript/builtins/array/array_object.h"
#include "ecmascript/builtins/object/standard_class_setup.h"
#include "ecmascript/builtins/regexp/regexp_object.h"
#include "ecmascript/builtins/string/string_regexp_methods.h"
#include "ecmascript/builtins/string/string_this_value.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/primitive_to_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/case_mapping.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/shared_strings.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Used for the positions of indexOf, lastIndexOf, substring and substr. The result stays a double,
// so a large position can still be compared with a length before being narrowed.
double Integer(ScriptValue value) {
    return NumberToInteger(value).AsNumber();
}

// A position of charAt, charCodeAt or slice: made integral with NaN as 0
// and the infinities kept, never cut to 32 bits, so that 2^32 + 1 and
// Infinity lie beyond any string rather than meaning 1 or 0.
double Position(ScriptValue value) {
    // The value must already be a number, as the "n" conversion leaves it; nothing is converted
    // here.
    double number = value.AsNumber();
    return std::isnan(number) ? 0 : std::trunc(number);
}

// The character a position of charAt or charCodeAt names in a string of
// `length` characters, as Position would make it integral (NaN and the
// fractions above -1 mean 0); false when it lies outside. The integral
// part is taken by the conversion itself, which truncates toward zero.
bool CharacterIndex(double position, uint32_t length, uint32_t* at) {
    // The range test comes before the cast because converting a double outside the uint32_t range
    // is undefined. In "abc", 1.9 passes and becomes 1, while 3 fails.
    if (position >= 0 && position < length) {
        *at = static_cast<uint32_t>(position);
        return true;
    }
    *at = 0;
    // NaN fails both comparisons above and so arrives here, as does -0.5; both name character 0,
    // provided the string has one. *at is 0 in this branch whatever is returned, which CharacterAt
    // relies on.
    return (std::isnan(position) || (position > -1 && position < 0)) && length > 0;
}

// A position clamped to 0 .. length, negative counting from the end.
uint32_t FromEnd(double position, uint32_t length) {
    // With length 5, -2 becomes 3 and -9 becomes 0, while 7 is cut to 5 below. The sum is made in
    // double, so negative infinity also ends at 0.
    if (position < 0) position = std::max(0.0, length + position);
    return static_cast<uint32_t>(std::min<double>(position, length));
}

// Takes the half-open range start .. end, where end must not exceed the string's length. An empty
// or reversed range gives an empty string, and a single character goes through CharacterString
// instead of Substring, whose last argument is a length, not an end.
StringValue* SubstringOf(StringValue* string, uint32_t start, uint32_t end) {
    if (end <= start) return NewStringOfLength(0);
    if (end == start + 1) return CharacterString(StringChars(string)[start]);
    return Substring(string, static_cast<int>(start), static_cast<int>(end - start));
}

// Common ending of slice, substring and substr, which differ only in how they arrive at start and
// end.
int AnswerSubstring(ScriptFrame* own_frame, StringValue* string, uint32_t start, uint32_t end) {
    return Answer(own_frame, ScriptValue::String(SubstringOf(string, start, end)));
}

// What charAt (a string) or charCodeAt (a number) answers at the position.
ScriptValue CharacterAt(StringValue* self, double position, int magic) {
    uint32_t at;
    bool inside = CharacterIndex(position, self->length, &at);
    if (magic == kMagicCharCodeAt) {
        // charCodeAt answers NaN outside the string, where charAt answers an empty string.
        return ScriptValue::Number(inside ? StringChars(self)[at] : EngineState().nan_value);
    }
    // Outside the string at is 0, so the range 0 .. 0 makes SubstringOf return the empty string.
    return ScriptValue::String(SubstringOf(self, at, inside ? at + 1 : 0));
}

// The string of the character codes (numbers).
StringValue* StringOfCodes(const ScriptValue* codes, uint32_t count) {
    // Each code is reduced modulo 2^32 and then to its low 16 bits: 65601 is 65536 + 65 and gives
    // "A".
    if (count == 1) return CharacterString(static_cast<char16_t>(ValueToUint32(codes[0])));
    // The string has just been made and is not yet visible to anyone else, so its characters can
    // be written directly. With a count of 0 the loop does not run and the string stays empty.
    StringValue* text = NewStringOfLength(count);
    char16_t* chars = text->buffer->Chars();
    for (uint32_t i = 0; i < count; ++i) chars[i] = static_cast<char16_t>(ValueToUint32(codes[i]));
    return text;
}

// True for no values at all, so fromCharCode without arguments also takes the quick path and gives
// an empty string.
bool AllNumbers(const ScriptValue* values, uint32_t count) {
    return std::all_of(values, values + count, [](ScriptValue value) { return value.IsNumber(); });
}

// charAt and charCodeAt of a string at a number position; undefined and no
// argument both mean position 0.
bool QuickCharAt(ScriptValue this_value, const ScriptValue* arguments, uint32_t count, int magic, ScriptValue* answer) {
    // Returning false means that nothing was answered and *answer is untouched; the full routine
    // then has to do the conversions. No script code can run on this path, because only a string
    // and a number are accepted.
    if (!this_value.IsString()) return false;
    double position = 0;
    if (count > 0 && !arguments[0].IsUndefined()) {
        if (!arguments[0].IsNumber()) return false;
        position = arguments[0].AsNumber();
    }
    *answer = CharacterAt(this_value.AsString(), position, magic);
    return true;
}

// Shares the signature of QuickCharAt so that both fit the function table; this and the magic are
// not needed. It declines as soon as one argument is not a number.
bool QuickFromCharCode(ScriptValue, const ScriptValue* arguments, uint32_t count, int, ScriptValue* answer) {
    if (!AllNumbers(arguments, count)) return false;
    *answer = ScriptValue::String(StringOfCodes(arguments, count));
    return true;
}

// Searches upward from `from`, or downward from it, and returns the first match met, or -1. The
// start is brought into range here: below 0 counts as 0 going forward, and beyond the last
// possible place counts as that place going backward.
int32_t FindText(const StringValue* string, const StringValue* text, int32_t from, bool forward) {
    // The last place where the text still fits. Signed arithmetic matters: a text longer than the
    // string makes it negative, and neither loop then runs.
    int32_t last = static_cast<int32_t>(string->length) - static_cast<int32_t>(text->length);
    if (forward) {
        for (int32_t at = std::max(from, 0); at <= last; ++at) {
            if (StringMatchesAt(string, text, static_cast<uint32_t>(at))) return at;
        }
    } else {
        for (int32_t at = std::min(from, last); at >= 0; --at) {
            if (StringMatchesAt(string, text, static_cast<uint32_t>(at))) return at;
        }
    }
    return -1;
}

// The resume word of split while its separator is converted to a string.
constexpr uint32_t kSplitSeparatorConverted = kStringThisConverted + 1;

}  // namespace

// String called as a function. A missing argument gives an empty string, whereas an explicit
// undefined is converted like any other value.
int StringCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    if (!HasArgument(caller_frame, 0)) return Answer(own_frame, ScriptValue::String(NewStringOfLength(0)));
    int converted = ConvertArguments(caller_frame, own_frame, "s", 1);
    if (converted != 0) return converted;
    return Answer(own_frame, own_frame->stack_data[0]);
}

// new String: StringCall does the conversion, including any suspension and re-entry, and the
// string it left on top of the frame is then replaced by its wrapper object. Wrapping must wait
// for kFrameReturned, since with any other status the top is not yet the answer.
int StringConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    int status = StringCall(caller_frame, own_frame, magic);
    if (status != kFrameReturned) return status;
    own_frame->Top() = ScriptValue::Object(PrimitiveToObject(CurrentRealm(), own_frame->Top()));
    return kFrameReturned;
}

// Answers from the caller's arguments when they are all numbers, and otherwise converts them onto
// the own frame first. The resume test keeps the quick attempt to the first entry.
int StringFromCharCode(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    ScriptValue answer;
    uint32_t count = caller_frame->stack_count;
    // Number arguments need no conversion: they are read where the caller left them.
    if (own_frame->resume == 0 && QuickFromCharCode(ScriptValue::Undefined(), caller_frame->stack_data, count, magic, &answer)) {
        return Answer(own_frame, answer);
    }
    int converted = ConvertArguments(caller_frame, own_frame, "n", 1);
    if (converted != 0) return converted;
    // Reads as many converted values as the caller passed, so it depends on the single "n"
    // covering the further arguments as well.
    return Answer(own_frame, ScriptValue::String(StringOfCodes(own_frame->stack_data, count)));
}

// Unlike the methods that go through PrepareStringMethod, this one does not convert this: it
// accepts a string or an object of the String class and reports a TypeError for anything else.
int StringPrototypeToString(ScriptFrame*, ScriptFrame* own_frame, int) {
    ScriptValue this_value = CurrentContext()->CurrentThisValue();
    if (this_value.IsString()) return Answer(own_frame, this_value);
    ScriptObject* self = CurrentContext()->CurrentThis();
    if (self->GetClassId() != static_cast<unsigned>(ClassId::kString)) {
        return ReportRuntimeError(own_frame, kTypeError, kTextStringToString);
    }
    return Answer(own_frame, GetPrimitiveValue(self));
}

int StringCharAt(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    ScriptValue answer;
    // The quick routine is tried on the first entry only; if it declines, this and the position
    // are converted below, which may suspend the call.
    if (own_frame->resume == 0 && QuickCharAt(CurrentContext()->CurrentThisValue(), caller_frame->stack_data,
                                              caller_frame->stack_count, magic, &answer)) {
        return Answer(own_frame, answer);
    }
    StringValue* self;
    int status = PrepareStringMethod(caller_frame, own_frame, "n", &self);
    if (status != 0) return status;
    // The own frame is read only if the caller passed an argument; without one the position is 0.
    // An undefined argument arrives as NaN, which CharacterIndex also takes as 0.
    double position = HasArgument(caller_frame, 0) ? own_frame->stack_data[0].AsNumber() : 0;
    return Answer(own_frame, CharacterAt(self, position, magic));
}

int StringConcat(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    StringValue* self;
    int status = PrepareStringMethod(caller_frame, own_frame, "s", &self);
    if (status != 0) return status;
    // Starts from a new empty string and appends this and then the arguments in order. The string
    // to go on with is the one AppendString returns, so its result must be carried along.
    StringValue* text = AppendString(NewStringOfLength(0), self, -1);
    // The count comes from the caller's frame but the strings from the own frame, whose first
    // slots hold the converted arguments in the same order.
    for (uint32_t i = 0; i < caller_frame->stack_count; ++i) {
        text = AppendString(text, own_frame->stack_data[i].AsString(), -1);
    }
    return Answer(own_frame, ScriptValue::String(text));
}

// Both directions first settle a start as a double, answer the cases that need no search, and only
// then narrow it for FindText. A missing search text is looked for as the word "undefined".
int StringIndexOf(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    StringValue* self;
    int status = PrepareStringMethod(caller_frame, own_frame, "sn", &self);
    if (status != 0) return status;
    StringValue* text = HasArgument(caller_frame, 0) ? own_frame->stack_data[0].AsString() : NewAsciiString("undefined");
    int32_t n = static_cast<int32_t>(self->length);
    int32_t m = static_cast<int32_t>(text->length);
    bool forward = magic == kMagicIndexOf;
    double start;
    if (forward) {
        start = HasArgument(caller_frame, 1) ? std::max(0.0, Integer(own_frame->stack_data[1])) : 0;
        if (m == 0) return Answer(own_frame, ScriptValue::Number(start));
        // Also covers a text longer than the string, where n - m is negative. It must come before
        // the cast at the end, because start may be infinite or too large for int32_t.
        if (start > n - m) return Answer(own_frame, ScriptValue::Number(-1));
    } else {
        // lastIndexOf: a NaN position means the whole string.
        bool from_end = !HasArgument(caller_frame, 1) || std::isnan(own_frame->stack_data[1].AsNumber());
        // For "abcabc" and "bc", n - m is 4: without a position the search starts at 4 and finds
        // 4, and with position 3 it goes down from 3 and finds 1. An infinite position is cut to n
        // - m.
        start = from_end ? n - m : std::min<double>(std::max(0.0, Integer(own_frame->stack_data[1])), n - m);
        // Negative only if the text is longer than the string, since a given position was raised
        // to 0 before the minimum was taken.
        if (start < 0) return Answer(own_frame, ScriptValue::Number(-1));
        if (m == 0) return Answer(own_frame, ScriptValue::Number(start));
    }
    return Answer(own_frame, ScriptValue::Number(FindText(self, text, static_cast<int32_t>(start), forward)));
}

int StringLocaleCompare(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    StringValue* self;
    int status = PrepareStringMethod(caller_frame, own_frame, "s", &self);
    if (status != 0) return status;
    StringValue* that = HasArgument(caller_frame, 0) ? own_frame->stack_data[0].AsString() : NewAsciiString("undefined");
    int order = CompareStrings(self, that);
    // CompareStrings is used for its sign alone; script code sees exactly -1, 0 or 1.
    return Answer(own_frame, ScriptValue::Number(order < 0 ? -1 : order > 0 ? 1 : 0));
}

// Negative positions count from the end, and a start at or after the end gives an empty string,
// without the exchange that substring makes. "hello".slice(-3, -1) becomes the range 2 .. 4, which
// is "ll".
int StringSlice(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    StringValue* self;
    int status = PrepareStringMethod(caller_frame, own_frame, "nn", &self);
    if (status != 0) return status;
    uint32_t n = self->length;
    uint32_t start = HasArgument(caller_frame, 0) ? FromEnd(Position(own_frame->stack_data[0]), n) : 0;
    // The test for undefined looks at the caller's original argument: in the own frame it has
    // already become NaN, which Position would turn into 0 instead of the string's end.
    uint32_t end = HasArgument(caller_frame, 1) && !caller_frame->stack_data[1].IsUndefined()
                       ? FromEnd(Position(own_frame->stack_data[1]), n)
                       : n;
    return AnswerSubstring(own_frame, self, start, end);
}

// Serves two methods whose second argument differs: an end position for substring, a length for
// substr.
int StringSubstring(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    StringValue* self;
    int status = PrepareStringMethod(caller_frame, own_frame, "nn", &self);
    if (status != 0) return status;
    uint32_t n = self->length;
    double a = HasArgument(caller_frame, 0) ? Integer(own_frame->stack_data[0]) : 0;
    if (magic == kMagicSubstring) {
        double b = Defined(caller_frame, 1) ? Integer(own_frame->stack_data[1]) : n;
        a = std::clamp<double>(a, 0, n);
        b = std::clamp<double>(b, 0, n);
        // The bounds may come in either order: "hello".substring(4, 1) is exchanged to 1 .. 4 and
        // gives "ell".
        if (b < a) std::swap(a, b);
        return AnswerSubstring(own_frame, self, static_cast<uint32_t>(a), static_cast<uint32_t>(b));
    }
    double length = Defined(caller_frame, 1) ? Integer(own_frame->stack_data[1]) : n;
    uint32_t start = FromEnd(a, n);
    // "hello".substr(-3, 2) starts at 2 and ends at 4, giving "ll". The sum is made in double, so
    // a huge or infinite length is cut to n without wrapping, and a length of 0 or less leaves an
    // empty range.
    double end = length > 0 ? std::min<double>(start + length, n) : start;
    return AnswerSubstring(own_frame, self, start, static_cast<uint32_t>(end));
}

// Runs in up to three stages: convert this and the limit, convert an object separator by
// suspending, then cut the string. The result array is pushed last, so it is the top of the frame,
// and thus the answer, at every later return.
int StringSplit(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    // A RegExp separator is used as it is, any other one as a string.
    RegExpObject* pattern = HasArgument(caller_frame, 0) ? AsRegExpObject(caller_frame->stack_data[0]) : nullptr;
    StringValue* self;
    StringValue* separator = nullptr;
    // Re-entry after the separator's conversion. PrepareStringMethod is skipped, and both strings
    // are counted back from the top of the stack: the separator is the top value and this lies two
    // below it. Changing what is pushed before the suspension means changing these offsets too.
    if (own_frame->resume == kSplitSeparatorConverted) {
        if (!IsNormalCompletion(own_frame->status)) return own_frame->status;
        separator = own_frame->Top().AsString();
        self = own_frame->stack_data[own_frame->stack_count - 3].AsString();
    } else {
        // This and the limit are converted first, the separator after them.
        int status = PrepareStringMethod(caller_frame, own_frame, "-n", &self);
        if (status != 0) return status;
        if (HasArgument(caller_frame, 0) && !pattern) {
            ScriptValue given = own_frame->stack_data[0];
            if (given.IsObject()) {
                // This is kept on the frame across the suspension because the local variable is
                // lost when the routine returns. Both pushes go above the converted arguments, so
                // the limit can still be read from slot 1 afterwards.
                own_frame->Push(ScriptValue::String(self));
                own_frame->Push(given);
                CurrentContext()->PushFrame(FrameKind::kToString, nullptr)->SetTargetNumber(
                    static_cast<int32_t>(own_frame->stack_count - 1));
                return static_cast<int>(kSplitSeparatorConverted);
            }
            separator = PrimitiveToString(given).AsString();
            own_frame->Push(ScriptValue::String(separator));
        }
    }
    ArrayObject* result = NewArrayObject(StandardPrototype(CurrentRealm(), StandardClass::kArray));
    own_frame->Push(ScriptValue::Object(result));
    // Without a separator argument the whole string becomes the only element. An explicit
    // undefined does not come here; it is converted and used as a separator text.
    if (!HasArgument(caller_frame, 0)) {
        result->PutIndex(0, ScriptValue::String(self), result, 0);
        return kFrameReturned;
    }
    // A missing limit becomes -1, which no count equals, and undefined becomes the largest
    // int32_t. As in slice, undefined is recognised in the caller's frame, because its converted
    // form is NaN.
    int64_t limit = !HasArgument(caller_frame, 1) ? -1
                    : caller_frame->stack_data[1].IsUndefined() ? 2147483647
                                                              : ValueToInt32(own_frame->stack_data[1]);
    if (pattern) {
        SplitByRegExp(self, pattern, limit, result);
        return kFrameReturned;
    }
    uint32_t n = self->length;
    uint32_t count = 0;
    auto add = [&](uint32_t start, uint32_t end) {
        // The count is widened to 64 bits so that a negative limit never equals it. At the limit
        // nothing is stored and false tells the loops to stop; a limit of 0 therefore leaves the
        // array empty.
        if (static_cast<int64_t>(count) == limit) return false;
        result->PutIndex(count++, ScriptValue::String(Substring(self, static_cast<int>(start),
                                                               static_cast<int>(end - start))), result, 0);
        return true;
    };
    // An empty separator cuts between all characters, so "abc" gives three elements and an empty
    // string gives none. It needs its own loop, since the one below would advance by 0 at each
    // match.
    if (separator->length == 0) {
        for (uint32_t at = 0; at < n && add(at, at + 1); ++at) {
        }
        return kFrameReturned;
    }
    uint32_t piece_start = 0;
    // For "a,b," and "," the matches at 1 and 3 add "a" and "b" and leave piece_start at 4.
    // Matches do not overlap, as the search goes on after the whole separator.
    for (uint32_t at = 0; at + separator->length <= n;) {
        if (StringMatchesAt(self, separator, at)) {
            if (!add(piece_start, at)) return kFrameReturned;
            at += separator->length;
            piece_start = at;
        } else {
            ++at;
        }
    }
    // The rest after the last match is added even if it is empty: "a,b," ends with an empty third
    // element, and an empty string gives one empty element.
    add(piece_start, n);
    return kFrameReturned;
}

int StringCase(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    StringValue* self;
    int status = PrepareStringMethod(caller_frame, own_frame, "-", &self);
    if (status != 0) return status;
    // The case mapping writes in place, so it works on a copy and the original string keeps its
    // characters. The result has the same length, as each character can only be replaced where it
    // stands.
    StringValue* copy = NewString(StringChars(self), static_cast<int>(self->length));
    char16_t* chars = GetChars(copy);
    if (magic == kMagicLowerCase) {
        ToLowerCaseInPlace(chars, self->length);
    } else {
        ToUpperCaseInPlace(chars, self->length);
    }
    return Answer(own_frame, ScriptValue::String(copy));
}

namespace {

// The texts put before and after the string; with an attribute, start stops at the equals sign and
// StringHtml adds the quoted value and the closing bracket.
struct HtmlTags {
    const char* start;
    const char* end;
};

// Tags without attribute, from kMagicBig.
constexpr HtmlTags kPlainTags[] = {
    {"<BIG>", "</BIG>"},   {"<BLINK>", "</BLINK>"},   {"<B>", "</B>"},       {"<TT>", "</TT>"},
    {"<I>", "</I>"},       {"<SMALL>", "</SMALL>"},   {"<STRIKE>", "</STRIKE>"}, {"<SUB>", "</SUB>"},
    {"<SUP>", "</SUP>"},
};

// The opening text of a start tag with one attribute, from kMagicAnchor.
constexpr HtmlTags kAttributeTags[] = {
    {"<A NAME=", "</A>"},
    {"<FONT COLOR=", "</FONT>"},
    {"<FONT SIZE=", "</FONT>"},
    {"<A HREF=", "</A>"},
};

StringValue* AppendAscii(StringValue* text, const char* ascii) {
    return AppendString(text, NewAsciiString(ascii), -1);
}

}  // namespace

// The HTML wrappers: big, bold, ... and anchor, fontcolor, fontsize, link
// whose argument is placed between double quotes as it stands.
int StringHtml(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    // The magic both selects the kind of tag and indexes its table, directly for plain tags and
    // less kMagicAnchor for the others. The order of each table must therefore follow the enum.
    bool with_attribute = magic >= kMagicAnchor;
    StringValue* self;
    int status = PrepareStringMethod(caller_frame, own_frame, with_attribute ? "s" : "-", &self);
    if (status != 0) return status;
    const HtmlTags& tags = with_attribute ? kAttributeTags[magic - kMagicAnchor] : kPlainTags[magic];
    StringValue* text = AppendAscii(NewStringOfLength(0), tags.start);
    if (with_attribute) {
        text = AppendAscii(text, "\"");
        // Without an argument the attribute is left empty. "x".anchor("top") gives <A
        // NAME="top">x</A>.
        if (HasArgument(caller_frame, 0)) text = AppendString(text, own_frame->stack_data[0].AsString(), -1);
        text = AppendAscii(text, "\">");
    }
    text = AppendString(text, self, -1);
    return Answer(own_frame, ScriptValue::String(AppendAscii(text, tags.end)));
}

void InstallStringLibrary(ScriptGlobalObject* global) {
    // A reference into the realm's table, so assigning to slot stores the prototype there. An
    // existing prototype is kept and merely receives the methods.
    ScriptObject*& slot = global->prototypes[static_cast<int>(StandardClass::kString)];
    if (!slot) {
        // The prototype is itself a String object holding an empty string, so toString and valueOf
        // accept it as this. Its own prototype is then set to that of Object.
        slot = PrimitiveToObject(global, ScriptValue::String(NewStringOfLength(0)));
        slot->prototype = StandardPrototype(global, StandardClass::kObject);
    }
    // An entry gives the name, the routine, the declared argument count, the magic and, for some,
    // a quick routine. Entries sharing a routine must carry the magic it expects, as the same
    // number means different things to different routines.
    static constexpr NativeFunctionEntry kMethods[] = {
        {PredefinedName::kToString, StringPrototypeToString, 0, 0},
        {PredefinedName::kValueOf, StringPrototypeToString, 0, 0},
        {PredefinedName::kCharAt, StringCharAt, 1, kMagicCharAt, QuickCharAt},
        {PredefinedName::kCharCodeAt, StringCharAt, 1, kMagicCharCodeAt, QuickCharAt},
        {PredefinedName::kConcat, StringConcat, 1, 0},
        {PredefinedName::kIndexOf, StringIndexOf, 1, kMagicIndexOf},
        {PredefinedName::kLastIndexOf, StringIndexOf, 1, kMagicLastIndexOf},
        {PredefinedName::kLocaleCompare, StringLocaleCompare, 1, 0},
        {PredefinedName::kSlice, StringSlice, 2, 0},
        {PredefinedName::kSplit, StringSplit, 2, 0},
        {PredefinedName::kSubstring, StringSubstring, 2, kMagicSubstring},
        {PredefinedName::kSubstr, StringSubstring, 2, kMagicSubstr},
        {PredefinedName::kToLowerCase, StringCase, 0, kMagicLowerCase},
        {PredefinedName::kToLocaleLowerCase, StringCase, 0, kMagicLowerCase},
        {PredefinedName::kToUpperCase, StringCase, 0, kMagicUpperCase},
        {PredefinedName::kToLocaleUpperCase, StringCase, 0, kMagicUpperCase},
        {PredefinedName::kBig, StringHtml, 0, kMagicBig},
        {PredefinedName::kBlink, StringHtml, 0, kMagicBlink},
        {PredefinedName::kBold, StringHtml, 0, kMagicBold},
        {PredefinedName::kFixed, StringHtml, 0, kMagicFixed},
        {PredefinedName::kItalics, StringHtml, 0, kMagicItalics},
        {PredefinedName::kSmall, StringHtml, 0, kMagicSmall},
        {PredefinedName::kStrike, StringHtml, 0, kMagicStrike},
        {PredefinedName::kSub, StringHtml, 0, kMagicSub},
        {PredefinedName::kSup, StringHtml, 0, kMagicSup},
        {PredefinedName::kAnchor, StringHtml, 1, kMagicAnchor},
        {PredefinedName::kFontcolor, StringHtml, 1, kMagicFontcolor},
        {PredefinedName::kFontsize, StringHtml, 1, kMagicFontsize},
        {PredefinedName::kLink, StringHtml, 1, kMagicLink},
    };
    InstallNativeFunctions(slot, global, kMethods, std::size(kMethods));
    ScriptObject* constructor = InstallStandardConstructor(global, StandardClass::kString, StringCall,
                                                           StringConstruct, PredefinedName::kString, 1);
    static constexpr NativeFunctionEntry kStatics[] = {
        {PredefinedName::kFromCharCode, StringFromCharCode, 1, 0, QuickFromCharCode},
    };
    // fromCharCode is a property of the constructor itself, not of the prototype, so it is
    // installed separately once the constructor exists.
    InstallNativeFunctions(constructor, global, kStatics, std::size(kStatics));
}

}  // namespace velka
