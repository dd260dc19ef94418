#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "platform/graphics/platform_rect.h"
#include "platform/host/host_types.h"

namespace velka {

class TopLevelWindowListener;
class TopLevelWindowMessageHook;
class ViewWindow;
class WindowActivationListener;

// Window types: what a top-level window is for, which decides its styles.
inline constexpr int kWindowTypeFrame = 1;          // browser window frame
inline constexpr int kWindowTypeTransient = 2;      // at most one; closed by any activation
inline constexpr int kWindowTypeToolPopup = 3;      // topmost tool popup
inline constexpr int kWindowTypeModal = 4;          // disables its parent while shown
inline constexpr int kWindowTypeDialog = 5;
inline constexpr int kWindowTypeModalLoop = 6;      // modal, with a nested loop
inline constexpr int kWindowTypeCaptioned = 7;
inline constexpr int kWindowTypeChildFrame = 8;
inline constexpr int kWindowTypeContainer = 9;      // manages its child frames
inline constexpr int kWindowTypeChildFrame10 = 10;
inline constexpr int kWindowTypeNeverDestroyed = 11;

// Posted to the transient popup that a newer one or an activation closes.
inline constexpr unsigned kWmClosePopup = 0x9010;

// Placement states of Show.
inline constexpr int kPlacementNormal = 0;
inline constexpr int kPlacementHidden = 1;
inline constexpr int kPlacementMaximized = 2;
inline constexpr int kPlacementFullScreen = 3;

// A top-level window of class "VkWindow": the frame of a browser window, a
// popup, a dialog-like window or a child frame inside a container. It
// chooses its styles by its type, places itself on the work area, over the
// whole screen or inside its container, keeps the menu bar in place, handles
// activation, closing and modality (with a nested loop for type 6), and
// tells one listener what happens. Main thread only.
class TopLevelWindow : public ListLink {
public:
    TopLevelWindow();
    // Leaves the attention list and closes the window (value 0).
    ~TopLevelWindow() override;

    // Makes the system window (or adopts an existing one): 0, or -2 when the
    // class or the window cannot be made.
    [[nodiscard]] virtual int Init(int type, int style_word, TopLevelWindow* parent, ViewWindow* owner_view,
                                   host::WindowHandle existing);
    virtual void SetParent(TopLevelWindow* parent, ViewWindow* owner_view, int send_to_back);
    virtual TopLevelWindow* GetParentWindow() const { return parent_; }
    virtual ViewWindow* GetOwnerView() const { return owner_view_; }
    virtual void SetListener(TopLevelWindowListener* listener) { listener_ = listener; }
    virtual void Show(const PlatformRect& rect, int state, int add_frame, int without_activation, int centre);
    virtual void GetPlacement(PlatformRect& rect, int& state) const;
    virtual void Minimize();
    virtual void Maximize();
    virtual void ShowFullScreen();
    // Back from full screen (or minimised) to the work area.
    virtual void Restore();
    virtual void SetVisible(int show);
    virtual void Close(int value);
    virtual void GetOuterSize(int& width, int& height);
    virtual void SetOuterSize(int width, int height);
    virtual void GetInnerSize(int& width, int& height);
    virtual void SetInnerSize(int width, int height);
    virtual void GetOuterPosition(int& x, int& y);
    virtual void SetOuterPosition(int x, int y);
    virtual void GetInnerPosition(int& x, int& y);
    virtual void SetInnerPosition(int x, int y);
    // The two size pairs kept for the owner.
    virtual void SetSizePairs(int first_width, int first_height, int second_width, int second_height);
    virtual void GetMargins(int& left, int& top, int& right, int& bottom) const;
    virtual void SetMargins(int left, int top, int right, int bottom);
    virtual void SetChildrenVisible(int visible) { children_visible_ = visible; }
    // The menu bar of resource 102 with language texts: 0, or -1 when it
    // cannot be made.
    [[nodiscard]] virtual int CreateMenuBar();
    virtual int GetFlagWord() const { return flag_word_; }
    virtual void SetStoredWord(int word) { stored_word_ = word; }
    virtual void Relayout();
    virtual int GetType() const { return type_; }
    virtual void Raise();
    virtual void Lower();
    virtual void Activate(int restore);
    virtual void Deactivate();
    virtual void RequestAttention();
    // The window text (at most 200 characters) in a buffer that the next
    // call overwrites.
    virtual const char16_t* GetTitle();
    virtual void SetTitle(const char16_t* title);
    virtual int AddFlags(int flags);
    virtual int GetFlags() const { return flags_; }
    // The first child window that is a view.
    virtual ViewWindow* GetFocusedView();

    // The window of a window of this process whose class is "VkWindow".
    static TopLevelWindow* FromWindowHandle(host::WindowHandle window);

    host::WindowHandle GetWindow() const { return window_; }
    // Lets the platform start stage stand this object for the main window.
    void AdoptWindow(host::WindowHandle window) { window_ = window; }
    bool IsFullScreen() const { return full_screen_; }
    bool IsDestroyed() const { return destroyed_; }
    int StyleWord() const { return style_word_; }
    TopLevelWindowListener* GetListener() const { return listener_; }
    void SetMessageHook(TopLevelWindowMessageHook* hook) { hook_ = hook; }
    void SetActivationListener(WindowActivationListener* listener) { activation_listener_ = listener; }
    // The views made inside this window.
    ListHead& Views() { return views_; }
    // Attention: the phase a caller may draw and the flashes left.
    int AttentionPhase() const { return attention_phase_; }
    int AttentionCount() const { return attention_count_; }

    // Modality: the first disable disables the outermost system window, the
    // last enable enables it again.
    void DisableForModal();
    void EnableAfterModal();

    static host::LResult WindowProc(host::WindowHandle window, unsigned message, host::WParam wparam,
                                    host::LParam lparam);

private:
    friend class WindowAttention;

    host::LResult HandleMessage(unsigned message, host::WParam wparam, host::LParam lparam);
    host::LResult DefaultHandling(unsigned message, host::WParam wparam, host::LParam lparam);
    void OnSize(bool forced);
    void OnDestroy();
    void OnWindowPosChanged();
    // The system parent for the current parent and owner view.
    host::WindowHandle SystemParent() const;
    host::WindowHandle OutermostWindow() const;
    bool IsContainerChild() const;
    void PlaceMenuBar(bool full_screen);
    void HandActivationOn();
    void SetWindowArea(const host::Rect& rect);
    // Type 6: handles messages until the window is destroyed.
    void RunModalLoop();
    // Posts the close to the one transient popup unless it is `except`.
    static void CloseCurrentTransientPopup(TopLevelWindow* except);

    // The one transient popup (type 2) that exists.
    inline static TopLevelWindow* current_transient_ = nullptr;

    int attention_phase_ = 0;
    int attention_count_ = 0;
    int flag_word_ = 1;
    bool parent_disabled_ = false;
    TopLevelWindow* parent_ = nullptr;
    ViewWindow* owner_view_ = nullptr;
    TopLevelWindowListener* listener_ = nullptr;
    TopLevelWindowMessageHook* hook_ = nullptr;
    WindowActivationListener* activation_listener_ = nullptr;
    host::WindowHandle window_ = nullptr;
    unsigned style_ = 0;
    unsigned ex_style_ = 0;
    bool destroyed_ = false;
    bool hidden_ = true;
    int type_ = kWindowTypeFrame;
    int style_word_ = 68;
    int size_pairs_[4] = {0, 0, -1, -1};
    int margins_[4] = {0, 0, 0, 0};
    int disable_count_ = 0;
    bool active_child_ = false;
    PlatformRect placement_;
    int placement_state_ = kPlacementNormal;
    int previous_state_ = kPlacementNormal;
    bool full_screen_ = false;
    int last_width_ = -1;
    int last_height_ = -1;
    int stored_word_ = 0;
    int close_value_ = 1;
    host::WindowHandle front_at_creation_ = nullptr;
    int children_visible_ = 1;
    int flags_ = 0;
    ListHead views_;
};

}  // namespace velka
