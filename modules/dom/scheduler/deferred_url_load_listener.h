#pragma once

#include "dom/scheduler/script_thread_listener.h"
#include "url/records/url_handle.h"

namespace velka {

class DocumentHolder;

// How a navigation a script started loads: with reload the document is
// fetched again; with replace_entry the page it brings takes the current
// history entry's place instead of adding an entry after it.
struct ScriptNavigation {
    bool reload = false;
    bool replace_entry = false;
};

// A navigation a script started: the frame or window loads the URL once
// the script is done, as an action of its document's deferred-action
// thread. Of two navigations one script queues, the later replaces the
// earlier; a window closing queued before drops it. The holder is looked
// up again by its window and frame when the load starts: a window closed
// meanwhile loads nothing.
class DeferredUrlLoadListener : public ScriptThreadListener {
public:
    DeferredUrlLoadListener(DocumentHolder* holder, const UrlHandle& url, const UrlHandle& referrer,
                            ScriptNavigation how);

    // As the last action of its thread the load starts here, before the
    // actions are performed. 0 or -2.
    [[nodiscard]] int OnSignal(ScriptThread* thread, int unload) override;
    // Starts the load when that has not happened yet. 0 or -2.
    [[nodiscard]] int Perform(ScriptThread* thread) override;

    // Starts the holder's load of the URL now: it becomes the holder's
    // pending load, taken up by the window's next message. 0 or -2.
    [[nodiscard]] static int StartLoad(DocumentHolder* holder, const UrlHandle& url,
                                       const UrlHandle& referrer, ScriptNavigation how);

private:
    int Start();

    int window_id_;
    int frame_id_;
    UrlHandle url_;
    UrlHandle referrer_;
    ScriptNavigation how_;
    bool started_ = false;
};

}  // namespace velka
