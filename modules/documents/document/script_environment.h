#pragma once

namespace velka {

class DocumentHolder;
class DocumentTree;
class MarkupElement;
class ScriptLoadTracker;
class TopLevelDocument;
class UrlHandle;

// An event of the document for its scripts: the event type of the scripts'
// table, the target and related elements, positions, button, key and
// modifier bits (1 control, 2 shift, 4 alt, 8 meta).
struct DomEventInfo {
    int type = 32;
    MarkupElement* target = nullptr;
    MarkupElement* related = nullptr;
    int modifiers = 0;
    // The click count: 2 for dblclick, 1 for click, else 0.
    int detail = 0;
    int screen_x = 0;
    int screen_y = 0;
    int client_x = 0;
    int client_y = 0;
    // Platform numbering: 0 left, 1 middle, 2 right.
    int button = 0;
    unsigned key = 0;
    // What the element's default action gets back (click position and
    // sizes of a submission).
    int numbers[4] = {};
    // The document's listeners may take an event no element hears.
    bool offer_to_document = true;
};

// What ScriptEnvironment::HandleEvent answers besides negative statuses.
enum ScriptEventAnswer : int {
    kScriptEventNotHandled = 2,
    // The scripts' dispatch runs and performs the default action after it.
    kScriptEventQueued = 3,
};

// A top-level document's script environment, which lies above the
// documents layer: the DOM implements it. The script side deletes it once
// its scripts can no longer reach it, after Shutdown.
class ScriptEnvironment {
public:
    // Whether the document's scripts run now.
    virtual bool IsScriptingEnabled() = 0;
    // The document goes or is no longer shown: its scripts are cancelled
    // and it forgets the document.
    virtual void Shutdown() = 0;
    // The page is left for another: its unload handlers run now (once; a
    // bounded run). 0 or -2.
    [[nodiscard]] virtual int RunUnloadHandlers() = 0;
    // Hands an event to the page's listeners: kScriptEventQueued,
    // kScriptEventNotHandled (the caller performs the default action), or a
    // negative status.
    [[nodiscard]] virtual int HandleEvent(const DomEventInfo& info) = 0;
    // Whether the element, its ancestors or the document listen for the
    // event type.
    [[nodiscard]] virtual bool HasEventHandler(MarkupElement* element, int type) = 0;
    // Whether the document's address and the other have the same origin.
    [[nodiscard]] virtual bool IsSameOrigin(const UrlHandle& url) const = 0;
    // Runs the code of a javascript: URL in the document's scripts: a
    // string result becomes the document's content. 0 (also when the code
    // does not compile: that is reported), -1 when scripts do not run, -2.
    [[nodiscard]] virtual int RunJavascriptUrl(const UrlHandle& url) = 0;

protected:
    virtual ~ScriptEnvironment() = default;
};

// The reference by which scripts hold the window a document holder shows,
// whichever document it shows: the script side makes it on the holder's
// first need, and the holder releases it when the holder goes.
class WindowProxyHandle {
public:
    // The holder goes: the reference reaches no window from now on.
    virtual void Release() = 0;

protected:
    virtual ~WindowProxyHandle() = default;
};

// What the documents layer asks of the script side; the DOM registers it
// at start-up. Without one pages run no scripts (their NOSCRIPT content
// shows).
class DocumentScriptingPort {
public:
    virtual ~DocumentScriptingPort() = default;
    // The tracker of the scripts of a document's tree, owned by the caller;
    // null when out of memory.
    [[nodiscard]] virtual ScriptLoadTracker* CreateLoadTracker(TopLevelDocument* document,
                                                               DocumentTree* tree) = 0;
    // The document's script environment: 0, -1 when scripting is off, -2.
    [[nodiscard]] virtual int CreateEnvironment(TopLevelDocument* document, ScriptEnvironment*& out) = 0;
    // The holder's window reference: 0, -1 when scripting is off, -2.
    [[nodiscard]] virtual int CreateWindowProxyHandle(DocumentHolder* holder, WindowProxyHandle*& out) = 0;
};

inline DocumentScriptingPort* GlobalDocumentScriptingPort = nullptr;

}  // namespace velka
