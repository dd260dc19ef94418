#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/list_link.h"
#include "platform/graphics/platform_rect.h"
#include "platform/host/bitmap.h"
#include "platform/host/device_context.h"
#include "platform/host/host_types.h"
#include "platform/input/focus_target.h"
#include "platform/windows/view_pointer_listener.h"

namespace velka {

class DibBitmap;
class ImeListener;
class Painter;
class TopLevelWindow;
class ViewPaintListener;
class ViewPointerListener;

// Listeners a view keeps for its owner without calling them itself.
class ViewResizeListener {
public:
    virtual ~ViewResizeListener() = default;
};
class ViewExtraListener {
public:
    virtual ~ViewExtraListener() = default;
};

// The child window in which a document or a set of widgets is drawn: a
// window of class "VelkaWindowClass" with its own painter. The owner paints
// it through its paint listener; invalidations made while the view or a view
// around it is update-locked are held back and handed over at the next
// paint. Drawing outside a paint goes through GetPainter and ReleasePainter,
// off screen when the view is double-buffered. Keys do not pass through the
// view's procedure: the main loop hands them to the input router. Made by
// the platform factory inside a top-level window or another view. Main
// thread only.
class ViewWindow : public FocusTarget, public ListLink {
public:
    // A view inside a top-level window or inside another view; Init makes
    // its window.
    ViewWindow(TopLevelWindow* parent_window, ViewWindow* parent_view);
    ~ViewWindow() override;

    // 0, or -2 when the class, the window or the painter cannot be made.
    [[nodiscard]] int Init();

    virtual void SetDoubleBuffered(int double_buffered);
    virtual void Scroll(int x, int y, int width, int height, int dx, int dy);
    virtual void ScrollContent(int dx, int dy, int force);
    virtual void Update();
    // Lock: answers the count before it. Unlock: 1 while still locked, else
    // whether the redraw worked; 0 at count 0.
    virtual int LockUpdate(int lock);
    virtual void SetPosition(int x, int y);
    virtual void GetPosition(int& x, int& y);
    virtual void SetSize(int width, int height);
    virtual void GetSize(int& width, int& height);
    virtual void Show(int show);
    virtual bool IsVisible();
    virtual void SetImeListener(ImeListener* listener) { ime_listener_ = listener; }
    virtual void SetPaintListener(ViewPaintListener* listener) { paint_listener_ = listener; }
    // Hears the pointer moving, pressing and releasing over the view.
    void SetPointerListener(ViewPointerListener* listener) { pointer_listener_ = listener; }
    virtual void SetResizeListener(ViewResizeListener* listener) { resize_listener_ = listener; }
    virtual void SetExtraListener(ViewExtraListener* listener) { extra_listener_ = listener; }
    virtual int GetModifierKeys();
    virtual PlatformPoint ClientToScreen(PlatformPoint point);
    virtual void CompleteComposition();
    // Modes 0 and 1 open the input method, any other closes it.
    virtual void SetInputMode(int mode);
    // The painter ready for drawing in the rectangle: on the window when
    // direct, else off screen while double-buffered.
    virtual Painter* GetPainter(const PlatformRect& rect, int direct);
    virtual void ReleasePainter(const PlatformRect& rect);
    virtual void Invalidate(int x, int y, int width, int height);
    virtual int Reserved45() { return 0; }

    // The view of a window of this process whose class is "VelkaWindowClass",
    // else null.
    static ViewWindow* FromWindowHandle(host::WindowHandle window);

    host::WindowHandle GetWindow() const { return window_; }
    TopLevelWindow* ParentWindow() const { return parent_window_; }
    ViewWindow* ParentView() const { return parent_view_; }
    ImeListener* GetImeListener() const { return ime_listener_; }
    ViewPaintListener* GetPaintListener() const { return paint_listener_; }
    ViewResizeListener* ResizeListener() const { return resize_listener_; }
    ViewExtraListener* ExtraListener() const { return extra_listener_; }
    int DoubleBuffered() const { return double_buffered_; }

    // The window procedure of class "VelkaWindowClass".
    static host::LResult WindowProc(host::WindowHandle window, unsigned message, host::WParam wparam,
                                    host::LParam lparam);

private:
    host::LResult HandleMessage(unsigned message, host::WParam wparam, host::LParam lparam);
    // While this view or a view around it is update-locked.
    bool IsUpdateLocked() const;
    host::LResult OnPaintMessage();
    void PaintBand(const host::Rect& band);
    // Hands the held-back invalidations to the window system.
    void FlushPending();
    host::LResult OnComposition(host::LParam flags);
    host::LResult OnAppCommand(host::WParam wparam, host::LParam lparam);
    host::LResult OnPointerMessage(unsigned message, host::LParam lparam);
    // A context on the window, kept inside the band while painting.
    std::unique_ptr<host::DeviceContext> WindowContext();
    // An off-screen pass over the band; its end keeps the bitmap for the
    // next pass while the view keeps its size.
    void BeginOffscreenSurface(const PlatformRect& rect);
    void EndOffscreenSurface();

    TopLevelWindow* parent_window_;
    ViewWindow* parent_view_;
    host::WindowHandle window_ = nullptr;
    std::unique_ptr<Painter> painter_;
    ImeListener* ime_listener_ = nullptr;
    ViewPaintListener* paint_listener_ = nullptr;
    ViewPointerListener* pointer_listener_ = nullptr;
    ViewResizeListener* resize_listener_ = nullptr;
    ViewExtraListener* extra_listener_ = nullptr;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    int double_buffered_ = 0;
    // The off-screen pass: nesting count, the context drawn on (a memory
    // context over a screen-like bitmap, kept between passes, or the
    // DibBitmap fallback's).
    std::uint8_t offscreen_depth_ = 0;
    host::DeviceContext* offscreen_ = nullptr;
    std::unique_ptr<host::DeviceContext> offscreen_context_;
    std::unique_ptr<host::Bitmap> offscreen_bitmap_;
    std::unique_ptr<DibBitmap> offscreen_dib_;
    // The window context the painter draws on outside the off-screen pass.
    std::unique_ptr<host::DeviceContext> window_context_;
    // While a paint runs: the band being painted, in client coordinates.
    bool painting_ = false;
    host::Rect paint_clip_;
    int lock_count_ = 0;
    // Invalidations held back while locked, as edges.
    host::Rect pending_;
};

// Whether an input-method composition runs in a view window.
bool ImeCompositionActive();

}  // namespace velka
