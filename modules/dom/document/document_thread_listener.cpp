/*
 * Closes a document left open for writing once the script thread signals that it finished or
 * failed, and unregisters the listener from the document on that signal or on destruction.
 */
#include "dom/document/document_thread_listener.h"

#include "core/status.h"
#include "dom/document/dom_html_document.h"

namespace velka {

DocumentThreadListener::~DocumentThreadListener() {
    if (document_) document_->ForgetWriterListener(this);
}

int DocumentThreadListener::OnSignal(ScriptThread*, int status) {
    if (status != kSignalFinished && status != kSignalFailed) return kStatusOk;
    DomHtmlDocument* document = document_;
    if (!document) return kStatusOk;
    // Both links are cut before CloseWriting, so a later signal or the destructor finds no
    // document to act on.
    document->ForgetWriterListener(this);
    document_ = nullptr;
    return document->IsWriting() ? document->CloseWriting() : kStatusOk;
}

}  // namespace velka
