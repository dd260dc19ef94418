#pragma once

#include <string>

#include "dom/scheduler/script_thread.h"
#include "url/records/url_handle.h"

namespace velka {

class DocumentScripting;

// The program of a javascript: URL opened in a document. Its completion
// value is asked for as a string; a string result becomes the document's
// new content (written as by document.open, write and close), any other
// result leaves the document as it is.
class JavascriptUrlThread : public ScriptThread {
public:
    JavascriptUrlThread(ExecutionContext* context, CompiledProgram* program, DocumentScripting* environment,
                        const UrlHandle& url);

    [[nodiscard]] int Execute(int32_t* budget) override;
    [[nodiscard]] ScriptThreadType GetType() const override { return ScriptThreadType::kJavascriptUrl; }
    // "Javascript URL thread: " and the URL quoted, a URL longer than 102
    // characters cut to its first 99 and "...".
    [[nodiscard]] std::u16string GetName() const override;
    void GetUrl(UrlHandle& out) const { out = url_; }

private:
    // The string result replaces the document's content: 0 or -2.
    [[nodiscard]] int WriteResult();

    DocumentScripting* environment_;
    UrlHandle url_;
    bool result_taken_ = false;
};

}  // namespace velka
