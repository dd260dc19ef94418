/*
 * Builds the small script realm that the runtime tests run in, and supplies the fixture that
 * compiles, runs and inspects programs. SetUp creates a global object and an execution context; a
 * program then becomes a frame of that context, RunToEnd runs it slice by slice, and the
 * completion is read back from the context. Error messages arrive through a callback and collect
 * in one static list, which callers clear between programs when they compare reports.
 */
#include "test_realm.h"

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/embedding/context_error_reporter.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "ecmascript/functions/function_constructor.h"
#include "ecmascript/functions/function_prototype.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/context_run.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

// Static because the reporter callback is a plain function that has no fixture to write to.
std::vector<std::u16string> RealmTest::reports;

namespace {

// Stands in wherever a callable is needed but its behaviour is not: as the function prototype and
// as eval.
int ReturnUndefined(ScriptFrame*, ScriptFrame* own_frame, int) {
    own_frame->Push(ScriptValue::Undefined());
    return kFrameReturned;
}

// The magic value selects the class: kArray gives an array object, anything else a plain one.
// Arguments are not read, so they have no effect on the new object.
int ConstructPlain(ScriptFrame*, ScriptFrame* own_frame, int magic) {
    ScriptObject* global = CurrentContext()->GlobalObject();
    auto which = static_cast<StandardClass>(magic);
    ClassId class_id = which == StandardClass::kArray ? ClassId::kArray : ClassId::kObject;
    own_frame->Push(ScriptValue::Object(NewObject(StandardPrototype(global, which), class_id)));
    return kFrameReturned;
}

// Copies the text by its length, so the message is kept after the callback returns.
void Record(const char16_t* message, uint32_t length, void*) {
    RealmTest::reports.emplace_back(message, length);
}

// The order must follow the StandardClass values from kError upwards, since the index is added to
// kError to find the slot.
constexpr const char* kErrorNames[] = {"Error",       "EvalError", "RangeError", "ReferenceError",
                                       "SyntaxError", "TypeError", "URIError",   "MemoryError"};

}  // namespace

ScriptGlobalObject* NewTestRealm() {
    ScriptGlobalObject* global = NewScriptGlobalObject("Window");
    // Returns a reference to the slot, so the same lambda both fills and reads the prototypes.
    auto prototype_of = [global](StandardClass which) -> ScriptObject*& {
        return global->prototypes[static_cast<int>(which)];
    };
    // Has to come first, because the other prototypes are chained to this object directly or
    // through the error prototype.
    ScriptObject* object_prototype = NewObject(nullptr, ClassId::kObject);
    prototype_of(StandardClass::kObject) = object_prototype;
    global->prototype = object_prototype;
    // The function prototype is itself a callable native function, as the ECMAScript standard
    // requires.
    prototype_of(StandardClass::kFunction) =
        NewNativeFunction(global, object_prototype, ReturnUndefined, nullptr, PredefinedName::kNone, 0, 0);
    prototype_of(StandardClass::kArray) = NewObject(object_prototype, ClassId::kArray);
    // Kind 0 must be stored before the rest, because kinds 1 to 7 read it back as their base. Kind
    // 5, for instance, is TypeError in slot kError + 5, inheriting from the Error prototype.
    for (int kind = 0; kind < 8; ++kind) {
        ScriptObject* base = kind == 0 ? object_prototype : prototype_of(StandardClass::kError);
        ScriptObject* error_prototype = NewObject(base, ClassId::kError);
        PutNamed(error_prototype, "name", ScriptValue::String(NewAsciiString(kErrorNames[kind])),
                 error_prototype, kAttributeDontEnum);
        prototype_of(static_cast<StandardClass>(static_cast<int>(StandardClass::kError) + kind)) =
            error_prototype;
    }
    for (StandardClass which : {StandardClass::kObject, StandardClass::kArray}) {
        // The same routine is given for call and construct, with the class passed as the magic
        // value that ConstructPlain switches on.
        global->constructors[static_cast<int>(which)] =
            NewNativeConstructor(global, prototype_of(which), ConstructPlain, ConstructPlain,
                                 PredefinedName::kNone, 1, static_cast<int>(which));
    }
    global->constructors[static_cast<int>(StandardClass::kFunction)] =
        NewNativeConstructor(global, prototype_of(StandardClass::kFunction), FunctionConstructor,
                             FunctionConstructor, PredefinedName::kFunction, 1, 0);
    PutNamed(global, "Function",
             ScriptValue::Object(global->constructors[static_cast<int>(StandardClass::kFunction)]), global,
             kAttributeDontEnum);
    constexpr unsigned kConstant = kAttributeDontEnum | kAttributeDontDelete;
    PutNamed(global, "undefined", ScriptValue::Undefined(), global, kConstant);
    PutNamed(global, "NaN", ScriptValue::Number(EngineState().nan_value), global, kConstant);
    PutNamed(global, "Infinity", ScriptValue::Number(EngineState().positive_infinity), global, kConstant);
    // The eval function only as the mark that direct calls of eval look for.
    NativeFunction* eval = NewNativeFunction(global, prototype_of(StandardClass::kFunction), ReturnUndefined,
                                             nullptr, PredefinedName::kEval, 1, -1);
    *HeaderOfCell(eval) |= kHeaderEvalFunction;
    PutNamed(global, "eval", ScriptValue::Object(eval), global, kAttributeDontEnum);
    // Runs last because it takes both the function prototype and the Function constructor, which
    // must exist by now.
    InstallFunctionPrototype(prototype_of(StandardClass::kFunction),
                             global->constructors[static_cast<int>(StandardClass::kFunction)]);
    return global;
}

// The parts point into the arrays behind the initializer lists, which live only until the end of
// the caller's full expression. Constants are untyped pointers, so each index must match the kind
// of cell its instruction expects.
CodeObject* Assemble(std::initializer_list<uint32_t> words, std::initializer_list<void*> constants) {
    CodeObjectParts parts{};
    parts.words = words.begin();
    parts.word_count = static_cast<uint32_t>(words.size());
    parts.constants = constants.begin();
    parts.constant_count = static_cast<uint32_t>(constants.size());
    return NewCodeObject(parts);
}

void RealmTest::SetUp() {
    EngineTest::SetUp();
    reports.clear();
    SetContextErrorReporter(Record);
    global_ = NewTestRealm();
    // The realm is protected before the context is created, so that a collection during creation
    // cannot free it.
    GcProtect(global_);
    ASSERT_EQ(ExecutionContext::Create(context_, global_, nullptr), 0);
}

void RealmTest::TearDown() {
    // The context goes first, while the engine it belongs to is still up.
    delete context_;
    SetContextErrorReporter(nullptr);
    EngineTest::TearDown();
}

// Compiles the source and makes it the context's only frame. The caller owns the result and must
// keep it until the run is over, since the frame executes its code. On a syntax error the text
// joins the reports, null is returned and the context is left as it was.
CompiledProgram* RealmTest::PrepareSource(const std::u16string& source) {
    SourceSegment segment{source.data(), static_cast<int>(source.size())};
    ProgramSource program;
    program.segments = &segment;
    program.count = 1;
    program.names = &global_->defined_names;
    // Asks for the value of the program's last expression statement, which the tests compare as
    // the completion.
    program.want_completion = true;
    program.keep_source = true;
    program.kind = u"inline";
    SyntaxErrorReport report;
    CompiledProgram* compiled;
    try {
        compiled = CompileProgram(program, &report);
    } catch (int) {
        reports.emplace_back(report.text);
        return nullptr;
    }
    context_->Reset();
    context_->PushFrame(FrameKind::kCode, compiled->code);
    return compiled;
}

// Deletes the program once it has run; the completion stays readable from the context. After a
// failed compile, runs is not written.
RunStatus RealmTest::RunSource(const std::u16string& source, int32_t budget_per_run, int* runs) {
    CompiledProgram* compiled = PrepareSource(source);
    if (!compiled) return RunStatus::kFailed;
    RunStatus status = RunToEnd(budget_per_run, runs);
    delete compiled;
    return status;
}

RunStatus RealmTest::RunToEnd(int32_t budget_per_run, int* runs, bool host_handles_exceptions) {
    RunStatus status;
    int count = 0;
    do {
        // Each slice starts with a full budget, because the run reduces the variable it is given.
        int32_t budget = budget_per_run;
        status = EsRunExecutionContext(context_, &budget, false, host_handles_exceptions);
        ++count;
    } while (status == RunStatus::kPending && count < 1000000);
    if (runs) *runs = count;
    return status;
}

ScriptValue RealmTest::Completion() {
    return CompletionValue(context_);
}

std::u16string ValueText(ScriptValue value) {
    // Objects get a fixed text, since converting them could mean running script methods.
    if (value.IsObject()) return u"[object]";
    StringValue* text = PrimitiveToString(value).AsString();
    return std::u16string(StringChars(text), text->length);
}

std::u16string RealmTest::CompletionText() {
    return ValueText(Completion());
}

// Runs each program on the same global object and compares one string per case. A run without a
// value gives its status number instead, and reports are appended after a space: status 3 with
// report X would read "<status 3> X". A report after a successful run therefore fails the case as
// well.
void RealmTest::ExpectTable(const ProgramCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        reports.clear();
        RunStatus status = RunSource(cases[i].source);
        std::u16string result =
            status == RunStatus::kValue
                ? CompletionText()
                : u"<status " + ValueText(ScriptValue::Number(static_cast<int>(status))) + u">";
        for (const std::u16string& report : reports) result += u" " + report;
        EXPECT_EQ(result, cases[i].result) << "program " << i;
    }
}

// Budget 1 suspends the program most often, and larger budgets move the suspension points, so
// state lost across a suspension shows up as a different result.
void RealmTest::ExpectSameAtEveryBudget(const std::u16string& source, const std::u16string& result,
                                        int32_t last_budget) {
    for (int32_t budget = 1; budget <= last_budget; ++budget) {
        ASSERT_EQ(RunSource(source, budget), RunStatus::kValue) << budget;
        EXPECT_EQ(CompletionText(), result) << budget;
    }
}

double RealmTest::CompletionNumber() {
    // Converts rather than merely reads, so a completion of true counts as 1; the completion must
    // be a primitive.
    return PrimitiveToNumber(Completion()).AsNumber();
}

}  // namespace velka
