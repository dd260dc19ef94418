/*
 * Takes a program, eval text or a Function body from source to compiled form. Each compile opens a
 * parse arena and a function record, parses, closes the record and hands the tree to the function
 * compiler. When the source is kept, a debug information object stores it and serves as the key of
 * the tree in the cache. FindFunctionRecord uses that object later to get a function's record from
 * the cache, or parses the stored text again. Failures travel as thrown int statuses, and the
 * compiles also write syntax errors into the report when one is given.
 */
#include "ecmascript/compiler/compile_driver.h"

#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/compiler/function_compiler.h"
#include "ecmascript/compiler/syntax_error_format.h"
#include "ecmascript/compiler/tree_cache.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/parser/parse_context.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/syntax/syntax_error_status.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

void PutDebug(ScriptObject* info, PredefinedName name, ScriptValue value) {
    info->PutName(Predefined(name), value, info, kAttributeDontEnum);
}

// Joined into one string so that FindFunctionRecord can parse it again as a single segment; no
// segments give an empty text.
StringValue* JoinSegments(const SourceSegment* segments, int count) {
    StringValue* text = NewString(u"", 0);
    for (int i = 0; i < count; ++i) text = AppendChars(text, segments[i].text, segments[i].length);
    return text;
}

// The source information of a compilation (read back for error positions,
// back-traces and function texts).
ScriptObject* MakeDebugInfo(const SourceSegment* segments, int count, int mode, const char16_t* origin,
                            const char16_t* kind, int sequence) {
    ScriptObject* info = NewObject(nullptr, ClassId::kObject);
    PutDebug(info, PredefinedName::kDebugSource, ScriptValue::String(JoinSegments(segments, count)));
    if (origin) PutDebug(info, PredefinedName::kDebugOrigin, ScriptValue::String(NewString(origin)));
    if (kind) PutDebug(info, PredefinedName::kDebugKind, ScriptValue::String(NewString(kind)));
    PutDebug(info, PredefinedName::kDebugSequence, ScriptValue::Number(sequence));
    // Only mode 1 is stored as false; any other mode is read back as 0 by FindFunctionRecord.
    PutDebug(info, PredefinedName::kDebugParseMode, ScriptValue::Boolean(mode != 1));
    return info;
}

bool IsSyntaxError(int status) {
    return status == kStatusSyntaxError;
}

// A program (isEval false) takes the next program number once it has
// parsed; eval code has number 0.
CompiledProgram* CompileUnit(const ProgramSource& source, bool is_eval, SyntaxErrorReport* report) {
    // Declared outside the try block because the handler needs the parse state to format the
    // error.
    ParseContext parse(source.mode, source.segments, source.count, source.names);
    try {
        parse.BeginArena();
        BeginFunction(&parse, nullptr, false);
        parse.Parse();
        // Tested after the parse, so a no_debug set while parsing is respected.
        if (source.keep_source && !parse.no_debug)
            parse.debug_info =
                MakeDebugInfo(source.segments, source.count, source.mode, source.origin, source.kind, source.sequence);
        // A program that fails to parse uses up no number, but one that fails later, while its
        // code is made, does.
        PooledCompileContext context(is_eval ? 0 : ++EngineState().program_counter);
        FunctionInfo* unit = EndFunction(&parse, nullptr);
        CompiledProgram* program = CompileTopLevel(*context, unit, source.want_completion, is_eval);
        // Cached only once the compile has succeeded, so a failed unit is never found there.
        if (parse.debug_info) TreeCache::Insert(parse.debug_info, unit);
        return program;
    } catch (int status) {
        // Errors raised by CompileError have the same status as those of the parser and are
        // reported here too; any other status passes through without a message.
        if (IsSyntaxError(status) && report) FormatSyntaxError(parse, *report, source.origin, source.kind);
        throw;
    }
}

void EmptyReport(SyntaxErrorReport* report) {
    // Clears the text at the start, so a message left from an earlier compile is not taken for a
    // new one.
    if (report) report->text[0] = 0;
}

}  // namespace

CompiledProgram* CompileProgram(const ProgramSource& source, SyntaxErrorReport* report) {
    EmptyReport(report);
    return CompileUnit(source, false, report);
}

CompiledProgram* CompileEvalCode(const SourceSegment* segments, int count, DefinedNameList* names, bool keep_source,
                                 SyntaxErrorReport* report) {
    EmptyReport(report);
    if (report) report->subject = "in call to eval";
    ProgramSource source;
    source.segments = segments;
    source.count = count;
    source.names = names;
    // The result of eval is the completion value of its text: eval("1; 2") answers 2.
    source.want_completion = true;
    source.keep_source = keep_source;
    source.kind = u"eval";
    return CompileUnit(source, true, report);
}

FunctionTemplate* CompileFunctionFromText(const SourceSegment* segments, int count, InternedName* const* parameters,
                                          int parameter_count, DefinedNameList* names, bool keep_source,
                                          SyntaxErrorReport* report) {
    EmptyReport(report);
    // Mode 1 allows return at the top level, since the text is a function body without its header.
    ParseContext parse(1, segments, count, names);
    try {
        parse.BeginArena();
        FunctionInfo* function = BeginFunction(&parse, nullptr, false);
        // The parameters are declared in order before the body is parsed, so its own declarations
        // meet names already present: for Function("a", "b", "return a + b") these are a, then b.
        for (int i = 0; i < parameter_count; ++i) FunctionInfo::Declare(function, parameters[i], VariableKind::kParameter);
        parse.Parse();
        if (keep_source && !parse.no_debug) parse.debug_info = MakeDebugInfo(segments, count, 1, nullptr, nullptr, 0);
        // Number 0, as for eval code; the program counter is not advanced.
        PooledCompileContext context(0);
        FunctionInfo* unit = EndFunction(&parse, nullptr);
        FunctionTemplate* result = CompileFunction(*context, unit, false, nullptr);
        if (parse.debug_info) TreeCache::Insert(parse.debug_info, unit);
        return result;
    } catch (int status) {
        if (IsSyntaxError(status) && report) FormatSyntaxError(parse, *report, nullptr, nullptr);
        throw;
    }
}

FunctionInfo* FindFunctionRecord(ScriptObject* debug_info, std::int32_t function_index, DefinedNameList* names) {
    if (!debug_info) return nullptr;
    // A cached tree answers at once, even with null when it has no function of that number.
    if (FunctionInfo* unit = TreeCache::Find(debug_info)) return FunctionInfo::FindByNumber(unit, function_index);
    ScriptValue source;
    if (debug_info->GetName(Predefined(PredefinedName::kDebugSource), &source, debug_info) != GetAnswer::kFound ||
        !source.IsString())
        return nullptr;
    // When no mode was stored the text is parsed as a program, mode 0.
    ScriptValue parsed_as_program;
    int mode = 0;
    if (debug_info->GetName(Predefined(PredefinedName::kDebugParseMode), &parsed_as_program, debug_info) ==
            GetAnswer::kFound &&
        !PrimitiveToBoolean(parsed_as_program).AsBoolean())
        mode = 1;
    StringValue* text = source.AsString();
    // The segment points into the kept string rather than at a copy of it.
    SourceSegment segment{StringChars(text), static_cast<int>(text->length)};
    ParseContext parse(mode, &segment, 1, names);
    try {
        parse.BeginArena();
        BeginFunction(&parse, nullptr, false);
        parse.Parse();
        // The given object is set again instead of a new one, so the cache entry is found under
        // the same key next time.
        parse.debug_info = debug_info;
        FunctionInfo* unit = EndFunction(&parse, nullptr);
        // Cached before the lookup, so even a number that is not found spares the next call a
        // parse.
        TreeCache::Insert(debug_info, unit);
        return FunctionInfo::FindByNumber(unit, function_index);
    } catch (int status) {
        // Text that does not parse simply has no record; other failures, such as running out of
        // memory, must still reach the caller.
        if (!IsSyntaxError(status)) throw;
        return nullptr;
    }
}

}  // namespace velka
