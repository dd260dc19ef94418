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
    return EngineState().emptyString;
}

// The pattern and flags texts of a converted argument pair: an undefined
// pattern is the empty pattern, undefined flags are none.
void ConvertedTexts(ScriptFrame* callerFrame, ScriptFrame* ownFrame, StringValue** pattern, StringValue** flags) {
    *pattern = Defined(callerFrame, 0) ? ownFrame->stackData[0].AsString() : EmptyString();
    *flags = Defined(callerFrame, 1) ? ownFrame->stackData[1].AsString() : nullptr;
}

// The resume word of exec and test once lastIndex was converted; it lies
// above every word of the argument conversion.
constexpr uint32_t kLastIndexConverted = 0x40000000;

// Before a global search, a lastIndex that is an object is converted to a
// number (its valueOf may run script) and stored back. 0 when lastIndex is
// ready, else the word or result to answer.
int PrepareLastIndex(RegExpObject* self, ScriptFrame* ownFrame) {
    InternedName* name = Predefined(PredefinedName::kLastIndex);
    if (ownFrame->resume == kLastIndexConverted) {
        if (!IsNormalCompletion(ownFrame->status)) return ownFrame->status;
        ScriptValue number = PrimitiveToNumber(ownFrame->Pop());
        ownFrame->Pop();
        self->PutName(name, number, self, 0);
        return 0;
    }
    ScriptValue lastIndex;
    if (!RegExpIsGlobal(self) || self->GetName(name, &lastIndex, self) != kPropertyFound || !lastIndex.IsObject()) {
        return 0;
    }
    ownFrame->Push(lastIndex);
    CurrentContext()->PushFrame(FrameKind::kPrimitiveNumber, nullptr)->SetTargetNumber(
        static_cast<int32_t>(ownFrame->stackCount - 1));
    return static_cast<int>(kLastIndexConverted);
}

// The argument conversion by the signature, then lastIndex: 0 when both are
// ready.
int PrepareSearch(RegExpObject* self, ScriptFrame* callerFrame, ScriptFrame* ownFrame) {
    if (ownFrame->resume != kLastIndexConverted) {
        int converted = ConvertArguments(callerFrame, ownFrame, "s", 1);
        if (converted != 0) return converted;
    }
    return PrepareLastIndex(self, ownFrame);
}

}  // namespace

int RegExpCall(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    if (callerFrame->stackCount < 1 || callerFrame->stackCount > 2) {
        return ReportRuntimeError(ownFrame, kTypeError, kTextRegExpCallArguments);
    }
    if (AsRegExpObject(Argument(callerFrame, 0)) && !Defined(callerFrame, 1)) {
        return Answer(ownFrame, callerFrame->stackData[0]);
    }
    return RegExpConstruct(callerFrame, ownFrame, magic);
}

int RegExpConstruct(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    if (callerFrame->stackCount > 2) return ReportRuntimeError(ownFrame, kTypeError, kTextRegExpNewArguments);
    StringValue* pattern;
    StringValue* flags;
    char16_t flagLetters[4];
    if (RegExpObject* source = AsRegExpObject(Argument(callerFrame, 0))) {
        if (Defined(callerFrame, 1)) return ReportRuntimeError(ownFrame, kTypeError, kTextRegExpNewFlags);
        pattern = RegExpGetSource(source);
        if (!pattern) pattern = EmptyString();
        RegExpFlagsText(source, flagLetters);
        flags = NewString(flagLetters);
    } else {
        int converted = ConvertArguments(callerFrame, ownFrame, "s", 1);
        if (converted != 0) return converted;
        ConvertedTexts(callerFrame, ownFrame, &pattern, &flags);
    }
    RegExpObject* object = RegExpCreate(StandardPrototype(CurrentRealm(), StandardClass::kRegExp), pattern, flags);
    if (!object) return ReportRuntimeError(ownFrame, kSyntaxError, kTextRegExpSyntax);
    return Answer(ownFrame, ScriptValue::Object(object));
}

int RegExpPrototypeCompile(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    RegExpObject* self = ThisRegExp();
    if (!self) return ReportRuntimeError(ownFrame, kTypeError, kTextRegExpCompile);
    if (callerFrame->stackCount > 0) {
        int converted = ConvertArguments(callerFrame, ownFrame, "s", 1);
        if (converted != 0) return converted;
        StringValue* pattern;
        StringValue* flags;
        ConvertedTexts(callerFrame, ownFrame, &pattern, &flags);
        if (!RegExpCompile(self, pattern, flags)) return ReportRuntimeError(ownFrame, kSyntaxError, kTextRegExpSyntax);
    }
    return Answer(ownFrame, ScriptValue::Object(self));
}

int RegExpPrototypeExec(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    RegExpObject* self = ThisRegExp();
    if (!self) return ReportRuntimeError(ownFrame, kTypeError, kTextRegExpExec);
    int status = PrepareSearch(self, callerFrame, ownFrame);
    if (status != 0) return status;
    StringValue* text = callerFrame->stackCount > 0 ? ownFrame->stackData[0].AsString() : EmptyString();
    ArrayObject* match = RegExpExecArray(self, text);
    return Answer(ownFrame, match ? ScriptValue::Object(match) : ScriptValue::Null());
}

int RegExpPrototypeTest(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    RegExpObject* self = ThisRegExp();
    if (!self) return ReportRuntimeError(ownFrame, kTypeError, kTextRegExpTest);
    if (callerFrame->stackCount != 1) return ReportRuntimeError(ownFrame, kTypeError, kTextRegExpTestArguments);
    int status = PrepareSearch(self, callerFrame, ownFrame);
    if (status != 0) return status;
    int pairs = RegExpExecCaptures(self, ownFrame->stackData[0].AsString(), 0, 0, nullptr);
    return Answer(ownFrame, ScriptValue::Boolean(pairs > 0));
}

int RegExpPrototypeToString(ScriptFrame*, ScriptFrame* ownFrame, int) {
    RegExpObject* self = ThisRegExp();
    if (!self) return ReportRuntimeError(ownFrame, kTypeError, kTextRegExpToString);
    return Answer(ownFrame, ScriptValue::String(AppendRegExpText(NewStringOfLength(0), self)));
}

void InstallRegExpLibrary(ScriptGlobalObject* global) {
    ScriptObject*& slot = global->prototypes[static_cast<int>(StandardClass::kRegExp)];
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
        auto name = static_cast<PredefinedName>(static_cast<int>(PredefinedName::kDollar1) + i);
        constructor->ScriptObject::PutName(Predefined(name), empty, constructor, kAttributeDontDelete);
    }
}

}  // namespace velka
