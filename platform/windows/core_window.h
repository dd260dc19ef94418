#pragma once

namespace velka {

class FocusTarget;
class TopLevelWindow;
class UniString;
class WindowController;
struct HistoryEntryRecord;

// One style sheet of a window's current document: kind 0 always applied,
// 1 preferred, 2 alternate; the title may be null.
struct CoreStyleSheet {
    int kind = 0;
    const char16_t* title = nullptr;
    int enabled = 0;
    // The text of the URL of the sheet's owner element, null without one.
    const char16_t* owner_url = nullptr;
};

// What a window controller asks of its core browser window. The documents
// subsystem implements it for its browser windows; the platform only calls
// it.
class CoreWindow {
public:
    virtual ~CoreWindow() = default;
    // Opens a URL given as text: 0, or -2 when out of memory.
    [[nodiscard]] virtual int OpenUrlText(const char16_t* text, int flag) = 0;
    virtual void Reload() = 0;
    virtual void GoForward() = 0;
    virtual void GoBack() = 0;
    // Stops loading; the end-of-load notifications go out.
    virtual void StopLoading() = 0;
    virtual int GetLayoutMode() = 0;
    virtual void SetLayoutMode(int mode) = 0;
    virtual void SetFollowDocumentMode(int follow) = 0;
    virtual bool IsLoading() = 0;
    virtual int GetSecurityLevel() = 0;
    virtual void GetHistoryNumbers(int& lowest, int& current, int& highest) = 0;
    // The current document's URL text in the chosen form; empty when none.
    virtual void GetCurrentUrl(int form, UniString& out) = 0;
    virtual const char16_t* GetTitle() = 0;
    // 1 and the entry when the history holds that number, else 0.
    virtual int FindHistoryEntry(int number, HistoryEntryRecord& out) = 0;
    virtual void SetScale(int percent) = 0;
    virtual int GetScale() = 0;
    // 1 no images, 2 show without loading new ones, 3 show and load.
    virtual void SetImageMode(int mode) = 0;
    virtual int GetImageMode() = 0;
    // The window's focus target, which the application makes its child.
    virtual FocusTarget* GetFocusTarget() = 0;
    virtual void SetDocumentMode(int mode, int relayout) = 0;
    virtual int GetDocumentMode() = 0;
    virtual void SetShowScrollbars(int show) = 0;
    // An 8-bit charset name; empty for automatic detection.
    virtual void SetForcedEncoding(const char* name, int reload) = 0;
    // The style sheets of the current document, in document order.
    virtual int GetStyleSheetCount() = 0;
    virtual CoreStyleSheet GetStyleSheet(int index) = 0;
    virtual void SetStyleSheetEnabled(int index, int enabled) = 0;
    // Lays the current document out again: 0, or -2 when out of memory.
    [[nodiscard]] virtual int Relayout() = 0;
    // Loads the element's image inline: 1 when started, 0 when not, -2.
    virtual int LoadElementImage(void* element) = 0;
    // The user-interface window's inner area, which the window's view of
    // its documents fills, has the new size.
    virtual void OnViewResized(int width, int height) = 0;
};

// The core's window manager as the controllers need it; registered by the
// documents subsystem when it starts.
class CoreWindowHost {
public:
    virtual ~CoreWindowHost() = default;
    // The new core window for the user-interface window, or null.
    virtual CoreWindow* CreateWindow(TopLevelWindow* ui_window, WindowController* controller, int width,
                                     int height) = 0;
    // Removes and deletes the window: a status.
    [[nodiscard]] virtual int RemoveWindow(CoreWindow* window) = 0;
    // The menu's window commands. A new browser window made through the
    // user interface after the opener (null when none could be made); the
    // number of browser windows; closing one (the user interface hears of
    // it): a status. Without a window manager there are no windows to
    // count, open or close.
    virtual CoreWindow* OpenWindow(CoreWindow* opener) {
        (void)opener;
        return nullptr;
    }
    virtual int GetWindowCount() { return 0; }
    virtual int CloseWindow(CoreWindow* window) {
        (void)window;
        return -1;
    }
};

inline CoreWindowHost* GlobalCoreWindowHost = nullptr;

// The URL layer's side of authentication requests; registered by it.
class AuthenticationPort {
public:
    virtual ~AuthenticationPort() = default;
    virtual void SupplyCredentials(const char16_t* user_name, const char16_t* password, void* request) = 0;
    virtual void CancelAuthentication(void* request) = 0;
    virtual void FinishAuthentication(void* request) = 0;
};

inline AuthenticationPort* GlobalAuthenticationPort = nullptr;

}  // namespace velka
