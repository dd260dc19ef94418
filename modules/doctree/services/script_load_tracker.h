#pragma once

namespace velka {

class MarkupElement;

// One stretch of a script's source.
struct ScriptPiece {
    const char16_t* text;
    int length;
};

// The script side of one document, which lies above the document tree: it
// tells which script types its engine runs, runs the scripts that parsing
// meets and holds the parser while one runs. The script side implements it
// and hands it to the document's tree; without one, the tree's stand-in
// runs nothing (every script type is refused, so NOSCRIPT content shows).
class ScriptLoadTracker {
public:
    // RunScriptElement's answer while the script runs on: the parser waits
    // until IsWaitingForScript answers false again.
    static constexpr int kScriptRunning = 2;

    virtual ~ScriptLoadTracker() = default;

    // Whether the document's scripts may run at all.
    virtual bool IsScriptingEnabled() const = 0;
    // A SCRIPT's TYPE and LANGUAGE (null when absent): 1 a script the
    // engine runs, -1 VBScript, 0 not runnable.
    virtual int DetectScriptType(const char16_t* type, const char16_t* language) const = 0;
    // A SCRIPT element met by the parser at a position of the document's
    // text; 0 or a negative status.
    [[nodiscard]] virtual int AddScriptElement(MarkupElement* element, bool external, int position) = 0;
    // Compiles and runs the source pieces of the element: 0 when it ran,
    // kScriptRunning while it runs on, a negative status when it could not.
    [[nodiscard]] virtual int RunScriptElement(MarkupElement* element, const ScriptPiece* pieces, int count,
                                               bool rewritten) = 0;
    // The element finished without running (not runnable, DECLARE, no
    // source); 0 or a negative status.
    [[nodiscard]] virtual int ScriptFinished(MarkupElement* element) = 0;
    // A script holds the parser.
    virtual bool IsWaitingForScript() const = 0;
    // The document may end (no script keeps it open).
    virtual bool CanFinishLoading() const = 0;
    // The document is read again from its start: every script stops.
    [[nodiscard]] virtual int AbortAll() = 0;
};

// The tracker of documents without a script side.
ScriptLoadTracker* NoScriptTracker();

}  // namespace velka
