#pragma once

#include <string>

#include "dom/object/dom_object.h"
#include "platform/windows/window_listeners.h"

namespace velka {

class ScriptThread;

// The kinds of script dialogs.
enum class WindowDialogKind { kAlert, kConfirm, kPrompt };

// One alert, confirm or prompt of a script: asked of the browser window's
// user interface, which answers through the reply face, now or later. The
// script thread that asked waits (blocked) until the answer came; the
// request is protected from the collector while the interface holds it.
class WindowUiRequest : public DomObject, public ScriptDialogReply {
public:
    explicit WindowUiRequest(WindowDialogKind kind) : kind_(kind) {}

    // Protects the request; false when that failed.
    [[nodiscard]] bool Hold();
    // The thread to unblock when the answer comes.
    void SetThread(ScriptThread* thread) { thread_ = thread; }
    bool IsDone() const { return done_; }
    // The answer for the script: undefined for an alert, a boolean for a
    // confirm, the text or undefined (cancelled) for a prompt.
    void GetAnswer(HostValue* out);

    void OnAlertClosed() override;
    void OnConfirmed(int confirmed) override;
    void OnPrompted(int accepted, const char16_t* text) override;

private:
    void Finish();

    WindowDialogKind kind_;
    ScriptThread* thread_ = nullptr;
    bool held_ = false;
    bool done_ = false;
    bool accepted_ = false;
    std::u16string text_;
};

}  // namespace velka
