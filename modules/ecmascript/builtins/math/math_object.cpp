#include "ecmascript/builtins/math/math_object.h"

#include <iterator>
#include <limits>

#include "ecmascript/builtins/math/math_functions.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/runtime/script_frame.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/name_table.h"

namespace velka {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Converts every argument to a number on the own frame: 0 when done, else
// the answer the routine must give (a resume word or a failed conversion).
int ConvertNumbers(ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    return ConvertArguments(caller_frame, own_frame, "n", 1);
}

constexpr int Unary(MathUnaryOp op) {
    return static_cast<int>(op);
}

constexpr int TwoArgs(MathTwoArgsOp op) {
    return static_cast<int>(op);
}

}  // namespace

int MathUnary(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    if (int converted = ConvertNumbers(caller_frame, own_frame); converted != 0) return converted;
    if (caller_frame->stack_count == 0) return AnswerNumber(own_frame, kNaN);
    return AnswerNumber(own_frame, ComputeMathUnary(static_cast<MathUnaryOp>(magic), NumberArgument(own_frame, 0)));
}

int MathTwoArgs(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    if (int converted = ConvertNumbers(caller_frame, own_frame); converted != 0) return converted;
    if (caller_frame->stack_count < 2) return AnswerNumber(own_frame, kNaN);
    return AnswerNumber(own_frame, ComputeMathTwoArgs(static_cast<MathTwoArgsOp>(magic), NumberArgument(own_frame, 0),
                                                     NumberArgument(own_frame, 1)));
}

int MathMinMax(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    if (int converted = ConvertNumbers(caller_frame, own_frame); converted != 0) return converted;
    uint32_t count = caller_frame->stack_count;
    bool is_min = magic == kMagicMin;
    double result = is_min ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    for (uint32_t i = 0; i < count; ++i) {
        double pair[2] = {result, NumberArgument(own_frame, i)};
        result = i == 0 ? pair[1] : FoldMinMax(pair, 2, is_min);
    }
    return AnswerNumber(own_frame, result);
}

int MathRandom(ScriptFrame*, ScriptFrame* own_frame, int) {
    return AnswerNumber(own_frame, NextRandomNumber());
}

ScriptObject* NewMathObject(ScriptObject* global, ScriptObject* object_prototype) {
    ScriptObject* math = NewObject(object_prototype, ClassId::kMath);
    for (const MathConstant& constant : kMathConstants) {
        math->PutName(InternAsciiName(constant.name), ScriptValue::Number(constant.value), math,
                      kAttributeReadOnly | kAttributeDontEnum | kAttributeDontDelete);
    }
    using P = PredefinedName;
    static constexpr NativeFunctionEntry kFunctions[] = {
        {P::kAbs, MathUnary, 1, Unary(MathUnaryOp::kAbs)},
        {P::kAcos, MathUnary, 1, Unary(MathUnaryOp::kAcos)},
        {P::kAsin, MathUnary, 1, Unary(MathUnaryOp::kAsin)},
        {P::kAtan, MathUnary, 1, Unary(MathUnaryOp::kAtan)},
        {P::kAtan2, MathTwoArgs, 2, TwoArgs(MathTwoArgsOp::kAtan2)},
        {P::kCeil, MathUnary, 1, Unary(MathUnaryOp::kCeil)},
        {P::kCos, MathUnary, 1, Unary(MathUnaryOp::kCos)},
        {P::kExp, MathUnary, 1, Unary(MathUnaryOp::kExp)},
        {P::kFloor, MathUnary, 1, Unary(MathUnaryOp::kFloor)},
        {P::kLog, MathUnary, 1, Unary(MathUnaryOp::kLog)},
        {P::kMax, MathMinMax, 2, kMagicMax},
        {P::kMin, MathMinMax, 2, kMagicMin},
        {P::kPow, MathTwoArgs, 2, TwoArgs(MathTwoArgsOp::kPow)},
        {P::kRandom, MathRandom, 0, 0},
        {P::kRound, MathUnary, 1, Unary(MathUnaryOp::kRound)},
        {P::kSin, MathUnary, 1, Unary(MathUnaryOp::kSin)},
        {P::kSqrt, MathUnary, 1, Unary(MathUnaryOp::kSqrt)},
        {P::kTan, MathUnary, 1, Unary(MathUnaryOp::kTan)},
    };
    InstallNativeFunctions(math, global, kFunctions, std::size(kFunctions));
    return math;
}

}  // namespace velka
