#include "test_realm.h"

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/compiler/syntax_error_report.h"
#include "ecmascript/functions/function_constructor.h"
#include "ecmascript/functions/function_prototype.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/context_error_reporter.h"
#include "ecmascript/runtime/context_run.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

std::vector<std::u16string> RealmTest::reports;

namespace {

int ReturnUndefined(ScriptFrame*, ScriptFrame* ownFrame, int) {
    ownFrame->Push(ScriptValue::Undefined());
    return kFrameReturned;
}

int ConstructPlain(ScriptFrame*, ScriptFrame* ownFrame, int magic) {
    ScriptObject* global = CurrentContext()->GlobalObject();
    auto which = static_cast<StandardClass>(magic);
    ClassId classId = which == StandardClass::kArray ? ClassId::kArray : ClassId::kObject;
    ownFrame->Push(ScriptValue::Object(NewObject(StandardPrototype(global, which), classId)));
    return kFrameReturned;
}

void Record(const char16_t* message, uint32_t length, void*) {
    RealmTest::reports.emplace_back(message, length);
}

constexpr const char* kErrorNames[] = {"Error",     "EvalError", "RangeError", "ReferenceError",
                                       "SyntaxError", "TypeError", "URIError",   "MemoryError"};

}  // namespace

ScriptGlobalObject* NewTestRealm() {
    ScriptGlobalObject* global = NewScriptGlobalObject("Window");
    auto prototypeOf = [global](StandardClass which) -> ScriptObject*& {
        return global->prototypes[static_cast<int>(which)];
    };
    ScriptObject* objectPrototype = NewObject(nullptr, ClassId::kObject);
    prototypeOf(StandardClass::kObject) = objectPrototype;
    global->prototype = objectPrototype;
    prototypeOf(StandardClass::kFunction) =
        NewNativeFunction(global, objectPrototype, ReturnUndefined, nullptr, PredefinedName::kNone, 0, 0);
    prototypeOf(StandardClass::kArray) = NewObject(objectPrototype, ClassId::kArray);
    for (int kind = 0; kind < 8; ++kind) {
        ScriptObject* base = kind == 0 ? objectPrototype : prototypeOf(StandardClass::kError);
        ScriptObject* errorPrototype = NewObject(base, ClassId::kError);
        PutNamed(errorPrototype, "name", ScriptValue::String(NewAsciiString(kErrorNames[kind])), errorPrototype,
                 kAttributeDontEnum);
        prototypeOf(static_cast<StandardClass>(static_cast<int>(StandardClass::kError) + kind)) = errorPrototype;
    }
    for (StandardClass which : {StandardClass::kObject, StandardClass::kArray}) {
        global->constructors[static_cast<int>(which)] =
            NewNativeConstructor(global, prototypeOf(which), ConstructPlain, ConstructPlain, PredefinedName::kNone, 1,
                                 static_cast<int>(which));
    }
    global->constructors[static_cast<int>(StandardClass::kFunction)] =
        NewNativeConstructor(global, prototypeOf(StandardClass::kFunction), FunctionConstructor, FunctionConstructor,
                             PredefinedName::kFunction, 1, 0);
    PutNamed(global, "Function", ScriptValue::Object(global->constructors[static_cast<int>(StandardClass::kFunction)]),
             global, kAttributeDontEnum);
    constexpr unsigned kConstant = kAttributeDontEnum | kAttributeDontDelete;
    PutNamed(global, "undefined", ScriptValue::Undefined(), global, kConstant);
    PutNamed(global, "NaN", ScriptValue::Number(EngineState().nanValue), global, kConstant);
    PutNamed(global, "Infinity", ScriptValue::Number(EngineState().positiveInfinity), global, kConstant);
    // The eval function only as the mark that direct calls of eval look for.
    NativeFunction* eval = NewNativeFunction(global, prototypeOf(StandardClass::kFunction), ReturnUndefined, nullptr,
                                             PredefinedName::kEval, 1, -1);
    *HeaderOfCell(eval) |= kHeaderEvalFunction;
    PutNamed(global, "eval", ScriptValue::Object(eval), global, kAttributeDontEnum);
    InstallFunctionPrototype(prototypeOf(StandardClass::kFunction),
                             global->constructors[static_cast<int>(StandardClass::kFunction)]);
    return global;
}

CodeObject* Assemble(std::initializer_list<uint32_t> words, std::initializer_list<void*> constants) {
    CodeObjectParts parts{};
    parts.words = words.begin();
    parts.wordCount = static_cast<uint32_t>(words.size());
    parts.constants = constants.begin();
    parts.constantCount = static_cast<uint32_t>(constants.size());
    return NewCodeObject(parts);
}

void RealmTest::SetUp() {
    EngineTest::SetUp();
    reports.clear();
    SetContextErrorReporter(Record);
    global = NewTestRealm();
    GcProtect(global);
    ASSERT_EQ(ExecutionContext::Create(context, global, nullptr), 0);
}

void RealmTest::TearDown() {
    delete context;
    SetContextErrorReporter(nullptr);
    EngineTest::TearDown();
}

CompiledProgram* RealmTest::PrepareSource(const std::u16string& source) {
    SourceSegment segment{source.data(), static_cast<int>(source.size())};
    ProgramSource program;
    program.segments = &segment;
    program.count = 1;
    program.names = &global->definedNames;
    program.wantCompletion = true;
    program.keepSource = true;
    program.kind = u"inline";
    SyntaxErrorReport report;
    CompiledProgram* compiled;
    try {
        compiled = CompileProgram(program, &report);
    } catch (int) {
        reports.emplace_back(report.text);
        return nullptr;
    }
    context->Reset();
    context->PushFrame(FrameKind::kCode, compiled->code);
    return compiled;
}

int RealmTest::RunSource(const std::u16string& source, int32_t budgetPerRun, int* runs) {
    CompiledProgram* compiled = PrepareSource(source);
    if (!compiled) return -1;
    int status = RunToEnd(budgetPerRun, runs);
    delete compiled;
    return status;
}

int RealmTest::RunToEnd(int32_t budgetPerRun, int* runs, bool hostHandlesExceptions) {
    int status;
    int count = 0;
    do {
        int32_t budget = budgetPerRun;
        status = EsRunExecutionContext(context, &budget, false, hostHandlesExceptions);
        ++count;
    } while (status == kRunPending && count < 1000000);
    if (runs) *runs = count;
    return status;
}

ScriptValue RealmTest::Completion() {
    return CompletionValue(context);
}

std::u16string ValueText(ScriptValue value) {
    if (value.IsObject()) return u"[object]";
    StringValue* text = PrimitiveToString(value).AsString();
    return std::u16string(StringChars(text), text->length);
}

std::u16string RealmTest::CompletionText() {
    return ValueText(Completion());
}

void RealmTest::ExpectTable(const ProgramCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        reports.clear();
        int status = RunSource(cases[i].source);
        std::u16string result =
            status == kRunValue ? CompletionText() : u"<status " + ValueText(ScriptValue::Number(status)) + u">";
        for (const std::u16string& report : reports) result += u" " + report;
        EXPECT_EQ(result, cases[i].result) << "program " << i;
    }
}

double RealmTest::CompletionNumber() {
    return PrimitiveToNumber(Completion()).AsNumber();
}

}  // namespace velka
