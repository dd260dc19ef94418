/*
 * Drives the bytecode run loop with small hand-assembled programs and checks the status,
 * completion value and error reports they end with. A test builds a code object, usually makes it
 * the only frame of the fixture's context, runs it through RunToEnd or EsRunExecutionContext, then
 * reads the completion or the shared reports list. The cases cover budget slices, exception and
 * finally regions, the frame limit, native routines, statuses thrown as C++ integers, and the
 * arguments object. A second program in the same test needs a fresh context, and a cleared reports
 * list wherever reports are counted.
 */
#include <gtest/gtest.h>

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/error_object.h"
#include "ecmascript/runtime/context_run.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/values/name_table.h"
#include "test_realm.h"

namespace velka {

namespace {

using O = Opcode;

// Packs an unsigned operand, such as a jump distance or a constant index.
uint32_t I(O opcode, uint32_t argument = 0) {
    return Instruction(opcode, argument);
}
// Packs a signed operand, used here where the operand is itself the value: kPushInt, kAddInt and
// kPushBoolean.
uint32_t S(O opcode, int32_t argument) {
    return SignedInstruction(opcode, argument);
}
// Packs two fields. Variable and local instructions here leave the second at 0, while kCall
// carries the call kind in it: N(O::kCall, 3, kCallPlain) is a plain call with three arguments.
uint32_t N(O opcode, uint32_t index, uint32_t depth = 0) {
    return IndexInstruction(opcode, index, depth);
}

// Variable instructions name their variable by an index into the constant table, and these
// programs put an interned name at that index.
InternedName* Name(const char* text) {
    return InternAsciiName(text);
}

class RunLoopTest : public RealmTest {
protected:
    // Drops whatever the previous program left in the context, so one test can run several
    // programs in turn.
    void Prepare(CodeObject* code) {
        context_->Reset();
        context_->PushFrame(FrameKind::kCode, code);
    }
};

// i = 0; while (i < n) i = i + 1; return i
CodeObject* CountingLoop(int32_t n) {
    // Jump distances count from the word after the jump: kJumpIfFalse at 5 goes to 6 + 4 = 10, and
    // kJumpBack at 9 goes to 10 - 8 = 2. Adding or removing a word inside the loop means adjusting
    // both.
    return Assemble(
        {
            S(O::kPushInt, 0), N(O::kPutVar, 0),                                       // 0-1
            N(O::kGetVar, 0), S(O::kPushInt, n), I(O::kLt), I(O::kJumpIfFalse, 4),     // 2-5
            N(O::kGetVar, 0), S(O::kAddInt, 1), N(O::kPutVar, 0), I(O::kJumpBack, 8),  // 6-9
            N(O::kGetVar, 0), I(O::kReturn),                                           // 10-11
        },
        {Name("i")});
}

TEST_F(RunLoopTest, LongLoopSuspendsAfterEachSliceAndResumesToTheResult) {
    Prepare(CountingLoop(20000));
    // One turn of the loop is eight instructions, so 20000 turns are about 160000. At one step
    // each that would be some 3200 slices, well above the bound checked below.
    int runs = 0;
    EXPECT_EQ(RunToEnd(50, &runs), RunStatus::kValue);
    EXPECT_EQ(CompletionNumber(), 20000);
    // Each run has a budget of 50 steps; the loop needs many runs.
    EXPECT_GT(runs, 1000);
    // A finished context must give up its place in the engine's count of live contexts.
    EXPECT_EQ(context_->counted, 0);
    EXPECT_EQ(EngineState().live_contexts, 0);
}

TEST_F(RunLoopTest, UnfinishedRunCountsTheContextUntilItIsRunAgain) {
    Prepare(CountingLoop(100000));
    // The budget is passed by address and used up by the run, so it reads 0 when the context is
    // suspended.
    int32_t budget = 10;
    EXPECT_EQ(EsRunExecutionContext(context_, &budget, false, false), RunStatus::kPending);
    EXPECT_EQ(budget, 0);
    EXPECT_EQ(context_->counted, 1);
    EXPECT_EQ(EngineState().live_contexts, 1);
    // Collections between runs keep the suspended frames' values.
    GcCollect(GcReason::kThresholdPassed);
    // There is no Prepare here, as it would reset the context; the run has to pick up the
    // suspended frame with the value i had reached.
    EXPECT_EQ(RunToEnd(), RunStatus::kValue);
    EXPECT_EQ(CompletionNumber(), 100000);
    EXPECT_EQ(EngineState().live_contexts, 0);
}

TEST_F(RunLoopTest, NegativeBudgetRunsNothingAndZeroRunsOneStep) {
    Prepare(Assemble({S(O::kPushInt, 4), I(O::kReturn)}));
    // An empty operand stack afterwards shows that not even the first push was executed.
    EXPECT_EQ(context_->Run(-1), 0);
    EXPECT_EQ(context_->TopFrame()->stack_count, 0u);
    // The same frame goes on from its first word, and this single call is expected to reach the
    // return.
    EXPECT_EQ(context_->Run(0), kFrameReturned);
    EXPECT_EQ(CompletionNumber(), 4);
}

TEST_F(RunLoopTest, UncaughtExceptionsAreReportedByValue) {
    struct Case {
        std::vector<uint32_t> words;
        std::u16string report;
    };
    // This string is constant 0 of each program below, though only the kPushString case loads it.
    StringValue* text = NewAsciiString("boom");
    const Case cases[] = {
        {{I(O::kPushUndefined), I(O::kThrow)}, u"Unhandled exception: undefined"},
        {{I(O::kPushNull), I(O::kThrow)}, u"Unhandled exception: null"},
        {{S(O::kPushBoolean, 1), I(O::kThrow)}, u"Unhandled exception: true"},
        {{S(O::kPushInt, 42), I(O::kThrow)}, u"Unhandled exception: 42"},
        {{I(O::kPushString, 0), I(O::kThrow)}, u"Unhandled exception: \"boom\""},
        {{I(O::kNewObject), I(O::kThrow)}, u"Unhandled exception: [Object Object]"},
    };
    for (const Case& c : cases) {
        // Assemble takes initializer lists, so words held in a vector have to be put into the
        // parts by hand.
        CodeObjectParts parts{};
        void* constants[] = {text};
        parts.words = c.words.data();
        parts.word_count = static_cast<uint32_t>(c.words.size());
        parts.constants = constants;
        parts.constant_count = 1;
        Prepare(NewCodeObject(parts));
        // The list is static and keeps growing across runs; without this the size check would fail
        // from the second case on.
        reports.clear();
        EXPECT_EQ(RunToEnd(), RunStatus::kFailed);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], c.report);
    }
}

TEST_F(RunLoopTest, ErrorObjectsAreReportedByTheirDescription) {
    // No variable called missing exists, so the read itself throws, and the message is the bare
    // name.
    Prepare(Assemble({N(O::kGetVar, 0), I(O::kReturn)}, {Name("missing")}));
    EXPECT_EQ(RunToEnd(), RunStatus::kFailed);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], u"Error:\r\nname: ReferenceError\r\nmessage: missing\r\n");
}

TEST_F(RunLoopTest, HostHandledExceptionEndsWithTheExceptionAsCompletionValue) {
    Prepare(Assemble({S(O::kPushInt, 7), I(O::kThrow)}));
    // The third argument says that the host handles exceptions: the status becomes kException,
    // nothing is reported, and the thrown value is left as the completion.
    EXPECT_EQ(RunToEnd(100000, nullptr, true), RunStatus::kException);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(CompletionNumber(), 7);
}

// The operand of kTry is the length of the region, so the handler starts at word 1 + 2 = 3. It
// finds the thrown value on the operand stack, which is why the first handler can add 1 to 5
// without loading anything.
TEST_F(RunLoopTest, TryRegionCatchesAndLeaveTryContinues) {
    // try { throw 5 } catch (e) { return e + 1 }  and  try { 1 } leave -> 9
    Prepare(Assemble({
        I(O::kTry, 2),
        S(O::kPushInt, 5),
        I(O::kThrow),  // 0-2; handler at 3
        S(O::kAddInt, 1),
        I(O::kReturn),
    }));
    EXPECT_EQ(RunToEnd(), RunStatus::kValue);
    EXPECT_EQ(CompletionNumber(), 6);
    Prepare(Assemble({
        I(O::kTry, 2),
        I(O::kLeaveTry),
        I(O::kJump, 1),  // region left at once; jump over the handler
        I(O::kReturn),   // handler (not reached)
        S(O::kPushInt, 9),
        I(O::kReturn),
    }));
    // The jump at word 2 lands on 3 + 1 = 4, past the handler, so 9 is returned.
    EXPECT_EQ(RunToEnd(), RunStatus::kValue);
    EXPECT_EQ(CompletionNumber(), 9);
}

// kCallFinally at word 2 enters the subroutine at 3 + 3 = 6, and kEndFinally resumes at word 3. So
// x goes from 1 to 10, and the result is 10 + 2 = 12.
TEST_F(RunLoopTest, FinallySubroutineRunsAndReturns) {
    // x = 1; call finally (x = x * 10); return x + 2
    Prepare(Assemble(
        {
            S(O::kPushInt, 1),
            N(O::kPutVar, 0),
            I(O::kCallFinally, 3),
            N(O::kGetVar, 0),
            S(O::kAddInt, 2),
            I(O::kReturn),
            N(O::kGetVar, 0),
            S(O::kPushInt, 10),
            I(O::kMul),
            N(O::kPutVar, 0),
            I(O::kEndFinally),
        },
        {Name("x")}));
    EXPECT_EQ(RunToEnd(), RunStatus::kValue);
    EXPECT_EQ(CompletionNumber(), 12);
}

TEST_F(RunLoopTest, TenThousandFramesRunAndOneMoreOverflows) {
    CodeObject* code = Assemble({S(O::kPushInt, 1), I(O::kReturn)});
    for (int frames : {10000, 10001}) {
        context_->Reset();
        // Frames are stacked directly, without any call instruction; exceeding the limit is
        // expected to show only when the context is run.
        for (int i = 0; i < frames; ++i) context_->PushFrame(FrameKind::kCode, code);
        reports.clear();
        int32_t budget = 1000000;
        RunStatus status = EsRunExecutionContext(context_, &budget, false, false);
        if (frames == 10000) {
            EXPECT_EQ(status, RunStatus::kValue);
            EXPECT_TRUE(reports.empty());
        } else {
            EXPECT_EQ(status, RunStatus::kFailed);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0], u"ECMAScript interpreter stack overflow.\r\nScript terminated.");
        }
    }
}

// function f(n) { return f(n + 1) } as a slot-form template.
TEST_F(RunLoopTest, MillionDeepRecursionEndsWithStackOverflow) {
    // A call expects the callee, the this value and then the arguments on the stack. Local 0 is n,
    // and f is looked up by name at each level.
    CodeObject* body = Assemble({N(O::kGetVar, 0), I(O::kPushUndefined), N(O::kLoadLocal, 0),
                                 S(O::kAddInt, 1), N(O::kCall, 1, kCallPlain), I(O::kReturn)},
                                {Name("f")});
    FunctionTemplate* recursive = NewSlotTemplate(body, Name("f"), kTemplateSlotForm, 1, 1, kNoArgumentsSlot);
    // Constant 0 is the template here and the name f is constant 1, whereas in the body the name
    // is constant 0. The closure must be stored before the call, since the body finds itself
    // through that variable.
    Prepare(Assemble({I(O::kMakeClosure, 0), N(O::kPutVar, 1), N(O::kGetVar, 1), I(O::kPushUndefined),
                      S(O::kPushInt, 0), N(O::kCall, 1, kCallPlain), I(O::kReturn)},
                     {recursive, Name("f")}));
    // The recursion has no exit condition, so the frame limit is what ends it; RunToEnd resumes if
    // a budget runs out first.
    EXPECT_EQ(RunToEnd(1000000), RunStatus::kFailed);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], u"ECMAScript interpreter stack overflow.\r\nScript terminated.");
}

// Adds up all its arguments. A nonzero result of ConvertArguments is handed straight back to the
// run loop, so the sum is not taken over arguments that are still unconverted.
int AddNumbers(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    int converted = ConvertArguments(caller_frame, own_frame, "n", 1);
    if (converted != 0) return converted;
    double sum = 0;
    for (uint32_t i = 0; i < own_frame->stack_count; ++i) sum += own_frame->stack_data[i].AsNumber();
    own_frame->Push(ScriptValue::Number(sum));
    return kFrameReturned;
}

// Serves as a valueOf method; its result is already a primitive number.
int ReturnSeven(ScriptFrame*, ScriptFrame* own_frame, int) {
    own_frame->Push(ScriptValue::Number(7));
    return kFrameReturned;
}

TEST_F(RunLoopTest, NativeRoutineConvertsObjectArgumentsThroughTheirValueOf) {
    ScriptObject* function_prototype = StandardPrototype(global_, StandardClass::kFunction);
    NativeFunction* add =
        NewNativeFunction(global_, function_prototype, AddNumbers, nullptr, PredefinedName::kNone, 2, 0);
    NativeFunction* seven =
        NewNativeFunction(global_, function_prototype, ReturnSeven, nullptr, PredefinedName::kNone, 0, 0);
    // The own valueOf property is found before anything on the prototype, so converting this
    // object has to call the native routine above.
    ScriptObject* valued = NewObject(StandardPrototype(global_, StandardClass::kObject), ClassId::kObject);
    PutNamed(valued, "valueOf", ScriptValue::Object(seven), valued, 0);
    // add("3", valued, true) = 3 + 7 + 1
    Prepare(Assemble({I(O::kPushObject, 0), I(O::kPushUndefined), I(O::kPushString, 1), I(O::kPushObject, 2),
                      S(O::kPushBoolean, 1), N(O::kCall, 3, kCallPlain), I(O::kReturn)},
                     {add, NewAsciiString("3"), valued}));
    EXPECT_EQ(RunToEnd(), RunStatus::kValue);
    EXPECT_EQ(CompletionNumber(), 11);
}

TEST_F(RunLoopTest, ObjectWithoutPrimitiveMethodsRaisesTypeError20) {
    // With no prototype and no properties, the object offers neither valueOf nor toString for the
    // conversion to call.
    ScriptObject* bare = NewObject(nullptr, ClassId::kObject);
    Prepare(Assemble({I(O::kPushObject, 0), I(O::kToNumber, 0), I(O::kReturn)}, {bare}));
    EXPECT_EQ(RunToEnd(), RunStatus::kFailed);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0],
              u"Error:\r\nname: TypeError\r\nmessage: Object cannot be converted to primitive value\r\n");
}

TEST_F(RunLoopTest, CallingANonFunctionRaisesTypeError) {
    ScriptObject* plain = NewObject(nullptr, ClassId::kObject);
    Prepare(Assemble({I(O::kPushObject, 0), I(O::kPushUndefined), N(O::kCall, 0, kCallPlain), I(O::kReturn)},
                     {plain}));
    EXPECT_EQ(RunToEnd(), RunStatus::kFailed);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0],
              u"Error:\r\nname: TypeError\r\nmessage: The Object does not implement [[Call]]\r\n");
}

// Leaves by a C++ exception instead of a return code. The thrown integer is the function's magic
// value, so one routine serves each status in the table.
int ThrowHostStatus(ScriptFrame*, ScriptFrame*, int magic) {
    throw magic;
}

TEST_F(RunLoopTest, HostStatusesThrownByAccessesBecomeScriptExceptions) {
    struct Case {
        int status;
        RunStatus run_status;
        std::u16string report;
    };
    const Case cases[] = {
        {-3999, RunStatus::kFailed,
         u"Error:\r\nname: ReferenceError\r\nmessage: Security error: attempted to read protected "
         u"variable\r\n"},
        {-3997, RunStatus::kFailed,
         u"Error:\r\nname: ReferenceError\r\nmessage: Security error: attempted to delete protected "
         u"variable\r\n"},
        {-4000, RunStatus::kFailed, u"Error:\r\nname: SyntaxError\r\nmessage: Syntax error\r\n"},
        {-4003, RunStatus::kFailed,
         u"Error:\r\nname: MemoryError\r\nmessage: Object too large (implementation limit)\r\n"},
        {-4050, RunStatus::kFailed, u""},
        {-2, RunStatus::kNoMemory, u""},
        {-1, RunStatus::kFailed, u""},
    };
    for (const Case& c : cases) {
        // The last argument is the magic value that ThrowHostStatus receives and throws.
        NativeFunction* thrower =
            NewNativeFunction(global_, StandardPrototype(global_, StandardClass::kFunction), ThrowHostStatus,
                              nullptr, PredefinedName::kNone, 0, c.status);
        Prepare(
            Assemble({I(O::kPushObject, 0), I(O::kPushUndefined), N(O::kCall, 0, kCallPlain), I(O::kReturn)},
                     {thrower}));
        reports.clear();
        EXPECT_EQ(RunToEnd(), c.run_status) << c.status;
        // An empty expected text matches both no report and an empty one, so the check does not
        // tell these apart.
        EXPECT_EQ(reports.empty() ? u"" : reports[0], c.report) << c.status;
        if (c.run_status == RunStatus::kNoMemory) {
            // Running out of memory must also unwind the context completely, leaving no frame to
            // resume.
            EXPECT_EQ(context_->frame_count, 0);
        }
    }
}

// function f(a) { arguments[0] = 5; return a }
TEST_F(RunLoopTest, ArgumentsObjectAliasesTheParameters) {
    // Local 0 is the parameter a and local 1 the arguments object; the element store goes through
    // the object, and the result is read from the parameter.
    CodeObject* body = Assemble({N(O::kLoadLocal, 1), S(O::kPushInt, 0), S(O::kPushInt, 5), I(O::kPutElement),
                                 N(O::kLoadLocal, 0), I(O::kReturn)});
    // Aliasing must hold with and without kTemplateSharesStack, so the same body runs under both
    // templates.
    for (uint16_t shares : {uint16_t{0}, kTemplateSharesStack}) {
        FunctionTemplate* function =
            NewSlotTemplate(body, nullptr, kTemplateSlotForm | kTemplateArguments | shares, 1, 2, 1);
        Prepare(Assemble({I(O::kMakeClosure, 0), I(O::kPushUndefined), S(O::kPushInt, 1), S(O::kPushInt, 2),
                          N(O::kCall, 2, kCallPlain), I(O::kReturn)},
                         {function}));
        EXPECT_EQ(RunToEnd(), RunStatus::kValue);
        // The call passes 1 and 2, so a result of 1 would mean that the store had not reached the
        // parameter.
        EXPECT_EQ(CompletionNumber(), 5);
    }
}

}  // namespace

}  // namespace velka
