#pragma once

#include <memory>

#include "core/containers/list_head.h"
#include "doctree/services/script_load_tracker.h"
#include "dom/tracker/script_load_entry.h"

namespace velka {

class DocumentScripting;
class DocumentTree;
class ScriptScheduler;
class TopLevelDocument;

// The script side of one document tree: runs the script elements that
// parsing meets in document order while the parser waits, and hands the
// text that scripts write to the parser at the place of the writing
// script, before the rest of the page. A script element written by a
// script runs before its writer goes on.
class DocumentScriptTracker final : public ScriptLoadTracker {
public:
    DocumentScriptTracker(TopLevelDocument* document, DocumentTree* tree);
    // Forgets every entry; the threads still running hear nothing more.
    ~DocumentScriptTracker() override;
    DocumentScriptTracker(const DocumentScriptTracker&) = delete;
    DocumentScriptTracker& operator=(const DocumentScriptTracker&) = delete;

    bool IsScriptingEnabled() const override;
    int DetectScriptType(const char16_t* type, const char16_t* language) const override;
    [[nodiscard]] int WrapVbScriptSource(const ScriptPiece* pieces, int count, std::u16string& out) override;
    [[nodiscard]] int AddScriptElement(MarkupElement* element, bool external, int position) override;
    [[nodiscard]] int RunScriptElement(MarkupElement* element, const ScriptPiece* pieces, int count,
                                       bool rewritten) override;
    [[nodiscard]] int ScriptFinished(MarkupElement* element) override;
    bool IsDocumentOpen() const override { return false; }
    bool IsWaitingForScript() const override;
    bool CanFinishLoading() const override;
    bool IsBusy() const override { return IsFirstScriptActive(); }
    bool IsFirstScriptActive() const override;
    bool HasGeneratedText() const override;
    void GetGeneratedText(const char16_t*& text, int& length, bool& more_follows) override;
    [[nodiscard]] int ConsumeGeneratedText(int count) override;
    [[nodiscard]] int CopyGeneratedText(const char16_t* text, int length) override;
    void SetOriginKind(int kind) override { origin_kind_ = kind; }
    void NotifyParserIdle() override {}
    void FinishDocumentClose() override { finishing_ = true; }
    [[nodiscard]] int AbortAll() override;

    // The writer's text goes into the document at the writer's place and
    // is parsed now when it can be; otherwise the writer waits until the
    // parser has read it. 0 or -2.
    [[nodiscard]] int DocumentWrite(ScriptThread* writer, const char16_t* text, int length, bool line_feed);
    // Whether text written now would be parsed: the document is still
    // being read.
    bool AcceptsWrites() const;
    // The thread of an entry ended (cancelled, finished or failed): the
    // parser goes on behind it. 0 or -2.
    [[nodiscard]] int OnThreadEnded(ScriptThread* thread, int status);

    int CountEntries() const;

private:
    ScriptLoadEntry* First() const { return static_cast<ScriptLoadEntry*>(entries_.First()); }
    static ScriptLoadEntry* After(const ScriptLoadEntry* entry) {
        return static_cast<ScriptLoadEntry*>(entry->Next());
    }
    ScriptLoadEntry* FindByElement(const MarkupElement* element) const;
    // The entry of the thread or of one of its origin threads; with create
    // a new unlinked one for the thread (sharing the origin's buffer);
    // null when none or out of memory.
    ScriptLoadEntry* FindEntryForThread(ScriptThread* thread, bool create, bool accept_origin);
    // A new entry whose listener is on the thread; null when out of memory.
    ScriptLoadEntry* NewThreadEntry(ScriptThread* thread, std::shared_ptr<DocumentWriteBuffer> buffer);
    void InsertEntry(ScriptLoadEntry* entry);
    // Unlinks and deletes the entry, taking its listener off its thread.
    void RemoveEntry(ScriptLoadEntry* entry);
    // The entry whose written text the parser reads now.
    ScriptLoadEntry* PickTextEntry();
    bool IsHeldBack(const ScriptLoadEntry* entry) const;
    // The thread that writes now without an entry of its own: the first
    // entry's, while its text is read.
    ScriptThread* ImplicitWriter() const;
    ScriptScheduler* Scheduler() const;
    DocumentScripting* Environment() const;
    // Posts the document's data message so that the parser goes on.
    void ContinueDocument();
    [[nodiscard]] int Unblock(ScriptLoadEntry* entry);

    TopLevelDocument* document_;
    DocumentTree* tree_;
    ListHead entries_;
    ScriptLoadEntry* current_ = nullptr;
    bool aborting_ = false;
    bool finishing_ = false;
    int origin_kind_ = kOriginGenerated;
};

}  // namespace velka
