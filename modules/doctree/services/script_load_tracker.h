#pragma once

#include <string>

namespace velka {

class MarkupElement;

// One stretch of a script's source.
struct ScriptPiece {
    const char16_t* text;
    int length;
};

// The script side of one document, which lies above the document tree: it
// tells which script types its engine runs, runs the scripts that parsing
// meets, holds the parser while one runs and keeps the text that scripts
// write into the document until the parser has read it. The script side
// implements it and hands it to the document's tree; without one, the
// tree's stand-in runs nothing (every script type is refused, so NOSCRIPT
// content shows, and no text is ever written).
class ScriptLoadTracker {
public:
    // RunScriptElement's answer while the script runs on: the parser waits
    // until IsWaitingForScript answers false again.
    static constexpr int kScriptRunning = 2;
    // DetectScriptType's answers.
    static constexpr int kTypeNotRunnable = 0;
    static constexpr int kTypeScript = 1;
    static constexpr int kTypeVbScript = -1;
    // SetOriginKind: text the parser reads is script-written outside a data
    // step (generated), or read within one (inline).
    static constexpr int kOriginGenerated = 0;
    static constexpr int kOriginInline = 1;

    virtual ~ScriptLoadTracker() = default;

    // Whether the document's scripts may run at all.
    virtual bool IsScriptingEnabled() const = 0;
    // A SCRIPT's TYPE and LANGUAGE (null when absent): kTypeScript,
    // kTypeVbScript or kTypeNotRunnable.
    virtual int DetectScriptType(const char16_t* type, const char16_t* language) const = 0;
    // Rewrites the pieces of a VBScript element into one script source the
    // engine runs; 0, or a negative status when it cannot.
    [[nodiscard]] virtual int WrapVbScriptSource(const ScriptPiece* pieces, int count, std::u16string& out) = 0;

    // A SCRIPT element met by the parser at a position of the document's
    // text; 0 or a negative status.
    [[nodiscard]] virtual int AddScriptElement(MarkupElement* element, bool external, int position) = 0;
    // Compiles and runs the source pieces of the element (rewritten: the
    // source was rewritten from VBScript): 0 when it ran, kScriptRunning
    // while it runs on, a negative status when it could not.
    [[nodiscard]] virtual int RunScriptElement(MarkupElement* element, const ScriptPiece* pieces, int count,
                                               bool rewritten) = 0;
    // The element finished without running (not runnable, DECLARE, no
    // source); 0 or a negative status.
    [[nodiscard]] virtual int ScriptFinished(MarkupElement* element) = 0;

    // A script has the document open for writing (document.open).
    virtual bool IsDocumentOpen() const = 0;
    // A script holds the parser.
    virtual bool IsWaitingForScript() const = 0;
    // The document may end (no script keeps it open).
    virtual bool CanFinishLoading() const = 0;
    // A script is running or scheduled.
    virtual bool IsBusy() const = 0;
    // The script that is first in line has started.
    virtual bool IsFirstScriptActive() const = 0;

    // Text written by scripts that the parser has not read yet.
    virtual bool HasGeneratedText() const = 0;
    // The unread written text (null and 0 when none); more_follows tells
    // that the writing script may write more.
    virtual void GetGeneratedText(const char16_t*& text, int& length, bool& more_follows) = 0;
    // The parser read that many characters of the written text; 0 or a
    // negative status.
    [[nodiscard]] virtual int ConsumeGeneratedText(int count) = 0;
    // Appends the rest of the page's text behind the current script's
    // unread text, so that parsing goes on in it; 0 or a negative status.
    [[nodiscard]] virtual int CopyGeneratedText(const char16_t* text, int length) = 0;
    // What the parser reads next (kOriginGenerated or kOriginInline).
    virtual void SetOriginKind(int kind) = 0;

    // The parser stopped with nothing to do.
    virtual void NotifyParserIdle() = 0;
    // Loading ended: the document is closed for writing.
    virtual void FinishDocumentClose() = 0;
    // The document is read again from its start: every script stops.
    [[nodiscard]] virtual int AbortAll() = 0;
};

// The tracker of documents without a script side.
ScriptLoadTracker* NoScriptTracker();

}  // namespace velka
