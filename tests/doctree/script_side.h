/*
 * Lets a test stand in for the script engine: a document tree calls it through ScriptLoadTracker,
 * and the public fields show what arrived. A script is noted by AddScriptElement, then passed to
 * RunScriptElement, which may queue text with Write. HasGeneratedText, GetGeneratedText and
 * ConsumeGeneratedText then hand that text to the parser. The waiting flag, shared by several
 * methods, is what IsWaitingForScript answers.
 */
#pragma once

#include <string>
#include <vector>

#include "core/status.h"
#include "doctree/services/script_load_tracker.h"

namespace velka {

class MarkupElement;

// A script side for the tests: it "runs" JavaScript by keeping its source,
// rewrites VBScript by wrapping it (unless told it cannot), holds the parser
// while asked to, and keeps the text a test writes into the document as a
// script would.
class ScriptSide : public ScriptLoadTracker {
public:
    bool IsScriptingEnabled() const override { return true; }
    int DetectScriptType(const char16_t* type, const char16_t* language) const override {
        // The language counts only when type is null. An empty type still wins, so type="" with
        // language="VBScript" gives kTypeScript. The names are compared with their case.
        const std::u16string named = type ? type : language ? language : u"";
        if (named.empty() || named == u"text/javascript" || named == u"JavaScript") return kTypeScript;
        return named == u"VBScript" ? kTypeVbScript : kTypeNotRunnable;
    }
    int WrapVbScriptSource(const ScriptPiece* pieces, int count, std::u16string& out) override {
        if (!vbscript) return kStatusFailed;
        out = u"vb(";
        for (int i = 0; i < count; ++i) out.append(pieces[i].text, static_cast<std::size_t>(pieces[i].length));
        out += u")";
        return kStatusOk;
    }
    // An external script holds the parser until its source has run.
    int AddScriptElement(MarkupElement* element, bool external, int position) override {
        added.push_back(element);
        positions.push_back(position);
        if (external) waiting = true;
        return kStatusOk;
    }
    int RunScriptElement(MarkupElement* element, const ScriptPiece* pieces, int count, bool was_rewritten) override {
        std::u16string source;
        for (int i = 0; i < count; ++i) source.append(pieces[i].text, static_cast<std::size_t>(pieces[i].length));
        runs.push_back(source);
        rewritten.push_back(was_rewritten);
        running = element;
        waiting = false;
        // The source is already in runs, so size() - 1 is the index of this script: the second run
        // has size 2 and writes writes[1]. Runs beyond the end of writes add nothing.
        if (runs.size() <= writes.size()) Write(writes[runs.size() - 1]);
        // With hold set, waiting goes up again and stays up after the return, so the test has to
        // lower it before parsing can go on.
        if (!hold) return kStatusOk;
        waiting = true;
        return kScriptRunning;
    }
    int ScriptFinished(MarkupElement*) override {
        ++finished;
        waiting = false;
        return kStatusOk;
    }
    bool IsDocumentOpen() const override { return false; }
    bool IsWaitingForScript() const override { return waiting; }
    bool CanFinishLoading() const override { return true; }
    bool IsBusy() const override { return false; }
    bool IsFirstScriptActive() const override { return false; }
    bool HasGeneratedText() const override { return read < written.size(); }
    void GetGeneratedText(const char16_t*& text, int& length, bool& more_follows) override {
        // The pointer leads into written itself, so it holds only until the next Write or
        // CopyGeneratedText, which may move the buffer.
        text = written.data() + read;
        length = static_cast<int>(written.size() - read);
        more_follows = false;
    }
    int ConsumeGeneratedText(int count) override {
        // Consumed text stays in written and only read moves on, so count must not exceed the
        // length last handed out.
        read += static_cast<std::size_t>(count);
        return kStatusOk;
    }
    int CopyGeneratedText(const char16_t* text, int length) override {
        written.append(text, static_cast<std::size_t>(length));
        return kStatusOk;
    }
    void SetOriginKind(int) override {}
    void NotifyParserIdle() override {}
    void FinishDocumentClose() override { ++closes; }
    int AbortAll() override {
        waiting = false;
        return kStatusOk;
    }

    // document.write.
    void Write(const std::u16string& text) { written += text; }

    std::vector<std::u16string> runs;
    std::vector<bool> rewritten;
    std::vector<MarkupElement*> added;
    std::vector<int> positions;
    MarkupElement* running = nullptr;
    std::u16string written;
    std::size_t read = 0;
    // What each script writes as it runs, in the order they run.
    std::vector<std::u16string> writes;
    int finished = 0;
    int closes = 0;
    bool hold = false;
    bool waiting = false;
    bool vbscript = true;
};

}  // namespace velka
