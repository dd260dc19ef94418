/*
 * Builds, sizes, shows and tears down the window of a document view, with its optional scroll
 * container, listeners and repaint timer. The two factory functions construct a device and call
 * CreateWindow, which leaves either a complete set of parts or none. Size changes from Show,
 * ResizeWindow and SetWindowGeometry end in SetViewSize, which sizes the container and the view,
 * reads the real sizes back and then tells the holder. A null view_ means there is no window;
 * geometry set meanwhile is stored until Show makes one. DestroyWindow undoes it all in an order
 * that keeps listeners alive longer than the widgets using them.
 */
#include "render/device/drawing_device.h"

#include <algorithm>
#include <new>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "platform/platform_factory.h"
#include "platform/timer.h"
#include "platform/windows/ime_listener.h"
#include "render/device/document_holder_port.h"
#include "render/device/document_view_listeners.h"
#include "render/fonts/font_cache.h"
#include "render/widgets/page_widgets.h"

namespace velka {

// Paints the rectangles the view window asks for through the device (unless
// the holder gives the view listeners of its own), and hands the pointer
// over the view to the holder in document units.
class DrawingDevice::ViewListener : public ViewPaintListener, public ViewPointerListener {
public:
    explicit ViewListener(DrawingDevice* device) : device_(device) {}
    void OnBeforeUpdate() override {}
    void OnPaint(int x, int y, int width, int height, ViewWindow*) override {
        device_->BeginPaint({x, y, width, height}, nullptr);
    }
    void OnPointer(PointerAction action, int x, int y, int modifiers) override {
        // A device can be made without a holder; pointer events are then dropped. Positions are
        // truncated to document units: at zoom 150, x = 100 becomes 66.
        if (!device_->holder_) return;
        device_->holder_->HandlePointer(device_, action, device_->ToDocumentPosition(x),
                                        device_->ToDocumentPosition(y), modifiers);
    }

private:
    DrawingDevice* device_;
};

DrawingDevice::DrawingDevice(DocumentHolderPort* holder, int scrollbar_mode)
    : scrollbar_mode_(scrollbar_mode), holder_(holder) {
    is_frame_ = holder && holder->GetFrameId() >= 0;
}

DrawingDevice::~DrawingDevice() {
    DestroyWindow();
}

DrawingDevice* DrawingDevice::CreateForWindow(TopLevelWindow* parent, ViewWindow* parent_view, int width,
                                              int height, DocumentHolderPort* holder, int scrollbar_mode) {
    auto* device = new (std::nothrow) DrawingDevice(holder, scrollbar_mode);
    if (!device) return nullptr;
    // CreateWindow can fail after making some of its parts, but it takes them down itself, so only
    // the device is left to delete.
    if (device->CreateWindow(parent, parent_view) < 0) {
        delete device;
        return nullptr;
    }
    // The geometry is set with resize_document and reformat false, so the holder is not asked to
    // lay anything out while the device is still being made.
    device->SetWindowGeometry(0, 0, width, height, 0, 0, false, false);
    device->Show(true, false, 0, 0, parent_view);
    return device;
}

int DrawingDevice::CreateForDocument(DocumentHolderPort* holder, int scrollbar_mode, ViewWindow* parent_view,
                                     DrawingDevice*& out) {
    out = nullptr;
    auto* device = new (std::nothrow) DrawingDevice(holder, scrollbar_mode);
    if (!device) return kStatusOutOfMemory;
    bool frame = holder && holder->GetFrameId() >= 0;
    // Exactly one kind of parent is passed on: a frame gets the parent view and no top-level
    // window, any other document the holder's platform window and no parent view.
    TopLevelWindow* parent = !frame && holder ? holder->GetPlatformWindow() : nullptr;
    if (device->CreateWindow(parent, frame ? parent_view : nullptr) < 0) {
        delete device;
        return kStatusOutOfMemory;
    }
    out = device;
    return kStatusOk;
}

// Expects that no view exists yet; DeleteWindow destroys the old one first. Having no parent at
// all also counts as kStatusOutOfMemory, and that test comes before anything is made, so it needs
// no cleanup.
int DrawingDevice::CreateWindow(TopLevelWindow* parent, ViewWindow* parent_view) {
    repaint_all_ = false;
    use_default_background_ = true;
    background_color_ = light_shade_ = dark_shade_ = 0;
    // A frame's view stands in its parent's and draws at the window's scale.
    const bool inherit_zoom = !parent && is_frame_ && holder_;
    if (inherit_zoom && !parent_view) parent_view = holder_->GetParentViewWindow();
    if (!GlobalPlatformFactory || (!parent && !parent_view)) return kStatusOutOfMemory;
    // Must come before CreateScrollContainer, which makes no container without these listeners and
    // hands their scrollbar listener to both bars.
    view_listeners_.reset(holder_ ? holder_->CreateViewListeners(this) : nullptr);
    if (CreateScrollContainer(parent, parent_view) < 0) {
        DestroyWindow();
        return kStatusOutOfMemory;
    }
    // The view stands inside the scroll container when there is one.
    if (scroll_container_) parent_view = scroll_container_->GetViewWindow();
    ViewWindow* view = nullptr;
    int status = parent_view ? GlobalPlatformFactory->CreateChildViewWindow(view, parent_view)
                             : GlobalPlatformFactory->CreateViewWindow(view, parent);
    view_.reset(status < 0 ? nullptr : view);
    view_listener_.reset(view_ ? new (std::nothrow) ViewListener(this) : nullptr);
    if (!view_listener_) {
        DestroyWindow();
        return kStatusOutOfMemory;
    }
    view_->SetPaintListener(view_listener_.get());
    view_->SetPointerListener(view_listener_.get());
    view_->SetImeListener(GlobalImeListener);
    // The holder's paint listener replaces the device's own, while the device's pointer listener
    // stays installed in either case.
    if (view_listeners_) {
        view_->SetPaintListener(view_listeners_->GetPaintListener());
        view_->SetResizeListener(view_listeners_->GetResizeListener());
    }
    font_description_ = kDefaultFontDescription;
    painter_ = nullptr;
    if (inherit_zoom) SetZoom(holder_->GetScale(), false);
    return kStatusOk;
}

int DrawingDevice::CreateScrollContainer(TopLevelWindow* parent, ViewWindow* parent_view) {
    // Only views of a holder's documents scroll by bars: they follow them
    // through the holder's scrollbar listener.
    PageWidgetMakers* makers = GetPageWidgetMakers();
    // Success without a container is a normal result, so the other methods test scroll_container_
    // and otherwise work on the view directly.
    if (!makers || !view_listeners_) return kStatusOk;
    PageScrollContainer* container = nullptr;
    if (makers->CreateScrollContainer(container) < 0) return kStatusOutOfMemory;
    scroll_container_.reset(container);
    // The chain stops at the first failure, which may leave one or both scrollbars unmade;
    // DestroyScrollContainer checks each pointer before releasing it.
    if (container->Create(parent, parent_view) < 0 || makers->CreateScrollbar(vertical_scrollbar_, false) < 0 ||
        makers->CreateScrollbar(horizontal_scrollbar_, true) < 0) {
        DestroyScrollContainer();
        return kStatusOutOfMemory;
    }
    for (PageScrollbar* scrollbar : {vertical_scrollbar_, horizontal_scrollbar_}) {
        scrollbar->SetVisible(false);
        scrollbar->SetListener(view_listeners_->GetScrollbarListener());
        container->AddScrollbar(scrollbar);
    }
    return kStatusOk;
}

void DrawingDevice::DestroyScrollContainer() {
    for (PageScrollbar** scrollbar : {&vertical_scrollbar_, &horizontal_scrollbar_}) {
        if (*scrollbar) (*scrollbar)->Release();
        *scrollbar = nullptr;
    }
    scroll_container_.reset();
    // With the shown flags cleared, a window made later starts out reserving no room for
    // scrollbars.
    vertical_shown_ = horizontal_shown_ = false;
}

void DrawingDevice::Show(bool show, bool forget_window, int x_offset, int y_offset, ViewWindow* parent_view) {
    if (!view_) {
        // No top-level parent is given here, so without parent_view only a frame can get a window,
        // through its holder's parent view.
        int status = CreateWindow(nullptr, parent_view);
        if (status == kStatusOutOfMemory) ReportError(status);
        if (status < 0) return;
    }
    if (show && !window_shown_) {
        // After DeleteWindow the size comes from the remembered fields, because UpdateWindowSize
        // may have overwritten window_width_ and window_height_ with those of the new window.
        // SetWindowGeometry then clears window_deleted_, so the remembered size serves once.
        int width = window_deleted_ ? remembered_width_ : window_width_;
        int height = window_deleted_ ? remembered_height_ : window_height_;
        SetWindowGeometry(window_x_, window_y_, width, height, x_offset, y_offset, false, false);
    }
    view_->Show(show ? 1 : 0);
    if (scroll_container_) scroll_container_->GetViewWindow()->Show(show ? 1 : 0);
    window_shown_ = show;
    if (!show && forget_window) DestroyWindow();
}

// Tells whether a view window exists, not whether it is shown: after Show(false, false, ...) the
// answer is still true.
bool DrawingDevice::IsVisible() const {
    return view_ != nullptr;
}

// Also runs on a half-made window and again from the destructor, so every step copes with parts
// that are absent.
void DrawingDevice::DestroyWindow() {
    StopUpdateTimer();
    // The view goes before the container that holds it, the scrollbars
    // before the listener they report to.
    view_.reset();
    DestroyScrollContainer();
    view_listener_.reset();
    view_listeners_.reset();
    // Makes the next Show(true, ...) apply the stored geometry to the new window.
    window_shown_ = false;
    ReleaseFont();
}

int DrawingDevice::DeleteWindow() {
    // An empty size is not remembered, so an earlier remembered size is kept.
    if (window_width_ > 0 && window_height_ > 0) {
        remembered_width_ = window_width_;
        remembered_height_ = window_height_;
        window_deleted_ = true;
    }
    DestroyWindow();
    // With both parents null this succeeds only for a frame whose holder supplies a parent view;
    // otherwise the old window is gone and the status is negative.
    return CreateWindow(nullptr, nullptr);
}

void DrawingDevice::ResizeWindow(int width, int height) {
    SetWindowGeometry(window_x_, window_y_, width, height, 0, 0, true, true);
}

void DrawingDevice::SetWindowGeometry(int x, int y, int width, int height, int parent_x, int parent_y,
                                      bool resize_document, bool reformat) {
    window_deleted_ = false;
    window_x_ = x;
    window_y_ = y;
    // Compared before SetViewSize, since UpdateWindowSize renews both fields there.
    if (width != window_width_ || height != window_height_) vertical_kept_ = false;
    if (!view_) {
        window_width_ = width;
        window_height_ = height;
        return;
    }
    if (scroll_container_)
        scroll_container_->SetPosition(x - parent_x, y - parent_y);
    else
        view_->SetPosition(x - parent_x, y - parent_y);
    SetViewSize(width, height, false, resize_document, reformat);
}

void DrawingDevice::UpdateWindowSize() {
    if (!view_) return;
    ViewWindow* window = scroll_container_ ? scroll_container_->GetViewWindow() : view_.get();
    // The size is read back from the outer window, not taken from the request. The visible size in
    // document units rounds up: 800 pixels at zoom 150 give (150 + 80000 - 1) / 150 = 534.
    window->GetSize(window_width_, window_height_);
    visible_width_ = ToDocumentLength(GetWidthWithoutScrollbar());
    visible_height_ = ToDocumentLength(GetHeightWithoutScrollbar());
}

// Needs a view. The old view size is read before resizing, because it decides whether the document
// hears of the change at all.
void DrawingDevice::SetViewSize(int width, int height, bool keep_document, bool resize_document, bool reformat) {
    if (scroll_container_) scroll_container_->SetSize(width, height);
    int old_width = 0;
    int old_height = 0;
    view_->GetSize(old_width, old_height);
    // The view leaves room for the shown scrollbars.
    const int view_width = std::max(width - VerticalScrollbarWidth(), 0);
    const int view_height = std::max(height - HorizontalScrollbarHeight(), 0);
    const bool changed = view_width != old_width || view_height != old_height;
    if (changed) view_->SetSize(view_width, view_height);
    UpdateWindowSize();
    if (changed) {
        if (!keep_document && holder_) {
            if (reformat) {
                int status = holder_->Reformat();
                if (status == kStatusOutOfMemory) ReportError(status);
            }
            // Asked for only after Reformat, so that the document is resized to the visible size
            // as it stands after the layout.
            int document_width = GetVisibleWidth();
            int document_height = GetVisibleHeight();
            if (holder_->TakesDocumentSizeFromWindow()) repaint_all_ = true;
            if (resize_document) holder_->ResizeCurrentDocument(document_width, document_height);
        }
    }
    // The active-frame border is drawn again along the new right edge.
    if (view_width != old_width && old_width > 0 && ShowsActiveFrameBorder())
        view_->Invalidate(old_width - 1, 0, 1, window_height_);
}

void DrawingDevice::ReportError(int status) {
    if (holder_)
        holder_->ReportError(status);
    else
        MemoryManager::ReportStatus(status);
}

void DrawingDevice::ReleaseFont() {
    if (current_font_ && GlobalFontCache) GlobalFontCache->ReleaseFont(current_font_);
    // Cleared even without a font cache, so a second call does nothing.
    current_font_ = nullptr;
}

bool DrawingDevice::StartUpdateTimer(std::uint32_t milliseconds) {
    // A running timer keeps its original delay; the new one is ignored, and the call still counts
    // as success.
    if (update_timer_) return true;
    Timer* timer = nullptr;
    if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateTimer(timer) < 0 || !timer) return false;
    update_timer_.reset(timer);
    timer->SetListener(this);
    timer->Start(milliseconds);
    return true;
}

void DrawingDevice::StopUpdateTimer() {
    // Deleting the timer is what marks it as stopped, since IsUpdateTimerRunning and
    // StartUpdateTimer test only the pointer.
    update_timer_.reset();
}

}  // namespace velka
