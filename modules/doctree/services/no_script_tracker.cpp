#include "core/status.h"
#include "doctree/services/script_load_tracker.h"

namespace velka {

namespace {

// Without a script side no script type is runnable: scripts are finished
// unrun, NOSCRIPT content shows and the parser never waits.
class NoScriptSide final : public ScriptLoadTracker {
public:
    bool IsScriptingEnabled() const override { return false; }
    int DetectScriptType(const char16_t*, const char16_t*) const override { return 0; }
    int AddScriptElement(MarkupElement*, bool, int) override { return kStatusOk; }
    int RunScriptElement(MarkupElement*, const ScriptPiece*, int, bool) override { return kStatusFailed; }
    int ScriptFinished(MarkupElement*) override { return kStatusOk; }
    bool IsWaitingForScript() const override { return false; }
    bool CanFinishLoading() const override { return true; }
    int AbortAll() override { return kStatusOk; }
};

}  // namespace

ScriptLoadTracker* NoScriptTracker() {
    static NoScriptSide tracker;
    return &tracker;
}

}  // namespace velka
