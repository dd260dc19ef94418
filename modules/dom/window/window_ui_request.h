#pragma once

#include <string>

#include "dom/object/dom_object.h"
#include "dom/window/window_features.h"
#include "platform/windows/window_listeners.h"
#include "url/records/url_handle.h"

namespace velka {

class DomWindow;
class ScriptThread;

// The kinds of requests a script makes of the user interface.
enum class WindowDialogKind { kAlert, kConfirm, kPrompt, kOpen };

// What window.open keeps for the window it makes: the address to load
// (empty: an empty page), the address of the opening document, the name,
// the features and whether opening is refused.
struct WindowOpenOrder {
    UrlHandle url;
    UrlHandle referrer;
    std::u16string name;
    WindowFeatures features;
    bool refuse = false;
    // The page opened in a window found by name takes its current history
    // entry's place.
    bool replace = false;
};

// One alert, confirm, prompt or window opening of a script: asked of the
// browser window's user interface, which answers through a reply face, now
// or later. The script thread that asked waits (blocked) until the answer
// came; the request is protected from the collector while the interface
// holds it.
class WindowUiRequest : public DomObject, public ScriptDialogReply, public OpenWindowReply {
public:
    explicit WindowUiRequest(WindowDialogKind kind) : kind_(kind) {}

    // A new request bound to the window's runtime and protected; a call
    // status (kCallValue, or kCallNoMemory with out null).
    [[nodiscard]] static unsigned Create(DomWindow* window, WindowDialogKind kind, WindowUiRequest*& out);

    // The thread to unblock when the answer comes.
    void SetThread(ScriptThread* thread) { thread_ = thread; }
    bool IsDone() const { return done_; }
    // The answer for the script: undefined for an alert, a boolean for a
    // confirm, the text or undefined (cancelled) for a prompt.
    void GetAnswer(HostValue* out);
    // What an open request will make.
    WindowOpenOrder& Order() { return order_; }
    // The calling thread waits for the answer: the call suspends with the
    // request, and is restarted when the answer came (without a running
    // thread the call ends, undefined).
    [[nodiscard]] unsigned Wait(ScriptGlobalContext* runtime, HostValue* result);

    void OnAlertClosed() override;
    void OnConfirmed(int confirmed) override;
    void OnPrompted(int accepted, const char16_t* text) override;
    void OnOpenWindowAnswered(int kind) override;

private:
    [[nodiscard]] bool Hold();
    void Finish();

    WindowDialogKind kind_;
    ScriptThread* thread_ = nullptr;
    bool held_ = false;
    bool done_ = false;
    bool accepted_ = false;
    std::u16string text_;
    WindowOpenOrder order_;
};

}  // namespace velka
