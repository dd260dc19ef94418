/*
 * Connects the Math computations to the script engine and builds the Math object. A call can take
 * two paths: the quick form answers directly when the arguments are numbers already, and otherwise
 * the frame routine converts them on its own frame first. Both are templates over the same answer
 * function, so the path taken does not change the result. The magic number stored with a function
 * selects the operation.
 */
#include "ecmascript/builtins/math/math_object.h"

#include <algorithm>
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
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

namespace {


// Converts every argument to a number on the own frame: 0 when done, else
// the answer the routine must give (a resume word or a failed conversion).
int ConvertNumbers(ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    return ConvertArguments(caller_frame, own_frame, "n", 1);
}

// Turns the operation into the integer magic of the function table; constexpr because that table
// is built at compile time. UnaryAnswer casts it back.
constexpr int Unary(MathUnaryOp op) {
    return static_cast<int>(op);
}

constexpr int TwoArgs(MathTwoArgsOp op) {
    return static_cast<int>(op);
}

}  // namespace

namespace {

bool AllNumbers(const ScriptValue* values, uint32_t count) {
    // True for an empty list too, so a call without arguments can take the quick form.
    return std::all_of(values, values + count, [](ScriptValue value) { return value.IsNumber(); });
}

// The answers from the arguments as numbers.
double UnaryAnswer(int magic, const ScriptValue* numbers, uint32_t count) {
    // The count is tested before the first slot is read: with no argument there is no number
    // there, and the answer is NaN. Further arguments do not affect the result.
    return count == 0 ? kNaN : ComputeMathUnary(static_cast<MathUnaryOp>(magic), numbers[0].AsNumber());
}

double TwoArgsAnswer(int magic, const ScriptValue* numbers, uint32_t count) {
    // One argument is not enough: Math.pow(2) is NaN. For atan2 the first number is y and the
    // second x.
    return count < 2 ? kNaN
                     : ComputeMathTwoArgs(static_cast<MathTwoArgsOp>(magic), numbers[0].AsNumber(),
                                          numbers[1].AsNumber());
}

double MinMaxAnswer(int magic, const ScriptValue* numbers, uint32_t count) {
    bool is_min = magic == kMagicMin;
    double result = is_min ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    for (uint32_t i = 0; i < count; ++i) {
        // Folds two numbers at a time, so no array of doubles sized by count is needed. For max of
        // 3, 7, 5 the result goes 3, 7, 7. A NaN stays once it is in result, because it is part of
        // each later pair. With no arguments the starting infinity is the answer.
        double pair[2] = {result, numbers[i].AsNumber()};
        result = i == 0 ? pair[1] : FoldMinMax(pair, 2, is_min);
    }
    return result;
}

using MathAnswer = double (*)(int magic, const ScriptValue* numbers, uint32_t count);

// A routine: the arguments converted to numbers first.
template <MathAnswer answer>
int MathRoutine(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    // A nonzero value has to go back to the engine unchanged; the numbers on the own frame are
    // complete only after 0.
    if (int converted = ConvertNumbers(caller_frame, own_frame); converted != 0) return converted;
    // The converted numbers are on the own frame, but their count is read from the caller's frame,
    // which holds the arguments.
    return AnswerNumber(own_frame, answer(magic, own_frame->stack_data, caller_frame->stack_count));
}

// Its quick form: number arguments only.
template <MathAnswer answer>
bool QuickMath(ScriptValue, const ScriptValue* arguments, uint32_t count, int magic, ScriptValue* out) {
    // Looks at surplus arguments as well: one that is not a number sends the call to the full
    // routine. On false, out is left unwritten.
    if (!AllNumbers(arguments, count)) return false;
    *out = ScriptValue::Number(answer(magic, arguments, count));
    return true;
}

}  // namespace

int MathUnary(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    return MathRoutine<UnaryAnswer>(caller_frame, own_frame, magic);
}

int MathTwoArgs(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    return MathRoutine<TwoArgsAnswer>(caller_frame, own_frame, magic);
}

int MathMinMax(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    return MathRoutine<MinMaxAnswer>(caller_frame, own_frame, magic);
}

int MathRandom(ScriptFrame*, ScriptFrame* own_frame, int) {
    // Arguments are neither read nor converted, and the table below lists no quick form for this
    // function.
    return AnswerNumber(own_frame, NextRandomNumber());
}

ScriptObject* NewMathObject(ScriptObject* global, ScriptObject* object_prototype) {
    ScriptObject* math = NewObject(object_prototype, ClassId::kMath);
    for (const MathConstant& constant : kMathConstants) {
        math->PutName(InternAsciiName(constant.name), ScriptValue::Number(constant.value), math,
                      kAttributeReadOnly | kAttributeDontEnum | kAttributeDontDelete);
    }
    using P = PredefinedName;
    // The routine, the magic and the quick form of an entry must belong together. The magic is a
    // bare integer, and 1 means kAcos to UnaryAnswer, kPow to TwoArgsAnswer and min to
    // MinMaxAnswer, so a mixed-up entry would compile and compute another function.
    static constexpr NativeFunctionEntry kFunctions[] = {
        {P::kAbs, MathUnary, 1, Unary(MathUnaryOp::kAbs), QuickMath<UnaryAnswer>},
        {P::kAcos, MathUnary, 1, Unary(MathUnaryOp::kAcos), QuickMath<UnaryAnswer>},
        {P::kAsin, MathUnary, 1, Unary(MathUnaryOp::kAsin), QuickMath<UnaryAnswer>},
        {P::kAtan, MathUnary, 1, Unary(MathUnaryOp::kAtan), QuickMath<UnaryAnswer>},
        {P::kAtan2, MathTwoArgs, 2, TwoArgs(MathTwoArgsOp::kAtan2), QuickMath<TwoArgsAnswer>},
        {P::kCeil, MathUnary, 1, Unary(MathUnaryOp::kCeil), QuickMath<UnaryAnswer>},
        {P::kCos, MathUnary, 1, Unary(MathUnaryOp::kCos), QuickMath<UnaryAnswer>},
        {P::kExp, MathUnary, 1, Unary(MathUnaryOp::kExp), QuickMath<UnaryAnswer>},
        {P::kFloor, MathUnary, 1, Unary(MathUnaryOp::kFloor), QuickMath<UnaryAnswer>},
        {P::kLog, MathUnary, 1, Unary(MathUnaryOp::kLog), QuickMath<UnaryAnswer>},
        {P::kMax, MathMinMax, 2, kMagicMax, QuickMath<MinMaxAnswer>},
        {P::kMin, MathMinMax, 2, kMagicMin, QuickMath<MinMaxAnswer>},
        {P::kPow, MathTwoArgs, 2, TwoArgs(MathTwoArgsOp::kPow), QuickMath<TwoArgsAnswer>},
        {P::kRandom, MathRandom, 0, 0},
        {P::kRound, MathUnary, 1, Unary(MathUnaryOp::kRound), QuickMath<UnaryAnswer>},
        {P::kSin, MathUnary, 1, Unary(MathUnaryOp::kSin), QuickMath<UnaryAnswer>},
        {P::kSqrt, MathUnary, 1, Unary(MathUnaryOp::kSqrt), QuickMath<UnaryAnswer>},
        {P::kTan, MathUnary, 1, Unary(MathUnaryOp::kTan), QuickMath<UnaryAnswer>},
    };
    InstallNativeFunctions(math, global, kFunctions, std::size(kFunctions));
    return math;
}

}  // namespace velka
