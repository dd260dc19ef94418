#pragma once

#include "dom/scheduler/script_thread_listener.h"

namespace velka {

class DomHtmlDocument;

// Listens to the script thread that opened a document for writing after it
// was read. When that script ends (finished or failed) with the writing
// still open, what it wrote takes the document's place as close() would
// have made it: a page that opens and writes but never closes shows its
// text. A cancelled script (the page stopped or left) shows nothing. Owned
// by the thread; the document and the listener forget each other when
// either goes first.
class DocumentThreadListener : public ScriptThreadListener {
public:
    explicit DocumentThreadListener(DomHtmlDocument* document) : document_(document) {}
    ~DocumentThreadListener() override;

    [[nodiscard]] int OnSignal(ScriptThread* thread, int status) override;
    // The document object is going away.
    void ForgetDocument() { document_ = nullptr; }

private:
    DomHtmlDocument* document_;
};

}  // namespace velka
