#pragma once

#include <memory>

#include "core/containers/list_link.h"
#include "dom/scheduler/script_thread_listener.h"
#include "dom/tracker/document_write_buffer.h"

namespace velka {

class DocumentScriptTracker;
class MarkupElement;
class ScriptThread;

// Where a tracked script or writer stands.
enum class ScriptEntryState : int {
    kWaiting = 0,         // an inline script element waits to run
    kLoading = 1,         // a script element's source is loading
    kTextPending = 2,     // written text waits for the parser (the writer is blocked or done)
    kClosed = 3,          // the writer closed the document; kept until it finishes
    kWaitingWritten = 4,  // the writer waits for the script elements it wrote
    kRunning = 5,
};

// One script element or writing script of a document, in document order.
struct ScriptLoadEntry : ListLink {
    ScriptThread* thread = nullptr;
    // The entry's listener on the thread (owned by the thread), or null.
    ScriptThreadListener* listener = nullptr;
    // Shared with the entry of a thread this writer's thread started.
    std::shared_ptr<DocumentWriteBuffer> buffer;
    MarkupElement* element = nullptr;
    // The writing thread runs in another document's scheduler.
    bool foreign = false;
    // The element's text was rewritten from VBScript: a failure shows the
    // page's NOSCRIPT content.
    bool keep_exceptions = false;
    ScriptEntryState state = ScriptEntryState::kWaiting;
    // The writer whose text produced this script element, or null.
    ScriptLoadEntry* parent = nullptr;
};

// Tells the tracker when the thread of an entry ended.
class ScriptElementListener : public ScriptThreadListener {
public:
    explicit ScriptElementListener(DocumentScriptTracker* tracker) : tracker_(tracker) {}
    [[nodiscard]] int OnSignal(ScriptThread* thread, int status) override;

private:
    DocumentScriptTracker* tracker_;
};

}  // namespace velka
