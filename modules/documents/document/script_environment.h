#pragma once

namespace velka {

class DocumentTree;
class ScriptLoadTracker;
class TopLevelDocument;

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

protected:
    virtual ~ScriptEnvironment() = default;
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
};

inline DocumentScriptingPort* GlobalDocumentScriptingPort = nullptr;

}  // namespace velka
