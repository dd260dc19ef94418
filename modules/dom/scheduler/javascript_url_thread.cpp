/*
 * Runs the program of a URL as a script thread and, once it has finished, writes its string result
 * into the document. Execute may be called several times while the program works through its
 * budgets; only a call that finds it finished goes on to WriteResult, and at most one does.
 */
#include "dom/scheduler/javascript_url_thread.h"

#include <new>

#include "core/status.h"
#include "dom/document/dom_html_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/object/dom_object.h"
#include "dom/scheduler/script_scheduler.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

constexpr std::size_t kLongestNamedUrl = 102;
constexpr std::size_t kShortenedUrl = 99;

}  // namespace

JavascriptUrlThread::JavascriptUrlThread(ExecutionContext* context, CompiledProgram* program,
                                         DocumentScripting* environment, const UrlHandle& url)
    : ScriptThread(context), environment_(environment), url_(url) {
    SetConvertResult(true);
    SetProgram(program, true);
}

int JavascriptUrlThread::Execute(int32_t* budget) {
    if (!IsFinished()) {
        if (const int status = ScriptThread::Execute(budget); status < 0) return status;
    }
    if (!IsFinished() || IsFailed() || result_taken_) return kStatusOk;
    // Set before the suspension is tested: when the script itself queued a navigation, the result
    // is dropped for good, not kept for later.
    result_taken_ = true;
    // A scheduler held for a deferred action writes nothing.
    if (GetScheduler() && GetScheduler()->IsSuspended()) return kStatusOk;
    return WriteResult();
}

int JavascriptUrlThread::WriteResult() {
    HostValue value;
    if (!HasValue() || GetValue(&value) < 0 || value.type != kHostString || !value.payload.string) return kStatusOk;
    DomObject* object = environment_ ? environment_->GetDocumentObject() : nullptr;
    if (!object || !DomIsOfType(object, kDomHtmlDocument)) return kStatusOk;
    auto* document = static_cast<DomHtmlDocument*>(object);
    try {
        // Copied before the document is opened, so that running out of memory here leaves the old
        // content in place.
        const std::u16string text(value.payload.string);
        document->OpenWriting();
        VELKA_RETURN_IF_FAILED(document->AppendWriting(text));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return document->CloseWriting();
}

std::u16string JavascriptUrlThread::GetName() const {
    std::u16string name = u"Javascript URL thread: \"";
    const char16_t* text = nullptr;
    try {
        text = url_.IsEmpty() ? nullptr : url_.Record()->Name().GetUniName(kUrlNameRaw);
    } catch (int) {
        text = nullptr;
    }
    std::u16string url = text ? text : u"";
    // A URL of 102 characters stays whole; one of 103 becomes 99 plus three dots, 102 again.
    if (url.size() > kLongestNamedUrl) url = url.substr(0, kShortenedUrl) + u"...";
    return name + url + u"\"";
}

}  // namespace velka
