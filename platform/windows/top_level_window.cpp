/*
 * Implements the top-level window over the host window system: creation with styles chosen by
 * window type, placement, activation, modal blocking of a parent, and closing. Init comes first,
 * because it makes or adopts the window handle the other methods work on. Minimize, Maximize,
 * ShowFullScreen and Restore all lead into Show, which also handles the first appearance: it tells
 * the listener, activates the window and blocks the parent of a modal one. Children of a container
 * window pass an active flag among themselves, and their listeners hear of each change. Close runs
 * its teardown once and gives a blocked parent back its input.
 */
#include "platform/windows/top_level_window.h"

#include <algorithm>
#include <string>

#include "core/status.h"
#include "platform/host/menu_bar.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/message_loop.h"
#include "platform/platform_message_queue.h"
#include "platform/shell_windows.h"
#include "platform/windows/menu_bar_resources.h"
#include "platform/windows/top_level_window_listener.h"
#include "platform/windows/view_window.h"
#include "platform/windows/window_attention.h"
#include "platform/windows/window_class_names.h"

namespace velka {

namespace {

// Added whenever a style is handed to the system, but not kept in `style_`.
constexpr unsigned kClipStyles = host::kWsClipSiblings | host::kWsClipChildren;
constexpr unsigned kDialogStyle = host::kWsPopup | host::kWsCaption | host::kWsSizeBox;
constexpr unsigned kNoChange = host::kSwpNoMove | host::kSwpNoSize | host::kSwpNoZOrder | host::kSwpNoActivate;
constexpr int kTitleLength = 200;

// `has_parent` matters just for a frame, which becomes a child window with a parent and has no
// styles of its own without one. Types not listed also get zero for both styles.
void StylesForType(int type, bool has_parent, unsigned& style, unsigned& ex_style) {
    style = 0;
    ex_style = 0;
    switch (type) {
        case kWindowTypeFrame:
            if (has_parent) style = host::kWsChild;
            break;
        case kWindowTypeTransient:
            style = host::kWsPopup;
            ex_style = host::kWsExTopmost | host::kWsExToolWindow | host::kWsExNoActivate;
            break;
        case kWindowTypeToolPopup:
            style = host::kWsPopup;
            ex_style = host::kWsExTopmost | host::kWsExToolWindow;
            break;
        case kWindowTypeModal:
        case kWindowTypeDialog:
        case kWindowTypeModalLoop:
            style = kDialogStyle;
            ex_style = host::kWsExDlgModalFrame;
            break;
        case kWindowTypeCaptioned:
            style = host::kWsCaption | host::kWsSizeBox;
            break;
        case kWindowTypeChildFrame:
        case kWindowTypeContainer:
        case kWindowTypeChildFrame10:
            style = host::kWsChild;
            break;
        default:
            break;
    }
}

}  // namespace

TopLevelWindow::TopLevelWindow() = default;

// Closing the transient popup is deferred to its own procedure, so that a
// popup never goes while the code that made or activated another runs.
void TopLevelWindow::CloseCurrentTransientPopup(TopLevelWindow* except) {
    if (current_transient_ && current_transient_ != except && current_transient_->GetWindow())
        host::PostMessage(current_transient_->GetWindow(), kWmClosePopup, 0, 0);
}

TopLevelWindow::~TopLevelWindow() {
    WindowAttention::Leave(this);
    // Forgotten before closing, so that no later popup posts a close message to this window.
    if (current_transient_ == this) current_transient_ = nullptr;
    // Zero skips the listener's CanClose, so destruction cannot be refused; if Close already ran,
    // this returns at once.
    Close(0);
    // Views outlive nothing of their window: they only forget it.
    while (ListLink* view = views_.First()) view->Unlink();
}

TopLevelWindow* TopLevelWindow::FromWindowHandle(host::WindowHandle window) {
    if (!window || !host::IsWindow(window)) return nullptr;
    // The class is checked before the cast, because another class may keep something else in its
    // user data.
    if (host::GetClassName(window).substr(0, 64) != kTopLevelWindowClass) return nullptr;
    return reinterpret_cast<TopLevelWindow*>(host::GetWindowUserData(window));
}

int TopLevelWindow::Init(int type, int style_word, TopLevelWindow* parent, ViewWindow* owner_view,
                         host::WindowHandle existing) {
    type_ = type;
    owner_view_ = owner_view;
    style_word_ = style_word;
    parent_ = parent;
    listener_ = nullptr;
    destroyed_ = false;
    // An adopted window is taken as it is: the styles, the user data and the current transient
    // popup are left untouched.
    if (existing) {
        window_ = existing;
        return kStatusOk;
    }
    if (!host::WindowSystem::Current()) return kStatusOutOfMemory;
    host::WindowClass window_class{0, &TopLevelWindow::WindowProc, kTopLevelWindowClass};
    host::RegisterWindowClass(window_class);
    host::WindowHandle system_parent = SystemParent();
    StylesForType(type, parent || owner_view, style_, ex_style_);
    // The earlier popup is asked to close before this one takes its place; a failed creation below
    // takes the entry back.
    if (type == kWindowTypeTransient) {
        CloseCurrentTransientPopup(this);
        current_transient_ = this;
    }
    // Must be read before the window is made, since Show gives the foreground back to this window
    // when it is asked not to activate.
    front_at_creation_ = host::System().GetForegroundWindow();
    window_ = host::CreateWindow(ex_style_, kTopLevelWindowClass, u"", style_ | kClipStyles, 0, 0, 0, 0, system_parent,
                                 nullptr);
    if (!window_) {
        if (current_transient_ == this) current_transient_ = nullptr;
        return kStatusOutOfMemory;
    }
    host::SetWindowUserData(window_, reinterpret_cast<host::LParam>(this));
    return kStatusOk;
}

// A parent wins over an owner view, except for transient and tool popups, which look at the view
// alone. A dialog with both gets the parent's window, a transient popup with both gets the view's,
// and a transient popup with just a parent gets null.
host::WindowHandle TopLevelWindow::SystemParent() const {
    if (parent_ && type_ != kWindowTypeTransient && type_ != kWindowTypeToolPopup) return parent_->GetWindow();
    return owner_view_ ? owner_view_->GetWindow() : nullptr;
}

// Climbs the system's parent chain; a window without a parent is its own outermost window.
host::WindowHandle TopLevelWindow::OutermostWindow() const {
    host::WindowHandle outer = window_;
    for (host::WindowHandle up = host::System().GetParent(outer); up; up = host::System().GetParent(up)) outer = up;
    return outer;
}

// True also guarantees a non-null `parent_`, which the activation code relies on when it walks the
// siblings.
bool TopLevelWindow::IsContainerChild() const {
    return parent_ && parent_->GetType() == kWindowTypeContainer && (style_ & host::kWsChild);
}

void TopLevelWindow::SetParent(TopLevelWindow* parent, ViewWindow* owner_view, int send_to_back) {
    bool modal = type_ == kWindowTypeModal || type_ == kWindowTypeModalLoop;
    // The old parent must get its input back before `parent_` is overwritten, or its disable count
    // would stay one too high.
    if (parent_disabled_ && parent_) {
        parent_->EnableAfterModal();
        parent_disabled_ = false;
    }
    parent_ = parent;
    owner_view_ = owner_view;
    host::WindowHandle system_parent = SystemParent();
    // A modal window that is still hidden does not block the new parent yet; its first Show does
    // that.
    if (modal && !hidden_ && parent_) {
        parent_->DisableForModal();
        parent_disabled_ = true;
    }
    // Other types keep their styles and just move to the new system parent.
    if (type_ != kWindowTypeFrame) {
        host::System().SetParent(window_, system_parent);
        return;
    }
    // A frame changes between child and independent window, so its child bit follows the new
    // parent. Show below then fits it to its new surroundings in its present state.
    style_ = system_parent ? style_ | host::kWsChild : style_ & ~host::kWsChild;
    host::System().SetStyle(window_, style_ | kClipStyles);
    active_child_ = false;
    host::System().SetParent(window_, system_parent);
    Show(placement_, placement_state_, 0, 0, 0);
    if (system_parent && send_to_back)
        host::System().SetWindowPos(window_, host::kHwndBottom, 0, 0, 0, 0,
                              host::kSwpNoMove | host::kSwpNoSize | host::kSwpNoActivate);
}

void TopLevelWindow::SetWindowArea(const host::Rect& rect) {
    host::System().SetWindowPos(window_, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          host::kSwpNoZOrder | host::kSwpNoActivate);
}

// In full screen the bar's top edge lies at the screen height, for example y = 320 on a screen 320
// high, so none of it is visible. Otherwise it starts where the work area ends: with a work area
// down to 294 and a bar 26 high it covers 294 to 320.
void TopLevelWindow::PlaceMenuBar(bool full_screen) {
    host::WindowHandle bar = host::FindMenuBar(window_);
    if (!bar) return;
    const host::DeviceConfig& config = host::System().Config();
    if (full_screen) {
        host::System().SetWindowPos(bar, host::kHwndBottom, 0, config.screen_height, config.screen_width,
                              host::GlobalMenuBarHeight(), host::kSwpNoActivate);
        return;
    }
    host::Rect work = host::System().GetWorkArea();
    host::System().SetWindowPos(bar, host::kHwndTop, 0, work.bottom, work.right - work.left, host::GlobalMenuBarHeight(),
                          host::kSwpNoActivate);
}

// The state decides the size, not the rectangle, which is just remembered for full screen: a child
// fills its parent, another window fills the work area or the whole screen.
void TopLevelWindow::Show(const PlatformRect& rect, int state, int, int without_activation, int) {
    if (!window_) return;
    if (state == kPlacementFullScreen) placement_ = rect;
    full_screen_ = state == kPlacementFullScreen;
    bool child = (style_ & host::kWsChild) != 0;
    if (state == kPlacementHidden) {
        host::System().ShowWindow(window_, false);
        placement_state_ = kPlacementHidden;
    } else if (child) {
        // A child frame fills its parent's client area, widened by its own
        // frame.
        host::Rect client;
        // With a client area of 240 by 268 and margins of 2, 20, 2 and 2, the window goes from
        // (-2, -20) to (242, 270), which leaves exactly 240 by 268 inside the margins.
        if (host::System().GetClientRect(host::System().GetParent(window_), client))
            SetWindowArea({client.left - margins_[0], client.top - margins_[1], client.right + margins_[2],
                           client.bottom + margins_[3]});
        host::System().ShowWindow(window_, true);
    } else {
        const host::DeviceConfig& config = host::System().Config();
        SetWindowArea(full_screen_ ? host::Rect{0, 0, config.screen_width, config.screen_height}
                                   : host::System().GetWorkArea());
        host::System().ShowWindow(window_, true);
        PlaceMenuBar(full_screen_);
        // Comes after PlaceMenuBar, which raises the bar outside full screen, so that the window
        // ends up above it.
        host::System().SetWindowPos(window_, host::kHwndTop, 0, 0, 0, 0,
                              host::kSwpNoMove | host::kSwpNoSize | host::kSwpNoActivate);
    }
    if (IsContainerChild()) {
        if (hidden_ && state != kPlacementHidden && !without_activation)
            host::System().SetWindowPos(window_, host::kHwndTop, 0, 0, 0, 0,
                                  host::kSwpNoMove | host::kSwpNoSize | host::kSwpNoActivate);
    } else if (without_activation && front_at_creation_ && host::IsWindow(front_at_creation_)) {
        // The window that was in front at creation may be gone by now, hence the check on its
        // handle before it gets the foreground back.
        host::System().SetForegroundWindow(front_at_creation_);
    }
    if (hidden_ && state != kPlacementHidden) {
        // Cleared before the callbacks, so that a Show called from them does not announce the
        // first appearance again.
        hidden_ = false;
        if (listener_) listener_->OnVisibilityChanged(1);
        if (!without_activation) Activate(0);
        // `parent_disabled_` records that this window owes its parent one EnableAfterModal, which
        // Close or SetParent settles; testing it here keeps the parent from being counted twice.
        if ((type_ == kWindowTypeModal || type_ == kWindowTypeModalLoop) && parent_ && !parent_disabled_) {
            parent_->DisableForModal();
            parent_disabled_ = true;
        }
    }
    // For this type Show returns only when the loop does. A window closed during the callbacks
    // above does not enter the loop.
    if (type_ == kWindowTypeModalLoop && !destroyed_) RunModalLoop();
}

void TopLevelWindow::RunModalLoop() {
    if (GlobalMessageQueue) {
        RunMessageLoop(GlobalMessageQueue, this);
        return;
    }
    // Before the core queue exists the window system's own loop serves.
    host::WindowHandle window = window_;
    host::Message message;
    // Tests a local copy of the handle, so the loop does not read the object after a dispatched
    // message may have destroyed it.
    while (host::IsWindow(window) && host::GetMessage(message)) {
        host::TranslateMessage(message);
        host::DispatchMessage(message);
    }
}

void TopLevelWindow::GetPlacement(PlatformRect& rect, int& state) const {
    rect = placement_;
    state = placement_state_;
}

// Minimizing is the hidden placement: Show hides the window and leaves `placement_` unchanged.
void TopLevelWindow::Minimize() {
    Show(placement_, kPlacementHidden, 0, 0, 0);
}

// Show treats the maximized and normal states alike, so either fills the work area or, for a
// child, the parent.
void TopLevelWindow::Maximize() {
    Show(placement_, kPlacementMaximized, 0, 0, 0);
}

void TopLevelWindow::ShowFullScreen() {
    Show(placement_, kPlacementFullScreen, 0, 0, 0);
}

void TopLevelWindow::Restore() {
    Show(placement_, kPlacementNormal, 0, 0, 0);
}

// Compares with the system's own visibility first, so a repeated call does not reach the listener.
// Popups are shown topmost without taking activation. `hidden_` and `placement_state_` are not
// changed here.
void TopLevelWindow::SetVisible(int show) {
    bool visible = host::System().IsWindowVisible(window_);
    if (visible == (show != 0)) return;
    if (show && (type_ == kWindowTypeTransient || type_ == kWindowTypeToolPopup)) {
        host::System().SetWindowPos(window_, host::kHwndTopmost, 0, 0, 0, 0,
                              host::kSwpNoSize | host::kSwpNoMove | host::kSwpNoActivate | host::kSwpShowWindow);
    } else {
        host::System().ShowWindow(window_, show != 0);
    }
    if (listener_) listener_->OnVisibilityChanged(show != 0);
}

// A nonzero value lets the listener refuse; zero closes without asking.
void TopLevelWindow::Close(int value) {
    if (destroyed_) return;
    if (value && listener_ && !listener_->CanClose()) return;
    // Set before any teardown, so a nested Close from the messages below returns at once. It is
    // also set for a window whose type keeps it from being destroyed.
    destroyed_ = true;
    if (!window_ || type_ == kWindowTypeNeverDestroyed) return;
    // The parent is enabled before the window goes, because the system does not pass activation to
    // a disabled window.
    if (parent_disabled_ && parent_) {
        parent_->EnableAfterModal();
        parent_disabled_ = false;
    }
    // Stored first, since the destroy messages arrive while DestroyWindow is still running.
    close_value_ = value;
    host::DestroyWindow(window_);
}

void TopLevelWindow::GetOuterSize(int& width, int& height) {
    host::Rect rect;
    host::System().GetWindowRect(window_, rect);
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
}

void TopLevelWindow::SetOuterSize(int width, int height) {
    // Outside the normal placement the request is dropped without a sign to the caller, since Show
    // decides the size there.
    if (placement_state_ != kPlacementNormal) return;
    host::System().SetWindowPos(window_, nullptr, 0, 0, width, height,
                          host::kSwpNoMove | host::kSwpNoZOrder | host::kSwpNoActivate);
}

// The client area less the margins: a client width of 240 with side margins of 2 gives 236.
void TopLevelWindow::GetInnerSize(int& width, int& height) {
    host::Rect client;
    host::System().GetClientRect(window_, client);
    width = client.right - client.left - margins_[0] - margins_[2];
    height = client.bottom - client.top - margins_[1] - margins_[3];
}

void TopLevelWindow::SetInnerSize(int width, int height) {
    int inner_width = 0;
    int inner_height = 0;
    int outer_width = 0;
    int outer_height = 0;
    GetInnerSize(inner_width, inner_height);
    GetOuterSize(outer_width, outer_height);
    // Keeps the frame's thickness: with an outer width of 244 and an inner width of 240, asking
    // for 200 gives an outer width of 204.
    SetOuterSize(outer_width + width - inner_width, outer_height + height - inner_height);
}

void TopLevelWindow::GetOuterPosition(int& x, int& y) {
    host::Rect rect;
    host::System().GetWindowRect(window_, rect);
    x = rect.left;
    y = rect.top;
    // A child's position leaves out the parent's left and top margins; SetOuterPosition adds them
    // back.
    if ((style_ & host::kWsChild) && parent_) {
        x -= parent_->margins_[0];
        y -= parent_->margins_[1];
    }
}

void TopLevelWindow::SetOuterPosition(int x, int y) {
    if (placement_state_ != kPlacementNormal) return;
    if ((style_ & host::kWsChild) && parent_) {
        x += parent_->margins_[0];
        y += parent_->margins_[1];
    }
    host::System().SetWindowPos(window_, nullptr, x, y, 0, 0, host::kSwpNoSize | host::kSwpNoZOrder | host::kSwpNoActivate);
}

void TopLevelWindow::GetInnerPosition(int& x, int& y) {
    host::Point origin;
    host::System().ClientToScreen(window_, origin);
    x = origin.x;
    y = origin.y;
    // A child's position counts from the parent's inner area: a client origin at x = 30, a parent
    // origin at 10 and a parent margin of 2 give 18.
    if ((style_ & host::kWsChild) && host::System().GetParent(window_)) {
        host::Point parent_origin;
        host::System().ClientToScreen(host::System().GetParent(window_), parent_origin);
        x -= parent_origin.x + (parent_ ? parent_->margins_[0] : 0);
        y -= parent_origin.y + (parent_ ? parent_->margins_[1] : 0);
    }
}

void TopLevelWindow::SetInnerPosition(int x, int y) {
    int inner_x = 0;
    int inner_y = 0;
    int outer_x = 0;
    int outer_y = 0;
    GetInnerPosition(inner_x, inner_y);
    GetOuterPosition(outer_x, outer_y);
    // Shifts the outer corner by the distance the inner one has to travel: outer 10, inner 14 and
    // a wanted 20 give an outer 16.
    SetOuterPosition(outer_x + x - inner_x, outer_y + y - inner_y);
}

void TopLevelWindow::SetSizePairs(int first_width, int first_height, int second_width, int second_height) {
    size_pairs_[0] = first_width;
    size_pairs_[1] = first_height;
    size_pairs_[2] = second_width;
    size_pairs_[3] = second_height;
}

void TopLevelWindow::GetMargins(int& left, int& top, int& right, int& bottom) const {
    left = margins_[0];
    top = margins_[1];
    right = margins_[2];
    bottom = margins_[3];
}

void TopLevelWindow::SetMargins(int left, int top, int right, int bottom) {
    margins_[0] = left;
    margins_[1] = top;
    margins_[2] = right;
    margins_[3] = bottom;
}

// Localizing is optional: its status is dropped, and a bar that keeps its resource texts still
// counts as made.
int TopLevelWindow::CreateMenuBar() {
    host::WindowHandle bar = CreateMenuBarFromResource(window_, kBrowserMenuBar);
    if (!bar) return kStatusFailed;
    (void)LocalizeMenuBar(bar);
    return kStatusOk;
}

// Runs the size handling without a size change, then marks the window and all its children for
// redrawing.
void TopLevelWindow::Relayout() {
    OnSize(true);
    host::System().RedrawWindow(window_, nullptr, host::kRdwInvalidate | host::kRdwAllChildren);
}

// These types just move up in the window order; the others are activated, which also restores a
// hidden container child.
void TopLevelWindow::Raise() {
    if (type_ == kWindowTypeTransient || type_ == kWindowTypeToolPopup || type_ == kWindowTypeChildFrame) {
        host::System().SetWindowPos(window_, host::kHwndTop, 0, 0, 0, 0,
                              host::kSwpNoMove | host::kSwpNoSize | host::kSwpNoActivate);
        return;
    }
    Activate(1);
}

void TopLevelWindow::Lower() {
    host::System().SetWindowPos(window_, host::kHwndBottom, 0, 0, 0, 0,
                          host::kSwpNoMove | host::kSwpNoSize | host::kSwpNoActivate);
    HandActivationOn();
}

// Activates the first sibling the system lists. That sibling's Activate clears this window's flag
// and tells its listener, so neither is done here.
void TopLevelWindow::HandActivationOn() {
    if (!IsContainerChild() || !active_child_) return;
    for (host::WindowHandle sibling : host::System().GetChildren(parent_->GetWindow())) {
        TopLevelWindow* next = FromWindowHandle(sibling);
        if (!next || next == this) continue;
        next->Activate(next->placement_state_ == kPlacementMaximized ||
                       next->placement_state_ == kPlacementFullScreen);
        return;
    }
    // With no sibling to take over, the window stays active while the parent's `children_visible_`
    // is set.
    if (!parent_->children_visible_) {
        active_child_ = false;
        if (listener_) listener_->OnActivate(0);
    }
}

// Brings the outermost window forward if it is visible; the rest concerns container children that
// are not active yet. `restore` also brings a hidden one back on screen.
void TopLevelWindow::Activate(int restore) {
    WindowAttention::Leave(this);
    host::WindowHandle outer = OutermostWindow();
    if (host::System().IsWindowVisible(outer)) host::System().SetForegroundWindow(outer);
    if (!IsContainerChild() || active_child_) return;
    // The sibling that was active gives up its flag and hears of it before this window's listener
    // is told, which keeps one active child in the container.
    for (host::WindowHandle sibling : host::System().GetChildren(parent_->GetWindow())) {
        TopLevelWindow* other = FromWindowHandle(sibling);
        if (!other || other == this || !other->active_child_) continue;
        other->active_child_ = false;
        if (other->listener_) other->listener_->OnActivate(0);
    }
    // Set before Show, which may call Activate again on a first appearance; the inner call then
    // stops at the test above.
    active_child_ = true;
    if (placement_state_ == kPlacementHidden && restore)
        Show(placement_, previous_state_ != kPlacementNormal ? kPlacementMaximized : kPlacementNormal, 0, 0, 0);
    host::System().SetWindowPos(window_, host::kHwndTop, 0, 0, 0, 0, host::kSwpNoMove | host::kSwpNoSize | host::kSwpNoActivate);
    // Focus moves just when the outermost window really is in front, so a background window does
    // not pull the keyboard to itself.
    if (host::System().GetForegroundWindow() == outer) host::SetFocus(window_);
    if (listener_) listener_->OnActivate(1);
}

// Unlike HandActivationOn, this picks no successor, so the container may be left without an active
// child.
void TopLevelWindow::Deactivate() {
    if (!IsContainerChild() || !active_child_) return;
    active_child_ = false;
    if (listener_) listener_->OnActivate(0);
}

// Serves parentless frames that are not in front; Activate and the destructor end the request.
void TopLevelWindow::RequestAttention() {
    if (type_ != kWindowTypeFrame || parent_ || host::System().GetForegroundWindow() == window_) return;
    WindowAttention::Join(this);
}

const char16_t* TopLevelWindow::GetTitle() {
    // One buffer serves all windows, so the next call overwrites an earlier answer; callers that
    // keep a title must copy it. Longer titles are cut to 200 characters, and the extra place
    // holds the terminating zero.
    static char16_t buffer[kTitleLength + 1];
    std::u16string text = host::System().GetWindowText(window_).substr(0, kTitleLength);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return buffer;
}

void TopLevelWindow::SetTitle(const char16_t* title) {
    host::System().SetWindowText(window_, title);
}

// Adds bits without clearing others and answers the flags as they were before.
int TopLevelWindow::AddFlags(int flags) {
    int old = flags_;
    flags_ |= flags;
    return old;
}

// Answers the first child window that is a view, in the system's order, without asking where the
// focus is; null when there is none.
ViewWindow* TopLevelWindow::GetFocusedView() {
    for (host::WindowHandle child : host::System().GetChildren(window_))
        if (ViewWindow* view = ViewWindow::FromWindowHandle(child)) return view;
    return nullptr;
}

// Counts the modal windows over this one and disables the whole outermost window on the first.
// With two of them the count goes 0, 1, 2, and input returns only when EnableAfterModal brings it
// from 1 to 0.
void TopLevelWindow::DisableForModal() {
    if (disable_count_++ == 0) host::System().EnableWindow(OutermostWindow(), false);
}

void TopLevelWindow::EnableAfterModal() {
    // A surplus call is ignored, so the count cannot fall below zero and spoil the next
    // DisableForModal.
    if (disable_count_ <= 0) return;
    if (disable_count_-- == 1) host::System().EnableWindow(OutermostWindow(), true);
}

}  // namespace velka
