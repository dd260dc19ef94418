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
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/case_mapping.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

double Integer(ScriptValue value) {
    return NumberToInteger(value).AsNumber();
}

// A position clamped to 0 .. length, negative counting from the end.
uint32_t FromEnd(double position, uint32_t length) {
    if (position < 0) position = std::max(0.0, length + position);
    return static_cast<uint32_t>(std::min<double>(position, length));
}

int AnswerSubstring(ScriptFrame* ownFrame, StringValue* string, uint32_t start, uint32_t end) {
    if (end <= start) return Answer(ownFrame, ScriptValue::String(NewStringOfLength(0)));
    return Answer(ownFrame, ScriptValue::String(Substring(string, static_cast<int>(start),
                                                          static_cast<int>(end - start))));
}

int32_t FindText(const StringValue* string, const StringValue* text, int32_t from, bool forward) {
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

}  // namespace

int StringCall(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    if (!HasArgument(callerFrame, 0)) return Answer(ownFrame, ScriptValue::String(NewStringOfLength(0)));
    int converted = ConvertArguments(callerFrame, ownFrame, "s", 1);
    if (converted != 0) return converted;
    return Answer(ownFrame, ownFrame->stackData[0]);
}

int StringConstruct(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    int status = StringCall(callerFrame, ownFrame, magic);
    if (status != kFrameReturned) return status;
    ownFrame->Top() = ScriptValue::Object(PrimitiveToObject(CurrentRealm(), ownFrame->Top()));
    return kFrameReturned;
}

int StringFromCharCode(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    int converted = ConvertArguments(callerFrame, ownFrame, "n", 1);
    if (converted != 0) return converted;
    uint32_t count = callerFrame->stackCount;
    StringValue* text = NewStringOfLength(count);
    char16_t* chars = GetChars(text);
    for (uint32_t i = 0; i < count; ++i) chars[i] = static_cast<char16_t>(ValueToUint32(ownFrame->stackData[i]));
    return Answer(ownFrame, ScriptValue::String(text));
}

int StringPrototypeToString(ScriptFrame*, ScriptFrame* ownFrame, int) {
    ScriptObject* self = CurrentContext()->CurrentThis();
    if (self->GetClassId() != static_cast<unsigned>(ClassId::kString)) {
        return ReportRuntimeError(ownFrame, kTypeError, kTextStringToString);
    }
    return Answer(ownFrame, GetPrimitiveValue(self));
}

int StringCharAt(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    StringValue* self;
    int status = PrepareStringMethod(callerFrame, ownFrame, "n", &self);
    if (status != 0) return status;
    int32_t position = HasArgument(callerFrame, 0) ? ValueToInt32(ownFrame->stackData[0]) : 0;
    bool inside = position >= 0 && static_cast<uint32_t>(position) < self->length;
    if (magic == kMagicCharCodeAt) {
        return Answer(ownFrame, ScriptValue::Number(inside ? StringChars(self)[position] : EngineState().nanValue));
    }
    return AnswerSubstring(ownFrame, self, inside ? position : 0, inside ? position + 1 : 0);
}

int StringConcat(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    StringValue* self;
    int status = PrepareStringMethod(callerFrame, ownFrame, "s", &self);
    if (status != 0) return status;
    StringValue* text = AppendString(NewStringOfLength(0), self, -1);
    for (uint32_t i = 0; i < callerFrame->stackCount; ++i) {
        text = AppendString(text, ownFrame->stackData[i].AsString(), -1);
    }
    return Answer(ownFrame, ScriptValue::String(text));
}

int StringIndexOf(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    StringValue* self;
    int status = PrepareStringMethod(callerFrame, ownFrame, "sn", &self);
    if (status != 0) return status;
    StringValue* text = HasArgument(callerFrame, 0) ? ownFrame->stackData[0].AsString() : NewAsciiString("undefined");
    int32_t n = static_cast<int32_t>(self->length);
    int32_t m = static_cast<int32_t>(text->length);
    bool forward = magic == kMagicIndexOf;
    double start;
    if (forward) {
        start = HasArgument(callerFrame, 1) ? std::max(0.0, Integer(ownFrame->stackData[1])) : 0;
        if (m == 0) return Answer(ownFrame, ScriptValue::Number(start));
        if (start > n - m) return Answer(ownFrame, ScriptValue::Number(-1));
    } else {
        // lastIndexOf: a NaN position means the whole string.
        bool fromEnd = !HasArgument(callerFrame, 1) || std::isnan(ownFrame->stackData[1].AsNumber());
        start = fromEnd ? n - m : std::min<double>(std::max(0.0, Integer(ownFrame->stackData[1])), n - m);
        if (start < 0) return Answer(ownFrame, ScriptValue::Number(-1));
        if (m == 0) return Answer(ownFrame, ScriptValue::Number(start));
    }
    return Answer(ownFrame, ScriptValue::Number(FindText(self, text, static_cast<int32_t>(start), forward)));
}

int StringLocaleCompare(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    StringValue* self;
    int status = PrepareStringMethod(callerFrame, ownFrame, "s", &self);
    if (status != 0) return status;
    StringValue* that = HasArgument(callerFrame, 0) ? ownFrame->stackData[0].AsString() : NewAsciiString("undefined");
    int order = CompareStrings(self, that);
    return Answer(ownFrame, ScriptValue::Number(order < 0 ? -1 : order > 0 ? 1 : 0));
}

int StringSlice(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    StringValue* self;
    int status = PrepareStringMethod(callerFrame, ownFrame, "nn", &self);
    if (status != 0) return status;
    uint32_t n = self->length;
    uint32_t start = HasArgument(callerFrame, 0) ? FromEnd(ValueToInt32(ownFrame->stackData[0]), n) : 0;
    uint32_t end = HasArgument(callerFrame, 1) && !callerFrame->stackData[1].IsUndefined()
                       ? FromEnd(ValueToInt32(ownFrame->stackData[1]), n)
                       : n;
    return AnswerSubstring(ownFrame, self, start, end);
}

int StringSubstring(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    StringValue* self;
    int status = PrepareStringMethod(callerFrame, ownFrame, "nn", &self);
    if (status != 0) return status;
    uint32_t n = self->length;
    double a = HasArgument(callerFrame, 0) ? Integer(ownFrame->stackData[0]) : 0;
    if (magic == kMagicSubstring) {
        double b = Defined(callerFrame, 1) ? Integer(ownFrame->stackData[1]) : n;
        a = std::clamp<double>(a, 0, n);
        b = std::clamp<double>(b, 0, n);
        if (b < a) std::swap(a, b);
        return AnswerSubstring(ownFrame, self, static_cast<uint32_t>(a), static_cast<uint32_t>(b));
    }
    double length = Defined(callerFrame, 1) ? Integer(ownFrame->stackData[1]) : n;
    uint32_t start = FromEnd(a, n);
    double end = length > 0 ? std::min<double>(start + length, n) : start;
    return AnswerSubstring(ownFrame, self, start, static_cast<uint32_t>(end));
}

int StringSplit(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    // A RegExp separator is used as it is, any other one as a string.
    RegExpObject* pattern = HasArgument(callerFrame, 0) ? AsRegExpObject(callerFrame->stackData[0]) : nullptr;
    StringValue* self;
    int status = PrepareStringMethod(callerFrame, ownFrame, pattern ? "-n" : "sn", &self);
    if (status != 0) return status;
    ArrayObject* result = NewArrayObject(StandardPrototype(CurrentRealm(), StandardClass::kArray));
    ownFrame->Push(ScriptValue::Object(result));
    if (!HasArgument(callerFrame, 0)) {
        result->PutIndex(0, ScriptValue::String(self), result, 0);
        return kFrameReturned;
    }
    int64_t limit = !HasArgument(callerFrame, 1) ? -1
                    : callerFrame->stackData[1].IsUndefined() ? 2147483647
                                                              : ValueToInt32(ownFrame->stackData[1]);
    if (pattern) {
        SplitByRegExp(self, pattern, limit, result);
        return kFrameReturned;
    }
    StringValue* separator = ownFrame->stackData[0].AsString();
    uint32_t n = self->length;
    uint32_t count = 0;
    auto add = [&](uint32_t start, uint32_t end) {
        if (static_cast<int64_t>(count) == limit) return false;
        result->PutIndex(count++, ScriptValue::String(Substring(self, static_cast<int>(start),
                                                               static_cast<int>(end - start))), result, 0);
        return true;
    };
    if (separator->length == 0) {
        for (uint32_t at = 0; at < n && add(at, at + 1); ++at) {
        }
        return kFrameReturned;
    }
    uint32_t pieceStart = 0;
    for (uint32_t at = 0; at + separator->length <= n;) {
        if (StringMatchesAt(self, separator, at)) {
            if (!add(pieceStart, at)) return kFrameReturned;
            at += separator->length;
            pieceStart = at;
        } else {
            ++at;
        }
    }
    add(pieceStart, n);
    return kFrameReturned;
}

int StringCase(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    StringValue* self;
    int status = PrepareStringMethod(callerFrame, ownFrame, "-", &self);
    if (status != 0) return status;
    StringValue* copy = NewString(StringChars(self), static_cast<int>(self->length));
    char16_t* chars = GetChars(copy);
    if (magic == kMagicLowerCase) {
        ToLowerCaseInPlace(chars, self->length);
    } else {
        ToUpperCaseInPlace(chars, self->length);
    }
    return Answer(ownFrame, ScriptValue::String(copy));
}

namespace {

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
int StringHtml(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    bool withAttribute = magic >= kMagicAnchor;
    StringValue* self;
    int status = PrepareStringMethod(callerFrame, ownFrame, withAttribute ? "s" : "-", &self);
    if (status != 0) return status;
    const HtmlTags& tags = withAttribute ? kAttributeTags[magic - kMagicAnchor] : kPlainTags[magic];
    StringValue* text = AppendAscii(NewStringOfLength(0), tags.start);
    if (withAttribute) {
        text = AppendAscii(text, "\"");
        if (HasArgument(callerFrame, 0)) text = AppendString(text, ownFrame->stackData[0].AsString(), -1);
        text = AppendAscii(text, "\">");
    }
    text = AppendString(text, self, -1);
    return Answer(ownFrame, ScriptValue::String(AppendAscii(text, tags.end)));
}

void InstallStringLibrary(ScriptGlobalObject* global) {
    ScriptObject*& slot = global->prototypes[static_cast<int>(StandardClass::kString)];
    if (!slot) {
        slot = PrimitiveToObject(global, ScriptValue::String(NewStringOfLength(0)));
        slot->prototype = StandardPrototype(global, StandardClass::kObject);
    }
    static constexpr NativeFunctionEntry kMethods[] = {
        {PredefinedName::kToString, StringPrototypeToString, 0, 0},
        {PredefinedName::kValueOf, StringPrototypeToString, 0, 0},
        {PredefinedName::kCharAt, StringCharAt, 1, kMagicCharAt},
        {PredefinedName::kCharCodeAt, StringCharAt, 1, kMagicCharCodeAt},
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
        {PredefinedName::kFromCharCode, StringFromCharCode, 1, 0},
    };
    InstallNativeFunctions(constructor, global, kStatics, std::size(kStatics));
}

}  // namespace velka
