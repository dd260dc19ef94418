// javascript: URLs opened in a document: the code after the scheme,
// %-unescaped, runs as a thread of the document's scheduler.

#include <new>
#include <string>

#include "core/status.h"
#include "core/url/url_escapes.h"
#include "dom/environment/document_scripting.h"
#include "dom/object/dom_global_context.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/scheduler/javascript_url_thread.h"
#include "dom/scheduler/script_scheduler.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "url/names/url_name.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"

namespace velka {

int DocumentScripting::RunJavascriptUrl(const UrlHandle& url) {
    if (!IsScriptingEnabled() || url.IsEmpty()) return kStatusFailed;
    std::u16string code;
    std::u16string address;
    try {
        // Both names are copied, as UnescapeUrl rewrites the code in place. Making a name may
        // throw a status number or bad_alloc, and both reach the caller as a status.
        const char16_t* path = url.Record()->Name().GetUniPath();
        const char16_t* name = url.Record()->Name().GetUniName(kUrlNameRaw);
        code = path ? path : u"";
        address = name ? name : u"";
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    int length = static_cast<int>(code.size());
    // Unescaping shortens the text in place and lowers length: %20 shrinks from three units to
    // one, so a%20b goes from 5 to 3. The resize cuts off the leftover tail.
    UnescapeUrl(code.data(), &length);
    code.resize(static_cast<std::size_t>(length));
    // Points into code, which must stay unchanged until Compile returns.
    const SourceSegment piece{code.c_str(), length};
    SyntaxErrorReport report;
    report.subject = "while loading";
    CompiledProgram* program = nullptr;
    const int compiled = runtime_->Compile(&piece, 1, false, &report, &program, address.c_str(), nullptr, true);
    if (compiled == kStatusOutOfMemory) return kStatusOutOfMemory;
    if (!program) {
        // Code that does not compile is reported; the page stays.
        if (compiled < 0 && GlobalScriptEngineManager)
            GlobalScriptEngineManager->ReportScriptError(runtime_, report.text, address.c_str());
        return kStatusOk;
    }
    ExecutionContext* context = runtime_->CreateExecutionContext(nullptr);
    // The thread is allocated only when there is a context, so a null thread covers both failures.
    auto* thread = context ? new (std::nothrow) JavascriptUrlThread(context, program, this, url) : nullptr;
    if (!thread) {
        // No thread took over the context and the program, so both are released here.
        if (context) EsReleaseExecutionContext(context);
        EsReleaseProgram(program);
        return kStatusOutOfMemory;
    }
    // The scheduler has the thread from here on. A negative result goes to the caller; the others
    // become kStatusOk.
    const int queued = scheduler_->AddThread(thread, nullptr);
    return queued < 0 ? queued : kStatusOk;
}

}  // namespace velka
