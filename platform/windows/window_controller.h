#pragma once

#include "core/text/uni_string.h"
#include "platform/windows/window_listeners.h"

namespace velka {

class CoreWindow;
class TopLevelWindow;

// A style sheet of the current document as the user interface offers it.
struct StyleSheetRecord {
    int alternate = 0;
    const char16_t* title = nullptr;
    int enabled = 0;
    const char16_t* owner_url = nullptr;
};

// The user interface's handle on one core browser window: the user
// interface opens URLs, moves in the history, stops, reloads and changes
// display settings through it, and the core window calls back through the
// listeners it holds. Each listener slot holds the installed listener or
// the controller's built-in default. Main thread only.
class WindowController {
public:
    WindowController() = default;
    WindowController(const WindowController&) = delete;
    WindowController& operator=(const WindowController&) = delete;
    // Does not close the window.
    virtual ~WindowController() = default;

    // Installs the default listeners: 0.
    [[nodiscard]] virtual int Init();
    // 1, or 0 when out of memory (reported).
    [[nodiscard]] virtual int OpenUrl(const char16_t* text, int flag);
    virtual void Reload();
    // Whether the window moved.
    virtual int GoForward();
    virtual int GoBack();
    virtual int Stop();
    virtual void Authenticate(const char16_t* user_name, const char16_t* password, int ignored, void* request);
    virtual void CancelAuthentication(int ignored, void* request);
    // Makes the core window for the user-interface window: 0, or -1 when
    // none is made (the default listeners are back then).
    [[nodiscard]] virtual int SetUiWindow(TopLevelWindow* ui_window);
    // Removes the core window: the removal's status.
    [[nodiscard]] virtual int Close();
    virtual CoreWindow* GetWindow() const { return window_; }
    // 1 to 4, anything else 0.
    virtual int GetLayoutMode();
    // 0 to 4 fix the mode; 5 follows the document's; others as 0.
    virtual void SetLayoutMode(int mode);
    virtual bool IsLayoutMode2();
    virtual void SetLayoutMode2(int flag);
    virtual bool HasCurrentElement() const { return current_element_ != nullptr; }
    virtual int CanGoForward();
    virtual int CanGoBack();
    virtual bool IsLoading();
    // 0 to 4.
    virtual int GetSecurityLevel();
    // The current URL's text (the flag inverted chooses its form); empty
    // when there is none.
    virtual void GetCurrentUrl(int flag, UniString& out);
    virtual const char16_t* GetTitle();
    virtual int GetHistoryEntry(int number, HistoryEntryRecord& out);
    virtual int GetCurrentHistoryNumber();
    virtual TopLevelWindow* GetUiWindow() const { return ui_window_; }
    virtual void SetScale(int percent);
    virtual int GetScale();
    // 0 no images, 1 show without loading, others show and load.
    virtual void SetImageMode(int mode);
    virtual void SetDocumentMode(int flag);
    virtual int GetDocumentMode();
    virtual void SetShowScrollbars(int flag);
    // An index of the encoding table; 0 detects the encoding again.
    virtual void SetForcedEncoding(int index);
    virtual int GetStyleSheet(int index, StyleSheetRecord& out);
    [[nodiscard]] virtual int SelectStyleSheet(const char16_t* title);
    [[nodiscard]] virtual int LoadCurrentElementImage();
    virtual void SetLoadingListener(WindowLoadingListener* listener);
    virtual void SetUiListener(WindowUiListener* listener);
    virtual void SetFrameListener(WindowFrameListener* listener);
    virtual void SetStyleSheetListener(WindowStyleSheetListener* listener);
    virtual void SetNavigationListener(WindowNavigationListener* listener);
    virtual void SetExtraListener(WindowExtraListener* listener);

    WindowLoadingListener* LoadingListener() const { return loading_listener_; }
    WindowUiListener* UiListener() const { return ui_listener_; }
    WindowStyleSheetListener* StyleSheetListener() const { return style_sheet_listener_; }
    WindowFrameListener* FrameListener() const { return frame_listener_; }
    WindowNavigationListener* NavigationListener() const { return navigation_listener_; }
    WindowExtraListener* ExtraListener() const { return extra_listener_; }

    // The charset name of an encoding-table index; null past its end.
    static const char* EncodingName(int index);

private:
    void InstallDefaultListeners();
    // The index of the sheet at which the count of offered sheets reaches
    // index + 1, or -1.
    int FindOfferedStyleSheet(int index);

    CoreWindow* window_ = nullptr;
    TopLevelWindow* ui_window_ = nullptr;
    WindowLoadingListener* loading_listener_ = nullptr;
    WindowUiListener* ui_listener_ = nullptr;
    WindowFrameListener* frame_listener_ = nullptr;
    WindowStyleSheetListener* style_sheet_listener_ = nullptr;
    WindowNavigationListener* navigation_listener_ = nullptr;
    WindowExtraListener* extra_listener_ = nullptr;
    WindowLoadingListener default_loading_listener_;
    WindowUiListener default_ui_listener_;
    WindowFrameListener default_frame_listener_;
    WindowStyleSheetListener default_style_sheet_listener_;
    WindowNavigationListener default_navigation_listener_;
    WindowExtraListener default_extra_listener_;
    // The element a command acts on; nothing sets it yet.
    void* current_element_ = nullptr;
};

}  // namespace velka
