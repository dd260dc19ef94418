#include "ecmascript/builtins/number/number_object.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "ecmascript/builtins/number/number_radix_text.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/numbers/number_formatting.h"
#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/runtime/script_frame.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Runtime error texts of the Number methods.
constexpr int kTextToStringThis = 34;
constexpr int kTextValueOfThis = 35;
constexpr int kTextToFixedThis = 36;
constexpr int kTextToFixedRange = 37;
constexpr int kTextToExponentialThis = 38;
constexpr int kTextToExponentialRange = 39;
constexpr int kTextToPrecisionThis = 40;
constexpr int kTextToPrecisionRange = 41;

// The number of a Number-object this, or false.
bool ThisNumber(double* number) {
    ScriptObject* object = CurrentContext()->CurrentThis();
    if (!object || object->GetClassId() != static_cast<unsigned>(ClassId::kNumber)) return false;
    *number = GetPrimitiveValue(object).AsNumber();
    return true;
}

double IntegerArgument(ScriptFrame* ownFrame) {
    return NumberToInteger(ownFrame->stackData[0]).AsNumber();
}

int ReturnAscii(ScriptFrame* ownFrame, const char* text) {
    return Answer(ownFrame, ScriptValue::String(NewAsciiString(text)));
}

int ReturnDecimal(ScriptFrame* ownFrame, double number) {
    return Answer(ownFrame, PrimitiveToString(ScriptValue::Number(number)));
}

}  // namespace

ScriptObject* NewNumberObject(ScriptObject* prototype, double number) {
    ScriptObject* object = NewObject(prototype, ClassId::kNumber);
    object->PutName(Predefined(PredefinedName::kPrimitiveValue), ScriptValue::Number(number), object,
                    kAttributeDontEnum | kAttributeDontDelete | kAttributeReadOnly);
    return object;
}

int NumberCall(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    if (int converted = ConvertArguments(callerFrame, ownFrame, "n", 1); converted != 0) return converted;
    return Answer(ownFrame, ScriptValue::Number(callerFrame->stackCount == 0 ? 0 : ownFrame->stackData[0].AsNumber()));
}

int NumberConstruct(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    int called = NumberCall(callerFrame, ownFrame, magic);
    if (called != kFrameReturned) return called;
    double number = ownFrame->Pop().AsNumber();
    ScriptObject* global = CurrentContext()->GlobalObject();
    return Answer(ownFrame, ScriptValue::Object(NewNumberObject(StandardPrototype(global, StandardClass::kNumber), number)));
}

int NumberPrototypeToString(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    double number;
    if (!ThisNumber(&number)) return ReportRuntimeError(ownFrame, kTypeError, kTextToStringThis);
    if (!Defined(callerFrame, 0)) return ReturnDecimal(ownFrame, number);
    if (int converted = ConvertArguments(callerFrame, ownFrame, "n", 1); converted != 0) return converted;
    double radix = IntegerArgument(ownFrame);
    int whole = radix < 0 || radix > 36 ? 0 : static_cast<int>(radix);
    if (RadixNeedsDecimalText(number, whole)) return ReturnDecimal(ownFrame, number);
    char text[kRadixTextCapacity];
    return ReturnAscii(ownFrame, NumberToRadixText(text, number, whole));
}

int NumberPrototypeValueOf(ScriptFrame*, ScriptFrame* ownFrame, int) {
    double number;
    if (!ThisNumber(&number)) return ReportRuntimeError(ownFrame, kTypeError, kTextValueOfThis);
    return Answer(ownFrame, ScriptValue::Number(number));
}

int NumberPrototypeToFixed(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    double number;
    if (!ThisNumber(&number)) return ReportRuntimeError(ownFrame, kTypeError, kTextToFixedThis);
    if (int converted = ConvertArguments(callerFrame, ownFrame, "n", 1); converted != 0) return converted;
    double places = callerFrame->stackCount == 0 ? 0 : IntegerArgument(ownFrame);
    if (places < 0 || places > 20) return ReportRuntimeError(ownFrame, kRangeError, kTextToFixedRange);
    if (std::isfinite(number) && std::fabs(number) >= 1e21) return ReturnDecimal(ownFrame, number);
    char text[kNumberTextCapacity];
    return ReturnAscii(ownFrame, NumberToFixedText(text, number, static_cast<int>(places)));
}

int NumberPrototypeToExponential(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    double number;
    if (!ThisNumber(&number)) return ReportRuntimeError(ownFrame, kTypeError, kTextToExponentialThis);
    bool given = Defined(callerFrame, 0);
    if (int converted = ConvertArguments(callerFrame, ownFrame, "n", 1); converted != 0) return converted;
    double places = given ? IntegerArgument(ownFrame) : -1;
    if (given && (places < 0 || places > 20)) {
        return ReportRuntimeError(ownFrame, kRangeError, kTextToExponentialRange);
    }
    char text[kNumberTextCapacity];
    return ReturnAscii(ownFrame, NumberToExponentialText(text, number, static_cast<int>(places)));
}

int NumberPrototypeToPrecision(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    double number;
    if (!ThisNumber(&number)) return ReportRuntimeError(ownFrame, kTypeError, kTextToPrecisionThis);
    if (!Defined(callerFrame, 0)) return ReturnDecimal(ownFrame, number);
    if (int converted = ConvertArguments(callerFrame, ownFrame, "n", 1); converted != 0) return converted;
    double precision = IntegerArgument(ownFrame);
    if (precision < 1 || precision > 21) return ReportRuntimeError(ownFrame, kRangeError, kTextToPrecisionRange);
    char text[kNumberTextCapacity];
    return ReturnAscii(ownFrame, NumberToPrecisionText(text, number, static_cast<int>(precision)));
}

void InstallNumber(ScriptObject* global, ScriptObject* numberPrototype, ScriptObject* constructor) {
    constexpr unsigned kFixed = kAttributeReadOnly | kAttributeDontEnum | kAttributeDontDelete;
    const struct {
        PredefinedName name;
        double value;
    } constants[] = {
        {PredefinedName::kMAX_VALUE, std::numeric_limits<double>::max()},
        {PredefinedName::kMIN_VALUE, std::numeric_limits<double>::denorm_min()},
        {PredefinedName::kNaN, EngineState().nanValue},
        {PredefinedName::kNEGATIVE_INFINITY, -std::numeric_limits<double>::infinity()},
        {PredefinedName::kPOSITIVE_INFINITY, std::numeric_limits<double>::infinity()},
    };
    for (const auto& constant : constants) {
        constructor->PutName(Predefined(constant.name), ScriptValue::Number(constant.value), constructor, kFixed);
    }
    numberPrototype->PutName(Predefined(PredefinedName::kConstructor), ScriptValue::Object(constructor),
                             numberPrototype, kAttributeDontEnum);
    using P = PredefinedName;
    static constexpr NativeFunctionEntry kMethods[] = {
        {P::kToFixed, NumberPrototypeToFixed, 1, 0},
        {P::kToExponential, NumberPrototypeToExponential, 1, 0},
        {P::kToPrecision, NumberPrototypeToPrecision, 1, 0},
        {P::kToString, NumberPrototypeToString, 0, 0},
        {P::kValueOf, NumberPrototypeValueOf, 0, 0},
    };
    InstallNativeFunctions(numberPrototype, global, kMethods, std::size(kMethods));
    // toLocaleString is the same function object as toString.
    ScriptValue toString;
    numberPrototype->GetName(Predefined(P::kToString), &toString, numberPrototype);
    numberPrototype->PutName(Predefined(P::kToLocaleString), toString, numberPrototype, kAttributeDontEnum);
}

}  // namespace velka
