/*
 * Compiles and runs script texts in one global object, and prints the code listing of a file.
 * Start must succeed before Run: it starts the engine, makes the global object and gives it print
 * and load, which hold a pointer back to the session. A script that calls load comes back through
 * RunFile into Run while the outer Run is still at work. The engine reports errors through a plain
 * callback, so a process-wide pointer tells it which string to fill. PrintDisassembly needs no
 * session and starts and stops the engine itself.
 */
#include "script_session.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/text/utf8_codec.h"
#include "dom/host/host_object.h"
#include "dom/script/vbscript_rewriter.h"
#include "ecmascript/embedding/context_error_reporter.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/engine_control.h"
#include "ecmascript/embedding/engine_lifecycle.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/property_interface.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/embedding/syntax_error_report.h"

namespace velka {

namespace {

// The error string of the innermost Run in progress, or null when no script runs;
// RecordContextError then drops the message.
std::u16string* GlobalReportedError = nullptr;

void RecordContextError(const char16_t* message, uint32_t length, void*) {
    if (GlobalReportedError) GlobalReportedError->assign(message, length);
}

std::string Narrow(const std::u16string& text) {
    int count = static_cast<int>(text.size());
    // Measured first, so the string has exactly the size that the encoder then fills.
    std::string out(static_cast<size_t>(MeasureUtf8(text.data(), count)), '\0');
    EncodeUtf8(text.data(), count, out.data(), static_cast<int>(out.size()), nullptr);
    return out;
}

// print(value, ...): the values' texts (converted by the "s" signature)
// separated by blanks, then a newline.
class PrintFunction : public HostObject {
public:
    explicit PrintFunction(ScriptSession* session) : session_(session) {}
    unsigned Call(ScriptObject*, HostValue* arguments, int32_t count, HostValue*,
                  ScriptGlobalContext*) override {
        std::u16string line;
        for (int32_t i = 0; i < count; ++i) {
            // The blank goes before each value but the first: two values "a" and "b" give "a b",
            // and a call without values prints an empty line.
            if (i) line += u' ';
            line += arguments[i].payload.string;
        }
        if (session_->printed) {
            *session_->printed += line + u'\n';
        } else {
            std::printf("%s\n", Narrow(line).c_str());
        }
        // No value is handed back, so the result slot stays untouched; load answers kCallValue
        // because it fills that slot.
        return 0;
    }

private:
    ScriptSession* session_;
};

// load(path): runs the file in the same global object; true when it ran.
class LoadFunction : public HostObject {
public:
    explicit LoadFunction(ScriptSession* session) : session_(session) {}
    unsigned Call(ScriptObject*, HostValue* arguments, int32_t count, HostValue* result,
                  ScriptGlobalContext*) override {
        // Without a text as first argument nothing is run and no result is set.
        if (count < 1 || arguments[0].type != kHostString) return 0;
        // This enters Run again on the same session. A file that fails makes load answer false,
        // and the calling script can go on.
        std::string path = Narrow(arguments[0].payload.string);
        *result = HostValue::Boolean(session_->RunFile(path));
        return kCallValue;
    }

private:
    ScriptSession* session_;
};

}  // namespace

bool ReadScriptFile(const std::string& path, std::u16string& out) {
    std::ifstream file(path, std::ios::binary);
    // Leaves out as it was, so a caller that ignores the answer keeps its former text.
    if (!file) return false;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int length = static_cast<int>(bytes.size());
    // The first pass, without a target, only counts the UTF-16 units; the second writes them into
    // the string sized by that count.
    out.assign(static_cast<size_t>(DecodeUtf8(bytes.data(), length, nullptr)), u'\0');
    DecodeUtf8(bytes.data(), length, out.data());
    return true;
}

int PrintDisassembly(const std::string& path) {
    std::u16string text;
    if (!ReadScriptFile(path, text)) {
        std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
        return 1;
    }
    // Started only after the file was read, so the early return above has no engine to shut down.
    if (EsInitEngine() != 0) return 1;
    SourceSegment segment{text.data(), static_cast<int>(text.size())};
    CompiledProgram* program = nullptr;
    CompileRequest request;
    request.segments = &segment;
    request.segment_count = 1;
    request.want_debug_info = 0;
    request.kind_text = nullptr;
    request.result = &program;
    int status = EsCompileProgram(&request);
    if (status == 0) {
        // The listing is made from the compiled program, which must therefore be released
        // afterwards.
        std::fputs(EsDisassembleProgram(program).c_str(), stdout);
        EsReleaseProgram(program);
    } else {
        std::fprintf(stderr, "%s: does not compile (%d)\n", path.c_str(), status);
        // Any compile error becomes exit status 1; the engine's own number appears only in the
        // message.
        status = 1;
    }
    EsShutdownEngine();
    return status;
}

bool ScriptSession::Start() {
    if (EsInitEngine() != 0) return false;
    // Set at once, so that the destructor shuts the engine down even if a later step of Start
    // fails.
    started_ = true;
    SetContextErrorReporter(RecordContextError);
    // Scripts run as in the browser, with its VBScript rewriting function.
    RegisterVbScriptRewriter();
    global_ = EsCreateGlobalObject("Window");
    if (!global_) return false;
    EsControlRequest protect{kEsControlProtect, HostValue::Object(global_)};
    if (!EsControl(&protect)) return false;
    auto* print = new PrintFunction(this);
    auto* load = new LoadFunction(this);
    ScriptObject* function_prototype = EsGetStandardPrototype(global_, 1);
    if (print->BindNativeFunction(nullptr, function_prototype, u"print", nullptr, "s") != 0 ||
        load->BindNativeFunction(nullptr, function_prototype, u"load", nullptr, "s") != 0) {
        delete print;
        delete load;
        return false;
    }
    // The engine owns them from here: the sweep deletes them with their
    // function objects.
    return EsPutProperty(global_, u"print", HostValue::Object(print->EngineObject()), 2) == 0 &&
           EsPutProperty(global_, u"load", HostValue::Object(load->EngineObject()), 2) == 0;
}

ScriptSession::~ScriptSession() {
    if (!started_) return;
    // Taken out first, so that nothing reported during the shutdown reaches the callback.
    SetContextErrorReporter(nullptr);
    EsShutdownEngine();
}

bool ScriptSession::Run(const std::u16string& text, const std::u16string& origin) {
    // Error() must not show the message of an earlier text when this one succeeds.
    error_.clear();
    SourceSegment segment{text.data(), static_cast<int>(text.size())};
    SyntaxErrorReport report;
    CompiledProgram* program = nullptr;
    CompileRequest request;
    request.global_object = global_;
    request.segments = &segment;
    request.segment_count = 1;
    request.error_slot = &report;
    request.origin_url = origin.c_str();
    request.kind_text = u"linked";
    request.result = &program;
    int status = EsCompileProgram(&request);
    if (status != 0) {
        // The fallback keeps the error from being empty when the compiler gave no text.
        error_ = report.text[0] ? report.text : u"compilation failed";
        return false;
    }
    ExecutionContext* context = EsCreateExecutionContext(global_, nullptr, nullptr);
    bool finished = false;
    if (context && EsPrepareCall(global_, context, program, nullptr, 0) == 0) {
        // Run can nest through load. The inner call points the reporter at its own error string
        // and puts the outer pointer back when done, so later errors of the outer script are still
        // recorded.
        std::u16string* outer = GlobalReportedError;
        GlobalReportedError = &error_;
        RunStatus run;
        int slices = 0;
        bool unfinished;
        do {
            // Each slice gets a fresh budget, and a context that is pending or suspended is simply
            // run again. With slice_limit 5000 a text gets at most 5000 slices of 100,000, or 500
            // million steps; with 0 the loop goes on until the script ends.
            int32_t budget = 100000;
            run = EsRunExecutionContext(context, &budget, false, false);
            unfinished = run == RunStatus::kPending || run == RunStatus::kSuspended;
        } while (unfinished && (slice_limit == 0 || ++slices < slice_limit));
        GlobalReportedError = outer;
        // Only these two states count as a normal end; whatever else ends the loop is a failure.
        finished = run == RunStatus::kUndefined || run == RunStatus::kValue;
        // Reaching the limit replaces any message recorded so far, while "script failed" is used
        // only if the reporter left none.
        if (unfinished) {
            error_ = u"step limit reached";
        } else if (!finished && error_.empty()) {
            error_ = u"script failed";
        }
    }
    EsReleaseExecutionContext(context);
    EsReleaseProgram(program);
    return finished;
}

bool ScriptSession::RunFile(const std::string& path) {
    std::u16string text;
    if (!ReadScriptFile(path, text)) {
        // An unreadable file fails in the same way as a script error: the answer is false and the
        // reason is in Error().
        error_ = u"cannot read " + std::u16string(path.begin(), path.end());
        return false;
    }
    return Run(text, std::u16string(path.begin(), path.end()));
}

}  // namespace velka
