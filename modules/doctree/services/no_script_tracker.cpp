/*
 * Answers the script tracker's calls with fixed results for documents that have no script side.
 * The one object keeps no state, so such documents can share it and calls may come in any order.
 * Requests to run or rewrite a script fail, while bookkeeping calls succeed or do nothing.
 */
#include "core/status.h"
#include "doctree/services/script_load_tracker.h"

namespace velka {

namespace {

// Without a script side no script type is runnable: scripts are finished
// unrun, NOSCRIPT content shows, VBScript cannot be rewritten, the parser
// never waits and no text is written.
class NoScriptSide final : public ScriptLoadTracker {
public:
    bool IsScriptingEnabled() const override { return false; }
    int DetectScriptType(const char16_t*, const char16_t*) const override { return kTypeNotRunnable; }
    // The output string is left untouched on this failure.
    int WrapVbScriptSource(const ScriptPiece*, int, std::u16string&) override { return kStatusFailed; }
    int AddScriptElement(MarkupElement*, bool, int) override { return kStatusOk; }
    int RunScriptElement(MarkupElement*, const ScriptPiece*, int, bool) override { return kStatusFailed; }
    int ScriptFinished(MarkupElement*) override { return kStatusOk; }
    bool IsDocumentOpen() const override { return false; }
    bool IsWaitingForScript() const override { return false; }
    // True, unlike the other state queries: no script can hold the document open, so its end need
    // not wait.
    bool CanFinishLoading() const override { return true; }
    bool IsBusy() const override { return false; }
    bool IsFirstScriptActive() const override { return false; }
    bool HasGeneratedText() const override { return false; }
    void GetGeneratedText(const char16_t*& text, int& length, bool& more_follows) override {
        text = nullptr;
        length = 0;
        more_follows = false;
    }
    // Matches the zero length GetGeneratedText reports: a count of 0 succeeds, while 5 fails.
    int ConsumeGeneratedText(int count) override { return count == 0 ? kStatusOk : kStatusFailed; }
    int CopyGeneratedText(const char16_t*, int) override { return kStatusFailed; }
    void SetOriginKind(int) override {}
    void NotifyParserIdle() override {}
    void FinishDocumentClose() override {}
    int AbortAll() override { return kStatusOk; }
};

}  // namespace

// Built on the first call and owned here, so callers must not delete it.
ScriptLoadTracker* NoScriptTracker() {
    static NoScriptSide tracker;
    return &tracker;
}

}  // namespace velka
