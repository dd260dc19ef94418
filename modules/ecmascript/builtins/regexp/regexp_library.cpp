/*
 * Implements the native routines behind the RegExp constructor and its prototype methods, and
 * installs them in a realm. Routines with arguments read the raw ones from the caller's frame and
 * keep converted ones on the stack of their own frame. A conversion may have to run script: the
 * routine then returns a nonzero word and is entered again from its top with that word in
 * `resume`, so the steps before a conversion must bear being repeated. Once the inputs are ready,
 * the RegExp object functions do the work and the result goes out through Answer or
 * ReportRuntimeError.
 */
#include "ecmascript/builtins/regexp/regexp_library.h"

#include <iterator>

#include "ecmascript/builtins/array/array_object.h"
#include "ecmascript/builtins/object/standard_class_setup.h"
#include "ecmascript/builtins/regexp/regexp_object.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

RegExpObject* ThisRegExp() {
    return AsRegExpObject(CurrentContext()->CurrentThis());
}

StringValue* EmptyString() {
    return EngineState().empty_string;
}

// The pattern and flags texts of a converted argument pair: an undefined
// pattern is the empty pattern, undefined flags are none.
void ConvertedTexts(ScriptFrame* caller_frame, ScriptFrame* own_frame, StringValue** pattern, StringValue** flags) {
    *pattern = Defined(caller_frame, 0) ? own_frame->stack_data[0].AsString() : EmptyString();
    *flags = Defined(caller_frame, 1) ? own_frame->stack_data[1].AsString() : nullptr;
}

// The resume word of exec and test once lastIndex was converted; it lies
// above every word of the argument conversion.
constexpr uint32_t kLastIndexConverted = 0x40000000;

// Before a global search, a lastIndex that is an object is converted to a
// number (its valueOf may run script) and stored back. 0 when lastIndex is
// ready, else the word or result to answer.
int PrepareLastIndex(RegExpObject* self, ScriptFrame* own_frame) {
    InternedName* name = Predefined(PredefinedName::kLastIndex);
    // On re-entry the stack holds the object pushed below and, above it, the primitive made from
    // it. Popping both leaves the converted search text on top again, as it was before. A
    // conversion that ended abnormally passes its status on and lastIndex is not written.
    if (own_frame->resume == kLastIndexConverted) {
        if (!IsNormalCompletion(own_frame->status)) return own_frame->status;
        ScriptValue number = PrimitiveToNumber(own_frame->Pop());
        own_frame->Pop();
        self->PutName(name, number, self, 0);
        return 0;
    }
    ScriptValue last_index;
    // Without the global flag the search does not start from lastIndex, so no conversion is needed
    // and no script runs for it. A primitive lastIndex stays as it is, since the search turns it
    // into a number itself.
    if (!RegExpIsGlobal(self) || self->GetName(name, &last_index, self) != GetAnswer::kFound || !last_index.IsObject()) {
        return 0;
    }
    own_frame->Push(last_index);
    // The new frame is given the index of the value just pushed: with one converted text below it,
    // stack_count is 2 and the target is 1.
    CurrentContext()->PushFrame(FrameKind::kPrimitiveNumber, nullptr)->SetTargetNumber(
        static_cast<int32_t>(own_frame->stack_count - 1));
    return static_cast<int>(kLastIndexConverted);
}

// The argument conversion by the signature, then lastIndex: 0 when both are
// ready.
int PrepareSearch(RegExpObject* self, ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    // After the lastIndex conversion the arguments already lie converted on the stack, so they are
    // not converted a second time.
    if (own_frame->resume != kLastIndexConverted) {
        int converted = ConvertArguments(caller_frame, own_frame, "s", 1);
        if (converted != 0) return converted;
    }
    return PrepareLastIndex(self, own_frame);
}

}  // namespace

int RegExpCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    if (caller_frame->stack_count < 1 || caller_frame->stack_count > 2) {
        return ReportRuntimeError(own_frame, kTypeError, kTextRegExpCallArguments);
    }
    // RegExp(re) without flags answers the same object, whereas new RegExp(re) makes another. With
    // flags defined the call goes on to RegExpConstruct, which reports the TypeError.
    if (AsRegExpObject(Argument(caller_frame, 0)) && !Defined(caller_frame, 1)) {
        return Answer(own_frame, caller_frame->stack_data[0]);
    }
    return RegExpConstruct(caller_frame, own_frame, magic);
}

int RegExpConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    if (caller_frame->stack_count > 2) return ReportRuntimeError(own_frame, kTypeError, kTextRegExpNewArguments);
    StringValue* pattern;
    StringValue* flags;
    // Room for the three possible letters and the terminating 0.
    char16_t flag_letters[4];
    if (RegExpObject* source = AsRegExpObject(Argument(caller_frame, 0))) {
        if (Defined(caller_frame, 1)) return ReportRuntimeError(own_frame, kTypeError, kTextRegExpNewFlags);
        // The copy is compiled anew from the source property and the flag letters, so the two
        // objects share no compiled pattern.
        pattern = RegExpGetSource(source);
        if (!pattern) pattern = EmptyString();
        RegExpFlagsText(source, flag_letters);
        flags = NewString(flag_letters);
    } else {
        int converted = ConvertArguments(caller_frame, own_frame, "s", 1);
        if (converted != 0) return converted;
        ConvertedTexts(caller_frame, own_frame, &pattern, &flags);
    }
    RegExpObject* object = RegExpCreate(StandardPrototype(CurrentRealm(), StandardClass::kRegExp), pattern, flags);
    if (!object) return ReportRuntimeError(own_frame, kSyntaxError, kTextRegExpSyntax);
    return Answer(own_frame, ScriptValue::Object(object));
}

int RegExpPrototypeCompile(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    RegExpObject* self = ThisRegExp();
    if (!self) return ReportRuntimeError(own_frame, kTypeError, kTextRegExpCompile);
    // Called without arguments, compile keeps the current pattern and answers the object; an
    // explicit undefined instead compiles the empty pattern.
    if (caller_frame->stack_count > 0) {
        int converted = ConvertArguments(caller_frame, own_frame, "s", 1);
        if (converted != 0) return converted;
        StringValue* pattern;
        StringValue* flags;
        ConvertedTexts(caller_frame, own_frame, &pattern, &flags);
        if (!RegExpCompile(self, pattern, flags)) return ReportRuntimeError(own_frame, kSyntaxError, kTextRegExpSyntax);
    }
    return Answer(own_frame, ScriptValue::Object(self));
}

int RegExpPrototypeExec(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    RegExpObject* self = ThisRegExp();
    if (!self) return ReportRuntimeError(own_frame, kTypeError, kTextRegExpExec);
    int status = PrepareSearch(self, caller_frame, own_frame);
    if (status != 0) return status;
    // With no argument there is no converted text in slot 0, so the empty string is searched.
    StringValue* text = caller_frame->stack_count > 0 ? own_frame->stack_data[0].AsString() : EmptyString();
    ArrayObject* match = RegExpExecArray(self, text);
    return Answer(own_frame, match ? ScriptValue::Object(match) : ScriptValue::Null());
}

int RegExpPrototypeTest(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    RegExpObject* self = ThisRegExp();
    if (!self) return ReportRuntimeError(own_frame, kTypeError, kTextRegExpTest);
    if (caller_frame->stack_count != 1) return ReportRuntimeError(own_frame, kTypeError, kTextRegExpTestArguments);
    int status = PrepareSearch(self, caller_frame, own_frame);
    if (status != 0) return status;
    // No captures are asked for, but the search still updates lastIndex and $1 to $9 as exec does.
    int pairs = RegExpExecCaptures(self, own_frame->stack_data[0].AsString(), 0, 0, nullptr);
    return Answer(own_frame, ScriptValue::Boolean(pairs > 0));
}

int RegExpPrototypeToString(ScriptFrame*, ScriptFrame* own_frame, int) {
    RegExpObject* self = ThisRegExp();
    if (!self) return ReportRuntimeError(own_frame, kTypeError, kTextRegExpToString);
    return Answer(own_frame, ScriptValue::String(AppendRegExpText(NewStringOfLength(0), self)));
}

void InstallRegExpLibrary(ScriptGlobalObject* global) {
    ScriptObject*& slot = global->prototypes[static_cast<int>(StandardClass::kRegExp)];
    // The slot must be filled before InstallStandardConstructor, which takes the prototype from
    // it. The last slash of this six-character literal is at index 5, which leaves the four
    // characters "(?:)" as the pattern and no flag letters.
    slot = RegExpFromLiteral(StandardPrototype(global, StandardClass::kObject), NewAsciiString("/(?:)/"));
    static constexpr NativeFunctionEntry kMethods[] = {
        {PredefinedName::kCompile, RegExpPrototypeCompile, 1, 0},
        {PredefinedName::kExec, RegExpPrototypeExec, 1, 0},
        {PredefinedName::kTest, RegExpPrototypeTest, 1, 0},
        {PredefinedName::kToString, RegExpPrototypeToString, 0, 0},
    };
    InstallNativeFunctions(slot, global, kMethods, std::size(kMethods));
    ScriptObject* constructor = InstallStandardConstructor(global, StandardClass::kRegExp, RegExpCall,
                                                           RegExpConstruct, PredefinedName::kRegExp, 2);
    ScriptValue empty = ScriptValue::String(EmptyString());
    for (int i = 0; i < 9; ++i) {
        // The addition relies on the nine names being consecutive enumerators: i = 0 gives $1 and
        // i = 8 gives $9.
        auto name = static_cast<PredefinedName>(static_cast<int>(PredefinedName::kDollar1) + i);
        constructor->ScriptObject::PutName(Predefined(name), empty, constructor, kAttributeDontDelete);
    }
}

}  // namespace velka
