/*
 * Manages an entry's title and which history entry deletes a document that several of them show.
 * Ownership is a flag beside the pointer, and SetDocument passes it to a later entry before this
 * one lets go.
 */
#include "documents/holder/window_history_entry.h"

#include "documents/document/document_base.h"

namespace velka {

WindowHistoryEntry::WindowHistoryEntry(const UrlHandle& url, const UrlHandle& referrer, int number)
    : url_(url), referrer_(referrer), number_(number) {}

// Looks for no later entry to inherit the document, so one that is still shared must be handed
// over through SetDocument first.
WindowHistoryEntry::~WindowHistoryEntry() {
    if (owns_document_) delete document_;
}

int WindowHistoryEntry::SetTitle(const char16_t* text) {
    if (!title_.Text() && !text) return 0;
    if (title_.Text() && text && title_.CompareText(text) == 0) return 0;
    return title_.SetText(text);
}

void WindowHistoryEntry::SetDocument(DocumentBase* document, bool keep) {
    if (owns_document_) {
        for (WindowHistoryEntry* later = NextEntry(); later; later = later->NextEntry()) {
            if (later->document_ != document_) continue;
            later->owns_document_ = true;
            owns_document_ = false;
            document_ = nullptr;
            break;
        }
        // With keep, an owner that found no heir goes on holding its document; one that found an
        // heir is left with none.
        if (keep) return;
        if (owns_document_ && document_ != document) delete document_;
        document_ = document;
        owns_document_ = document != nullptr;
        return;
    }
    if (keep) return;
    document_ = document;
    owns_document_ = document != nullptr;
}

void WindowHistoryEntry::ShareDocument(DocumentBase* document) {
    if (owns_document_) SetDocument(nullptr, false);
    document_ = document;
    owns_document_ = false;
}

}  // namespace velka
