/*
 * Implements the Number constructor, the methods of Number.prototype and their installation. A
 * method first takes its number from this, then converts its argument on its own frame, checks the
 * range and hands the number to a text formatter. The arguments as passed stay readable through
 * the caller's frame, which is how a missing or undefined argument is told from a converted one. A
 * nonzero answer from ConvertArguments ends the routine at once and is passed on.
 */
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
// The Range texts accompany a RangeError, the This texts a TypeError.
constexpr int kTextToFixedRange = 37;
constexpr int kTextToExponentialThis = 38;
constexpr int kTextToExponentialRange = 39;
constexpr int kTextToPrecisionThis = 40;
constexpr int kTextToPrecisionRange = 41;

// The number of a Number-object this, or false.
bool ThisNumber(double* number) {
    ScriptValue this_value = CurrentContext()->CurrentThisValue();
    // A primitive number as this is accepted as well as a Number object. When the answer is false,
    // the output is unwritten, so callers must return before they use it.
    if (this_value.IsNumber()) {
        *number = this_value.AsNumber();
        return true;
    }
    ScriptObject* object = CurrentContext()->CurrentThis();
    if (!object || object->GetClassId() != static_cast<unsigned>(ClassId::kNumber)) return false;
    *number = GetPrimitiveValue(object).AsNumber();
    return true;
}

double IntegerArgument(ScriptFrame* own_frame) {
    // Reads the first converted argument. Call it only after ConvertArguments has answered 0 and
    // when the caller passed at least one argument.
    return NumberToInteger(own_frame->stack_data[0]).AsNumber();
}

int ReturnAscii(ScriptFrame* own_frame, const char* text) {
    return Answer(own_frame, ScriptValue::String(NewAsciiString(text)));
}

int ReturnDecimal(ScriptFrame* own_frame, double number) {
    return Answer(own_frame, PrimitiveToString(ScriptValue::Number(number)));
}

}  // namespace

ScriptObject* NewNumberObject(ScriptObject* prototype, double number) {
    ScriptObject* object = NewObject(prototype, ClassId::kNumber);
    // The number is kept as a property of the object, hidden from enumeration and fixed. It has to
    // be a number, since ThisNumber takes the primitive value of a Number object without checking
    // its type.
    object->PutName(Predefined(PredefinedName::kPrimitiveValue), ScriptValue::Number(number), object,
                    kAttributeDontEnum | kAttributeDontDelete | kAttributeReadOnly);
    return object;
}

int NumberCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    if (int converted = ConvertArguments(caller_frame, own_frame, "n", 1); converted != 0) return converted;
    // Number() gives 0, whereas Number(undefined) goes through the conversion and gives NaN; hence
    // the test of the count and not of the value.
    return Answer(own_frame, ScriptValue::Number(caller_frame->stack_count == 0 ? 0 : own_frame->stack_data[0].AsNumber()));
}

int NumberConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    int called = NumberCall(caller_frame, own_frame, magic);
    // Anything but a finished call, such as a conversion still to be resumed or one that failed,
    // is passed on before the stack is touched.
    if (called != kFrameReturned) return called;
    // NumberCall left its answer on this frame; it is taken off so that the new object becomes the
    // answer in its place.
    double number = own_frame->Pop().AsNumber();
    ScriptObject* global = CurrentContext()->GlobalObject();
    return Answer(own_frame, ScriptValue::Object(NewNumberObject(StandardPrototype(global, StandardClass::kNumber), number)));
}

int NumberPrototypeToString(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    double number;
    if (!ThisNumber(&number)) return ReportRuntimeError(own_frame, kTypeError, kTextToStringThis);
    if (!Defined(caller_frame, 0)) return ReturnDecimal(own_frame, number);
    if (int converted = ConvertArguments(caller_frame, own_frame, "n", 1); converted != 0) return converted;
    double radix = IntegerArgument(own_frame);
    // Bounds the radix before the cast to int. The 0 lies outside 2 to 36, so
    // RadixNeedsDecimalText then chooses the decimal text: 255 with radix 40 gives "255" and no
    // error, while radix 16 gives "ff".
    int whole = radix < 0 || radix > 36 ? 0 : static_cast<int>(radix);
    if (RadixNeedsDecimalText(number, whole)) return ReturnDecimal(own_frame, number);
    char text[kRadixTextCapacity];
    return ReturnAscii(own_frame, NumberToRadixText(text, number, whole));
}

int NumberPrototypeValueOf(ScriptFrame*, ScriptFrame* own_frame, int) {
    double number;
    if (!ThisNumber(&number)) return ReportRuntimeError(own_frame, kTypeError, kTextValueOfThis);
    return Answer(own_frame, ScriptValue::Number(number));
}

int NumberPrototypeToFixed(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    double number;
    if (!ThisNumber(&number)) return ReportRuntimeError(own_frame, kTypeError, kTextToFixedThis);
    if (int converted = ConvertArguments(caller_frame, own_frame, "n", 1); converted != 0) return converted;
    // A missing argument counts as 0 places; slot 0 is not read in that case.
    double places = caller_frame->stack_count == 0 ? 0 : IntegerArgument(own_frame);
    if (places < 0 || places > 20) return ReportRuntimeError(own_frame, kRangeError, kTextToFixedRange);
    // From 1e21 on the ordinary decimal text is used. Below it there are at most 21 digits before
    // the point, so with 20 places, a sign, the point and the terminator the fixed text takes no
    // more than 44 characters. NaN and the infinities go on to the formatter.
    if (std::isfinite(number) && std::fabs(number) >= 1e21) return ReturnDecimal(own_frame, number);
    char text[kNumberTextCapacity];
    return ReturnAscii(own_frame, NumberToFixedText(text, number, static_cast<int>(places)));
}

int NumberPrototypeToExponential(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    double number;
    if (!ThisNumber(&number)) return ReportRuntimeError(own_frame, kTypeError, kTextToExponentialThis);
    // Has to be asked of the caller's frame: after conversion an undefined argument would look
    // like a number.
    bool given = Defined(caller_frame, 0);
    if (int converted = ConvertArguments(caller_frame, own_frame, "n", 1); converted != 0) return converted;
    // The -1 tells the formatter that no digit count was given. The range check below applies only
    // to a given count, so it lets this value through.
    double places = given ? IntegerArgument(own_frame) : -1;
    if (given && (places < 0 || places > 20)) {
        return ReportRuntimeError(own_frame, kRangeError, kTextToExponentialRange);
    }
    char text[kNumberTextCapacity];
    return ReturnAscii(own_frame, NumberToExponentialText(text, number, static_cast<int>(places)));
}

int NumberPrototypeToPrecision(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    double number;
    if (!ThisNumber(&number)) return ReportRuntimeError(own_frame, kTypeError, kTextToPrecisionThis);
    // Without a precision the result is the plain decimal text, and the range check is not
    // reached.
    if (!Defined(caller_frame, 0)) return ReturnDecimal(own_frame, number);
    if (int converted = ConvertArguments(caller_frame, own_frame, "n", 1); converted != 0) return converted;
    double precision = IntegerArgument(own_frame);
    // At least one significant digit is required, so 0 is refused here although toFixed and
    // toExponential accept it.
    if (precision < 1 || precision > 21) return ReportRuntimeError(own_frame, kRangeError, kTextToPrecisionRange);
    char text[kNumberTextCapacity];
    return ReturnAscii(own_frame, NumberToPrecisionText(text, number, static_cast<int>(precision)));
}

void InstallNumber(ScriptObject* global, ScriptObject* number_prototype, ScriptObject* constructor) {
    constexpr unsigned kFixed = kAttributeReadOnly | kAttributeDontEnum | kAttributeDontDelete;
    // MIN_VALUE needs denorm_min, the smallest positive double (about 5e-324); numeric_limits::min
    // would give the smallest normal one, about 2.2e-308.
    const struct {
        PredefinedName name;
        double value;
    } constants[] = {
        {PredefinedName::kMAX_VALUE, std::numeric_limits<double>::max()},
        {PredefinedName::kMIN_VALUE, std::numeric_limits<double>::denorm_min()},
        {PredefinedName::kNaN, EngineState().nan_value},
        {PredefinedName::kNEGATIVE_INFINITY, -std::numeric_limits<double>::infinity()},
        {PredefinedName::kPOSITIVE_INFINITY, std::numeric_limits<double>::infinity()},
    };
    for (const auto& constant : constants) {
        constructor->PutName(Predefined(constant.name), ScriptValue::Number(constant.value), constructor, kFixed);
    }
    // Unlike the constants, this link is only hidden from enumeration; scripts can replace or
    // delete it.
    number_prototype->PutName(Predefined(PredefinedName::kConstructor), ScriptValue::Object(constructor),
                             number_prototype, kAttributeDontEnum);
    using P = PredefinedName;
    static constexpr NativeFunctionEntry kMethods[] = {
        {P::kToFixed, NumberPrototypeToFixed, 1, 0},
        {P::kToExponential, NumberPrototypeToExponential, 1, 0},
        {P::kToPrecision, NumberPrototypeToPrecision, 1, 0},
        {P::kToString, NumberPrototypeToString, 0, 0},
        {P::kValueOf, NumberPrototypeValueOf, 0, 0},
    };
    InstallNativeFunctions(number_prototype, global, kMethods, std::size(kMethods));
    // toLocaleString is the same function object as toString.
    ScriptValue to_string;
    // Must follow InstallNativeFunctions, because it reads back the toString function installed
    // there.
    number_prototype->GetName(Predefined(P::kToString), &to_string, number_prototype);
    number_prototype->PutName(Predefined(P::kToLocaleString), to_string, number_prototype, kAttributeDontEnum);
}

}  // namespace velka
