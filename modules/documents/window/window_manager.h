#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/messages/message_target.h"
#include "core/text/byte_string.h"
#include "core/text/uni_string.h"
#include "platform/windows/core_window.h"
#include "url/records/url_handle.h"

namespace velka {

class BrowserWindow;
class DocumentBase;
class TopLevelWindow;
class WindowController;

// What travels with MSG_OPEN_IN_NEW_WINDOW: made by the window manager,
// deleted by the handler of the message.
struct OpenUrlRequest {
    UrlHandle url;
    UrlHandle referrer;
    UniString target_name;
    int feature_flag = 0;
    bool flagged = false;
    int opener_window_id = 0;
    int opener_frame_id = 0;
    int option = 0;
};

// The single owner of every browser window: it makes windows with the
// lowest free id, opens new windows through the user interface, finds
// windows by id and by name, routes link and script navigations to their
// target window or frame under the same-origin rule, keeps the link text of
// the highlighted or hovered link and drives the blinking-text phase. It is
// the platform's core-window host while it exists. Main thread only.
class WindowManager : public CoreWindowHost, public MessageTarget {
public:
    static constexpr int kLinkTextUnits = 4096;

    WindowManager();
    // Closes every window.
    ~WindowManager() override;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // CoreWindowHost: the window of a new user-interface window.
    CoreWindow* CreateWindow(TopLevelWindow* ui_window, WindowController* controller, int width,
                             int height) override;
    [[nodiscard]] int RemoveWindow(CoreWindow* window) override;
    // MSG_OPEN_IN_NEW_WINDOW of the global dispatcher: opens the request's
    // window and loads its URL there; the request is deleted.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    // A new window with the lowest free id, appended to the list; null when
    // out of memory (reported).
    BrowserWindow* CreateBrowserWindow(TopLevelWindow* ui_window, WindowController* controller);
    void RemoveWindow(BrowserWindow* window);
    void CloseAll();
    // A new window made through the user interface (a new controller and
    // user-interface window); null when none was made.
    BrowserWindow* CreateWindowThroughUi(BrowserWindow* opener, int x, int y, int width, int height, bool activate,
                                         int feature_flag);
    BrowserWindow* OpenWindow(int feature_flag, int x, int y, int width, int height, BrowserWindow* opener);
    // Opens the text in a new window; null when no window was made.
    BrowserWindow* OpenUrlInNewWindow(const char16_t* url_text, int check_expiry, int load_flags, int option);

    BrowserWindow* FindWindowById(int id) const;
    // The window (and frame id, -1 for the window itself) that a target
    // name names; see the .cpp.
    BrowserWindow* FindWindowByName(BrowserWindow* window, const char16_t* name, int& frame_id, bool create);
    // Routes a navigation of a document to its target; 0 or -2.
    [[nodiscard]] int OpenUrl(const UrlHandle& url, BrowserWindow* window, DocumentBase* document, int frame_id,
                              const char16_t* target_name, bool flagged, bool new_window, int feature_flag,
                              int option);
    // Same host (an empty host is "localhost"), port (http without port is
    // 80) and URL type.
    static bool IsSameOrigin(const UrlHandle& first, const UrlHandle& second);

    void UpdateLinksToUrl(const UrlHandle& url, BrowserWindow* except);
    void SetImageModeAll(int mode);
    void SetLinkText(const char16_t* text, int value, int kind);
    [[nodiscard]] int SetWindowOptions(const char* text);
    void ToggleBlinkPhase();

    // Whether there is a window and every window's page is done: nothing
    // loads, no view waits to paint what changed, and a top-level document
    // has nothing left to lay out.
    bool AreAllPagesDone() const;
    // Whether every page is done and the program is idle with them: nothing
    // is queued for it and none of its timers or delayed messages is due
    // within horizon_ms (a marquee's steps do not count).
    [[nodiscard]] bool AreAllPagesDoneAndIdle(std::uint32_t horizon_ms) const;

    BrowserWindow* FirstWindow() const;
    static BrowserWindow* NextWindow(BrowserWindow* window);
    static BrowserWindow* PreviousWindow(BrowserWindow* window);
    const char16_t* LinkText() const { return link_text_; }
    int LinkTextKind() const { return link_text_kind_; }
    int BlinkPhase() const { return blink_phase_; }

private:
    // Whether the origin rule lets the requesting document load into the
    // target window's frame.
    bool MayTarget(DocumentBase* requesting, BrowserWindow* target, int frame_id) const;
    [[nodiscard]] int PostNewWindowRequest(const UrlHandle& url, const UrlHandle& referrer,
                                           const char16_t* target_name, int feature_flag, bool flagged,
                                           BrowserWindow* window, DocumentBase* document, int option);

    int link_text_kind_ = 0;
    ListHead windows_;
    char16_t link_text_[kLinkTextUnits] = {};
    int link_text_value_ = 0;
    BrowserWindow* remembered_window_ = nullptr;
    ByteString window_options_;
    int blink_phase_ = 0;
};

// The manager from core start-up to core shut-down; null outside.
inline WindowManager* GlobalWindowManager = nullptr;

}  // namespace velka
