#include "ecmascript/builtins/string/string_replace.h"

#include <algorithm>
#include <iterator>

#include "ecmascript/builtins/array/array_object.h"
#include "ecmascript/builtins/object/standard_class_setup.h"
#include "ecmascript/builtins/regexp/regexp_object.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/regexp/unit_search.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// The body of replace(searchValue, replaceValue). exec, isRegExp, toText and
// expand come from the private scope; the subject, the replacement and the
// search are converted in the order ECMA-262 15.5.4.11 implies. The body
// declares no inner function: one would be made again on every call.
constexpr char16_t kReplaceBody[] =
    u"var replaceIsFunction = typeof replaceValue == 'function';\n"
    u"var S = toText(this);\n"
    u"if (!replaceIsFunction) replaceValue = toText(replaceValue);\n"
    u"var M, index;\n"
    u"if (isRegExp(searchValue)) {\n"
    u"    if (searchValue.global) {\n"
    u"        searchValue.lastIndex = 0;\n"
    u"        if (replaceIsFunction) return replaceEach(searchValue, S, replaceValue, callReplacer);\n"
    u"        return replaceAll(searchValue, S, replaceValue);\n"
    u"    }\n"
    u"    M = exec(searchValue, S);\n"
    u"    if (M == null) return S;\n"
    u"    index = M.index;\n"
    u"} else {\n"
    u"    M = [toText(searchValue)];\n"
    u"    index = S.indexOf(M[0]);\n"
    u"    if (index < 0) return S;\n"
    u"}\n"
    u"var matched = M[0];\n"
    u"var head = S.substring(0, index);\n"
    u"var replaced;\n"
    u"if (replaceIsFunction) {\n"
    u"    M[M.length] = index;\n"
    u"    M[M.length] = S;\n"
    u"    replaced = replaceValue.apply(null, M);\n"
    u"} else {\n"
    u"    replaced = expand(replaceValue, M, S, index);\n"
    u"}\n"
    u"return head + replaced + S.substring(index + matched.length, S.length);\n";

// replaceEach(regexp, subject, function, callReplacer): the loop of a
// global RegExp with a replacement function: each match's text, its groups (undefined when they took no part), its
// index and the subject go to the function (with the global object as this),
// its result joins the text by the conversion of `+`, and lastIndex moves on
// as replaceAll below moves it. Between the steps the own frame holds the result
// so far and where the match stands; the call goes through callReplacer,
// which passes on what lies above them.
enum ReplaceRegister : uint32_t {
    kReplaceResult,
    kReplaceLast,        // the subject's end of the last match
    kReplaceIndex,       // the current match's start
    kReplaceMatchLength,
    kReplaceRegisters,
};
enum ReplaceStep : int {
    kReplaceCalled = 1,
    kReplaceConverted = 2,
};

// Appends the subject's characters from `from` to `to`.
void AppendSubject(ScriptValue* registers, StringValue* subject, uint32_t from, uint32_t to) {
    if (to > from) {
        registers[kReplaceResult] = ScriptValue::String(
            AppendChars(registers[kReplaceResult].AsString(), StringChars(subject) + from, static_cast<int>(to - from)));
    }
}

// Searches from lastIndex: with a match, appends the text before it and
// pushes the call of the function (callReplacer, the function and its
// arguments); else answers the result with the rest of the subject.
int ReplaceNextMatch(ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    auto* regexp = static_cast<RegExpObject*>(caller_frame->stack_data[0].AsObject());
    StringValue* subject = caller_frame->stack_data[1].AsString();
    ScriptValue* registers = own_frame->stack_data;
    GroupTexts texts(regexp);
    RegExpCaptures captures;
    captures.strings = texts.Data();
    const auto last = static_cast<uint32_t>(registers[kReplaceLast].AsNumber());
    if (RegExpExecCaptures(regexp, subject, 0, texts.Wanted(), &captures) == 0) {
        AppendSubject(registers, subject, last, subject->length);
        return Answer(own_frame, registers[kReplaceResult]);
    }
    AppendSubject(registers, subject, last, static_cast<uint32_t>(captures.match_start));
    registers[kReplaceIndex] = ScriptValue::Number(captures.match_start);
    registers[kReplaceMatchLength] = ScriptValue::Number(captures.match_length);
    own_frame->Push(caller_frame->stack_data[2]);
    for (int i = 0; i < captures.count; ++i) {
        own_frame->Push(captures.strings[i] ? ScriptValue::String(captures.strings[i]) : ScriptValue::Undefined());
    }
    own_frame->Push(ScriptValue::Number(captures.match_start));
    own_frame->Push(ScriptValue::String(subject));
    CurrentContext()->PushFrame(FrameKind::kCall, caller_frame->stack_data[3].AsObject(), 0);
    return kReplaceCalled;
}

int ReplaceEach(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    switch (own_frame->resume) {
        case 0:
            own_frame->Push(ScriptValue::String(NewStringOfLength(0)));
            own_frame->Push(ScriptValue::Number(0));
            own_frame->Push(ScriptValue::Number(0));
            own_frame->Push(ScriptValue::Number(0));
            return ReplaceNextMatch(caller_frame, own_frame);
        case kReplaceCalled:
            if (!IsNormalCompletion(own_frame->status)) return own_frame->status;
            if (own_frame->Top().IsObject()) {
                // `+` converts an object without a hint.
                CurrentContext()->PushFrame(FrameKind::kPrimitiveDefault, nullptr)->SetTargetNumber(
                    static_cast<int32_t>(own_frame->stack_count - 1));
                return kReplaceConverted;
            }
            break;
        default:
            // The primitive lies on top, above the object it came from.
            if (!IsNormalCompletion(own_frame->status)) return own_frame->status;
            break;
    }
    ScriptValue* registers = own_frame->stack_data;
    StringValue* replacement = PrimitiveToString(own_frame->Top()).AsString();
    registers[kReplaceResult] = ScriptValue::String(AppendString(registers[kReplaceResult].AsString(), replacement, -1));
    own_frame->stack_count = kReplaceRegisters;
    const double index = registers[kReplaceIndex].AsNumber();
    const double length = registers[kReplaceMatchLength].AsNumber();
    registers[kReplaceLast] = ScriptValue::Number(index + length);
    auto* regexp = static_cast<RegExpObject*>(caller_frame->stack_data[0].AsObject());
    RegExpSetLastIndex(regexp, index + std::max(length, 1.0));
    return ReplaceNextMatch(caller_frame, own_frame);
}

// callReplacer: called by replaceEach with its registers, the function and
// the arguments on its frame; calls the function with the arguments.
int CallReplacer(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    ExecutionContext* context = CurrentContext();
    if (own_frame->resume != 0) {
        context->PopThis();
        return own_frame->status;
    }
    ScriptObject* function = caller_frame->stack_data[kReplaceRegisters].AsObject();
    for (uint32_t i = kReplaceRegisters + 1; i < caller_frame->stack_count; ++i) {
        own_frame->Push(caller_frame->stack_data[i]);
    }
    context->PushThis(context->GlobalObject());
    context->PushFrame(FrameKind::kCall, function, 0);
    return 1;
}

// exec(regexp, text): the match array of the RegExp, or null.
int ReplaceExec(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    RegExpObject* regexp = AsRegExpObject(Argument(caller_frame, 0));
    ScriptValue text = Argument(caller_frame, 1);
    ArrayObject* match = regexp && text.IsString() ? RegExpExecArray(regexp, text.AsString()) : nullptr;
    return Answer(own_frame, match ? ScriptValue::Object(match) : ScriptValue::Null());
}

int ReplaceIsRegExp(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    return Answer(own_frame, ScriptValue::Boolean(AsRegExpObject(Argument(caller_frame, 0)) != nullptr));
}

// toText(value): the value converted to a string (objects with hint String).
int ReplaceToText(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    int converted = ConvertArguments(caller_frame, own_frame, "s", 1);
    if (converted != 0) return converted;
    return Answer(own_frame, own_frame->stack_data[0]);
}

// expand(replacement, match, subject, index).
int ReplaceExpand(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    ScriptValue replacement = Argument(caller_frame, 0);
    ScriptValue match = Argument(caller_frame, 1);
    ScriptValue subject = Argument(caller_frame, 2);
    if (!replacement.IsString() || !match.IsObject() || !subject.IsString()) {
        return Answer(own_frame, replacement);
    }
    int index = ValueToInt32(Argument(caller_frame, 3));
    return Answer(own_frame, ScriptValue::String(ExpandReplacement(replacement.AsString(), match.AsObject(),
                                                                   subject.AsString(), index)));
}

StringValue* ElementText(ScriptObject* array, uint32_t n) {
    ScriptValue value;
    if (array->GetIndex(n, &value, array) != GetAnswer::kFound || value.IsUndefined()) return nullptr;
    return PrimitiveToString(value).AsString();
}

// The replacement text of a match of `pieces` pieces (the whole match,
// then the groups) at `index` in the subject; `piece(n)` answers piece n's
// text, or null for one that took no part.
template <typename PieceText>
StringValue* Expand(StringValue* replacement, StringValue* subject, int index, uint32_t pieces,
                    const PieceText& piece) {
    const char16_t* chars = StringChars(replacement);
    const int n = static_cast<int>(replacement->length);
    // Most replacements name no piece: they stand as they are.
    if (std::find(chars, chars + n, u'$') == chars + n) return replacement;
    StringValue* whole = piece(0);
    const int match_end = index + (whole ? static_cast<int>(whole->length) : 0);
    StringValue* out = NewStringOfLength(0);
    bool replaced = false;
    int copied = 0;  // characters of the replacement before this point are in `out`
    auto append_part = [&](StringValue* part) {
        if (part) out = AppendString(out, part, static_cast<int>(part->length));
    };
    for (int i = 0; i + 1 < n; ++i) {
        if (chars[i] != u'$') continue;
        char16_t next = chars[i + 1];
        StringValue* part = nullptr;
        int used = 2;
        if (next == u'$') {
            part = NewString(u"$");
        } else if (next == u'&') {
            part = whole;
        } else if (next == u'`') {
            part = Substring(subject, 0, index);
        } else if (next == u'\'') {
            part = Substring(subject, match_end, static_cast<int>(subject->length) - match_end);
        } else if (next >= u'1' && next <= u'9' && static_cast<uint32_t>(next - u'0') < pieces) {
            uint32_t number = next - u'0';
            while (i + used < n && chars[i + used] >= u'0' && chars[i + used] <= u'9' &&
                   number * 10 + (chars[i + used] - u'0') < pieces) {
                number = number * 10 + (chars[i + used] - u'0');
                ++used;
            }
            part = piece(number);
        } else {
            continue;
        }
        out = AppendChars(out, chars + copied, i - copied);
        append_part(part);
        replaced = true;
        i += used - 1;
        copied = i + 1;
    }
    if (!replaced) return replacement;
    return AppendChars(out, chars + copied, n - copied);
}

// The loop of a global RegExp with a replacement string: the text between
// the matches joins each match's expansion. A group's text is made only
// when the replacement names it.
StringValue* ReplaceAllMatches(RegExpObject* regexp, StringValue* subject, StringValue* replacement) {
    StringValue* result = nullptr;  // made at the first text to add
    int last = 0;
    auto append = [&result](const char16_t* chars, int count) {
        if (count > 0) result = AppendChars(result ? result : NewStringOfLength(0), chars, count);
    };
    const int matches = RegExpForEachMatch(regexp, subject, [&](const int* pairs, int count) {
        const int match_start = pairs[0];
        append(StringChars(subject) + last, match_start - last);
        auto piece = [subject, pairs, count](uint32_t n) {
            return n < static_cast<uint32_t>(count) && pairs[2 * n] >= 0
                       ? Substring(subject, pairs[2 * n], pairs[2 * n + 1] - pairs[2 * n] + 1)
                       : nullptr;
        };
        StringValue* expanded = Expand(replacement, subject, match_start, static_cast<uint32_t>(count), piece);
        append(StringChars(expanded), static_cast<int>(expanded->length));
        last = pairs[1] + 1;
    });
    if (matches == 0) return subject;
    append(StringChars(subject) + last, static_cast<int>(subject->length) - last);
    return result ? result : NewStringOfLength(0);
}

// replaceAll(regexp, subject, replacement): ReplaceAllMatches for the body.
int ReplaceAll(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    auto* regexp = static_cast<RegExpObject*>(caller_frame->stack_data[0].AsObject());
    StringValue* subject = caller_frame->stack_data[1].AsString();
    StringValue* replacement = caller_frame->stack_data[2].AsString();
    return Answer(own_frame, ScriptValue::String(ReplaceAllMatches(regexp, subject, replacement)));
}

// The subject with `length` units at `index` replaced by `inserted`, made
// at its final length.
StringValue* Splice(StringValue* subject, int index, int length, StringValue* inserted) {
    const int after = index + length;
    const int rest = static_cast<int>(subject->length) - after;
    const int middle = static_cast<int>(inserted->length);
    StringValue* result = NewStringOfLength(static_cast<uint32_t>(index + middle + rest));
    char16_t* out = GetChars(result);
    std::copy_n(StringChars(subject), index, out);
    std::copy_n(StringChars(inserted), middle, out + index);
    std::copy_n(StringChars(subject) + after, rest, out + index + middle);
    return result;
}

// The first match of a RegExp without the global flag replaced by the
// expansion of the replacement string, as the body does it through exec.
StringValue* ReplaceFirstMatch(RegExpObject* regexp, StringValue* subject, StringValue* replacement) {
    GroupTexts texts(regexp);
    RegExpCaptures captures;
    captures.strings = texts.Data();
    if (RegExpExecCaptures(regexp, subject, 0, texts.Wanted(), &captures) == 0) return subject;
    auto piece = [&captures](uint32_t n) {
        return n < static_cast<uint32_t>(captures.count) ? captures.strings[n] : nullptr;
    };
    StringValue* expanded = Expand(replacement, subject, captures.match_start,
                                   static_cast<uint32_t>(captures.count), piece);
    return Splice(subject, captures.match_start, captures.match_length, expanded);
}

// The first occurrence of `search` replaced by the expansion of the
// replacement string (the occurrence is its only piece).
StringValue* ReplaceFirstText(StringValue* subject, StringValue* search, StringValue* replacement) {
    const int length = static_cast<int>(search->length);
    const int index = length == 0 ? 0
                                  : FindUnits(StringChars(subject), 0, static_cast<int>(subject->length),
                                              StringChars(search), length);
    if (index < 0) return subject;
    auto piece = [search](uint32_t n) { return n == 0 ? search : nullptr; };
    return Splice(subject, index, length, Expand(replacement, subject, index, 1, piece));
}

// String.prototype.replace. A string this with a RegExp or a string to
// look for and a string to put in, the common calls, is answered here;
// any other call (a function to call, values to convert) runs the
// script-written body with the same this and arguments.
int StringReplace(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    ExecutionContext* context = CurrentContext();
    if (own_frame->resume != 0) {
        context->PopThis();
        return own_frame->status;
    }
    const ScriptValue self = context->CurrentThisValue();
    const ScriptValue search = Argument(caller_frame, 0);
    const ScriptValue replacement = Argument(caller_frame, 1);
    if (self.IsString() && replacement.IsString()) {
        StringValue* subject = self.AsString();
        if (RegExpObject* regexp = AsRegExpObject(search)) {
            if (!RegExpIsGlobal(regexp)) {
                return Answer(own_frame, ScriptValue::String(ReplaceFirstMatch(regexp, subject, replacement.AsString())));
            }
            return Answer(own_frame, ScriptValue::String(ReplaceAllMatches(regexp, subject, replacement.AsString())));
        }
        if (search.IsString()) {
            return Answer(own_frame,
                          ScriptValue::String(ReplaceFirstText(subject, search.AsString(), replacement.AsString())));
        }
    }
    ScriptGlobalObject* realm = AsGlobalObject(CurrentRealm());
    if (!realm || !realm->replace_body) return ReportRuntimeError(own_frame, kTypeError, kTextNoCall);
    for (uint32_t i = 0; i < caller_frame->stack_count; ++i) own_frame->Push(caller_frame->stack_data[i]);
    if (self.IsString() || self.IsNumber() || self.IsBoolean()) {
        context->PushPrimitiveThis(self);
    } else {
        context->PushThis(self.IsObject() ? self.AsObject() : nullptr);
    }
    context->PushFrame(FrameKind::kCall, realm->replace_body, 0);
    return 1;
}

}  // namespace

StringValue* ExpandReplacement(StringValue* replacement, ScriptObject* match, StringValue* subject, int index) {
    ScriptValue length_value;
    match->GetName(Predefined(PredefinedName::kLength), &length_value, match);
    const uint32_t pieces = ValueToUint32(PrimitiveToNumber(length_value));
    return Expand(replacement, subject, index, pieces, [match](uint32_t n) { return ElementText(match, n); });
}

void InstallStringReplace(ScriptGlobalObject* global, ScriptObject* string_prototype) {
    struct Helper {
        const char* name;
        NativeRoutine routine;
        int length;
    };
    static constexpr Helper kHelpers[] = {
        {"exec", ReplaceExec, 2},
        {"isRegExp", ReplaceIsRegExp, 1},
        {"toText", ReplaceToText, 1},
        {"expand", ReplaceExpand, 4},
        {"replaceEach", ReplaceEach, 4},
        {"replaceAll", ReplaceAll, 3},
        {"callReplacer", CallReplacer, 0},
    };
    ScriptObject* function_prototype = StandardPrototype(global, StandardClass::kFunction);
    ScriptObject* helpers = NewObject(nullptr, ClassId::kObject);
    for (const Helper& helper : kHelpers) {
        ScriptObject* function = NewNativeFunction(global, function_prototype, helper.routine, nullptr,
                                                   PredefinedName::kNone, helper.length, 0);
        helpers->PutName(InternAsciiName(helper.name), ScriptValue::Object(function), helpers, kAttributeDontDelete);
    }
    // The function's code is compiled once per engine; each global object
    // gets its own function over it, with its own helpers in scope.
    FunctionTemplate*& code = EngineState().cached_templates[kReplaceTemplateSlot];
    if (!code) {
        InternedName* parameters[] = {InternAsciiName("searchValue"), InternAsciiName("replaceValue")};
        StringValue* body = NewString(kReplaceBody);
        SourceSegment segment{StringChars(body), static_cast<int>(body->length)};
        code = CompileFunctionFromText(&segment, 1, parameters, 2, nullptr, false, nullptr);
    }
    ScopeNode* scope = LinkObjectNode(NewObjectNode(global, 0), helpers, 0);
    global->replace_body = NewScriptFunction(global, function_prototype, scope, code);
    static constexpr NativeFunctionEntry kReplace[] = {{PredefinedName::kReplace, StringReplace, 2, 0}};
    InstallNativeFunctions(string_prototype, global, kReplace, std::size(kReplace));
}

}  // namespace velka
