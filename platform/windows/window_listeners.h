#pragma once

#include "core/messages/auth_request_info.h"
#include "platform/windows/window_features.h"

namespace velka {

class UniString;
class WindowController;

// The progress of a browser window's loads, as the loading listener sees it.
struct WindowProgressRecord {
    int first_count = 0;
    int second_count = 0;
    long long loaded_bytes = 0;
    long long total_bytes = 0;
    const char16_t* status_text = nullptr;
    int flag = 0;
};

// A history entry as a controller hands it out.
struct HistoryEntryRecord {
    int number = 0;
    const char16_t* url = nullptr;
    const char16_t* title = nullptr;
};

// The answer to a script alert, confirmation or prompt: exactly one of the
// calls, exactly once.
class ScriptDialogReply {
public:
    virtual ~ScriptDialogReply() = default;
    virtual void OnAlertClosed() = 0;
    virtual void OnConfirmed(int confirmed) = 0;
    virtual void OnPrompted(int accepted, const char16_t* text) = 0;
};

// What a script asks of a window it opens (window.open): the address, the
// name, the features (position, size, scroll bars and address line); refuse
// is the decision taken before asking, unrequested marks a call that no
// user action led to (a load handler, a script of the page being parsed).
struct OpenWindowRecord {
    const char16_t* url = nullptr;
    const char16_t* name = nullptr;
    WindowFeatures features;
    bool refuse = false;
    bool unrequested = false;
};

// The answer to an open-window request, exactly once: 1 open, 2 refuse,
// any other kind keeps the decision the request came with.
class OpenWindowReply {
public:
    virtual ~OpenWindowReply() = default;
    virtual void OnOpenWindowAnswered(int kind) = 0;
};

// The answer to a login request: the chosen values.
class LoginReply {
public:
    virtual ~LoginReply() = default;
    virtual void OnLogin(int first, int second) = 0;
};

// What the core window tells the user interface about loading. The base's
// methods do nothing: it is the controller's built-in default.
class WindowLoadingListener {
public:
    virtual ~WindowLoadingListener() = default;
    virtual void OnUrlChanged(WindowController*, const char16_t*) {}
    virtual void OnLoadingStarted(WindowController*) {}
    virtual void OnProgress(WindowController*, const WindowProgressRecord*) {}
    // 0 the document loaded, 2 or 3 otherwise.
    virtual void OnLoadingFinished(WindowController*, int) {}
    // A server wants credentials for the request (the URL text and what the
    // information tells of the protection space): the answer goes to the
    // controller's Authenticate or CancelAuthentication.
    virtual void AskCredentials(WindowController*, void*, const char16_t*, const AuthRequestInfo&) {}
};

// What the core window asks of and tells the user interface. The base is
// the built-in default: notifications do nothing, script dialogs are
// answered at once (not confirmed, nothing entered).
class WindowUiListener {
public:
    virtual ~WindowUiListener() = default;
    virtual void OnImageModeChanged(WindowController*, int) {}
    virtual void OnSecurityChanged(WindowController*, int) {}
    virtual void OnDocumentModeChanged(WindowController*, int) {}
    virtual void OnTitleChanged(WindowController*, const char16_t*) {}
    virtual void OnUrlOpenedElsewhere(WindowController*) {}
    virtual void ShowStatusText(WindowController*, const char16_t*, const char16_t*, int) {}
    virtual void ClearStatusText(WindowController*) {}
    virtual void OnScaleChanged(WindowController*, int) {}
    virtual void GetInnerSize(WindowController*, int& width, int& height) { width = height = 0; }
    virtual void SetOuterSize(WindowController*, int, int) {}
    virtual void GetOuterSize(WindowController*, int& width, int& height) { width = height = 0; }
    virtual void SetOuterPosition(WindowController*, int, int) {}
    virtual void GetOuterPosition(WindowController*, int& x, int& y) { x = y = 0; }
    virtual void OnWindowClosed(WindowController*) {}
    virtual void OnScriptFocus(WindowController*) {}
    virtual void OnScriptBlur(WindowController*) {}
    virtual void SetDefaultStatusText(WindowController*, const char16_t*) {}
    virtual void OnUnhandledContent(WindowController*, const char16_t*, int, int, int) {}
    virtual void Alert(WindowController*, const char16_t*, ScriptDialogReply* reply) {
        if (reply) reply->OnAlertClosed();
    }
    virtual void Confirm(WindowController*, const char16_t*, ScriptDialogReply* reply) {
        if (reply) reply->OnConfirmed(0);
    }
    virtual void Prompt(WindowController*, const char16_t*, const char16_t*, ScriptDialogReply* reply) {
        if (reply) reply->OnPrompted(0, u"");
    }
    // A script opens a window: the built-in default keeps the decision the
    // request came with, at once.
    virtual void AskOpenWindow(WindowController*, const OpenWindowRecord&, OpenWindowReply* reply) {
        if (reply) reply->OnOpenWindowAnswered(0);
    }
    virtual void AskLogin(WindowController*, LoginReply* reply) {
        if (reply) reply->OnLogin(0, 0);
    }
};

// Told at the end of a load when the document has a titled style sheet.
class WindowStyleSheetListener {
public:
    virtual ~WindowStyleSheetListener() = default;
    virtual void OnStyleSheetsAvailable(WindowController*) {}
};

// Further listeners of a controller that nothing installs yet; their
// defaults do nothing.
class WindowFrameListener {
public:
    virtual ~WindowFrameListener() = default;
};
class WindowNavigationListener {
public:
    virtual ~WindowNavigationListener() = default;
    // The highlight moved to another element, or no element is highlighted.
    virtual void OnHighlightMoved(WindowController*) {}
    virtual void OnHighlightCleared(WindowController*) {}
};
class WindowExtraListener {
public:
    virtual ~WindowExtraListener() = default;
};

}  // namespace velka
