#pragma once

#include <cstdint>
#include <string>

#include "core/containers/list_head.h"
#include "core/messages/message_target.h"
#include "platform/host/host_types.h"
#include "platform/input/focus_target.h"
#include "platform/windows/top_level_window_listener.h"
#include "platform/windows/window_controller_manager.h"

namespace velka {

class CoreWindow;
class TopLevelWindow;
class UiDocumentWindow;

// What the page-information dialog shows of a window's current page.
struct PageInformation {
    std::u16string title;
    std::u16string url;
    std::u16string encoding;
    std::u16string mime_type;
    std::uint32_t size = 0;
    // The last progress text of the page's load, such as its security.
    std::u16string security;
};
class WindowController;

// Hooks of the layers above the platform that the application calls: the
// URL layer turns a typed address into a URL text, the documents subsystem
// keeps the typed-URL history, writes the histories and drops a window's
// loaded data. Without a hook the address is taken as typed and nothing is
// kept or written.
struct ApplicationHooks {
    void (*complete_typed_address)(const char16_t* address, std::u16string& out) = nullptr;
    void (*add_typed_url)(const char16_t* url) = nullptr;
    void (*save_histories)() = nullptr;
    void (*forget_window_history)(WindowController* controller) = nullptr;
    // The menu's commands that reach the layers above: what the current
    // page of a window is (false without one), the home page, emptying the
    // cache (loads of local files go on), deleting the cookies, and
    // emptying and writing the global and typed-URL histories. Without a
    // hook there is no page to show, no home page, and nothing is deleted.
    bool (*get_page_information)(CoreWindow* window, PageInformation& out) = nullptr;
    std::u16string (*home_page_url)() = nullptr;
    void (*clear_cache)() = nullptr;
    void (*clear_cookies)() = nullptr;
    void (*clear_histories)() = nullptr;
};
inline ApplicationHooks GlobalApplicationHooks;

// The one process-wide object of the shell that ties the user-interface
// windows together: it makes and releases the user-interface window of each
// core window, keeps their list and the current one, handles the
// application-wide user actions as the outermost focus target "WinCE
// Application", opens typed addresses (after bringing the connection up when
// needed) and keeps the address that waits for the connection.
class Application : public MessageTarget,
                    public FocusTarget,
                    public ApplicationUiListener,
                    public WindowActivationListener {
public:
    Application() = default;
    ~Application() override;

    // 1 when an attempt was made; 0 for an empty address or no window.
    int GoToAddress(const char16_t* address, WindowController* controller);
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    int OnUserAction(UserAction* action) override;
    const char16_t* GetContextName() const override { return u"WinCE Application"; }

    [[nodiscard]] int CreateUiWindow(WindowController* controller, WindowController* opener, int flags) override;
    void ReleaseUiWindow(WindowController* controller) override;
    void OnWindowActivated(TopLevelWindow* window, int active) override;

    // 1 when found (or cleared by null), 0 otherwise.
    int SetCurrentWindowByHandle(host::WindowHandle window);
    // The handle of the current window's top-level window, or null.
    host::WindowHandle GetCurrentWindowHandle() const;
    UiDocumentWindow* CurrentWindow() const { return current_; }
    ListHead& Windows() { return windows_; }

    void ForgetWaitingUrl() { waiting_url_.clear(); }
    const std::u16string& GetWaitingUrl() const { return waiting_url_; }
    void SetWaitingUrl(const std::u16string& url) { waiting_url_ = url; }
    void SaveHistories();
    void OpenHelp();
    void ForgetActiveWindowHistory();

    // Set by the settings stage.
    std::u16string language_name;
    std::uint16_t language_id = 0;

private:
    // Makes the next (or previous) window of the list current, wrapping.
    void CycleWindows(bool forward);
    void SetMenuCheck(unsigned command, bool checked);

    UiDocumentWindow* current_ = nullptr;
    ListHead windows_;
    std::u16string waiting_url_;
};

// The one static instance.
inline Application GlobalApplication;

// The controller of the browser window whose user-interface window is the
// top-level window, or null.
WindowController* FindControllerOfTopLevelWindow(TopLevelWindow* window);

}  // namespace velka
