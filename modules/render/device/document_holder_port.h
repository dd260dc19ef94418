#pragma once

#include "platform/windows/view_pointer_listener.h"

namespace velka {

class DocumentViewListeners;
class DrawingDevice;
class TopLevelWindow;
class ViewWindow;

// Browser window types of GetWindowType.
inline constexpr int kWindowTypeOrdinary = 6;
// A window that follows the end of its document and paints without delay.
inline constexpr int kWindowTypeFollowsEnd = 8;

// What a drawing device needs of the document holder whose current document
// it shows, of that holder's browser window and of the document: the
// documents subsystem, which lies above the rendering code, implements it.
// A device without a holder draws nothing and is told nothing.
class DocumentHolderPort {
public:
    virtual ~DocumentHolderPort() = default;

    // The holder: its frame id (-1 for a window's own holder), whether it
    // shows a top-level document (kind 6), the platform window of its
    // browser window and, for frames, the view window of the parent
    // document (null when there is none).
    virtual int GetFrameId() = 0;
    virtual bool IsTopLevelHolder() = 0;
    virtual TopLevelWindow* GetPlatformWindow() = 0;
    virtual ViewWindow* GetParentViewWindow() = 0;
    // Resizes the current document (DocumentHolder::ResizeCurrentDocument).
    virtual void ResizeCurrentDocument(int width, int height) = 0;

    // The browser window: reports a failure status, its type, its scale in
    // percent, whether its documents take their size from the window, and
    // whether this holder's document is its active frame.
    virtual void ReportError(int status) = 0;
    virtual int GetWindowType() = 0;
    virtual int GetScale() = 0;
    virtual bool TakesDocumentSizeFromWindow() = 0;
    virtual bool IsActiveFrame() = 0;

    // The current document.
    virtual bool HasCurrentDocument() = 0;
    // The current document is shown without the view's scrollbars.
    virtual bool CurrentDocumentHidesScrollbars() { return false; }
    // Scrolls the current document to its end ("Go to end").
    virtual void ScrollCurrentDocumentToEnd() {}
    // Paints the inclusive document rectangle through the device: a status.
    [[nodiscard]] virtual int PaintDocument(DrawingDevice* device, int x1, int y1, int x2, int y2) = 0;
    // The document must be formatted again (its zoom changed) or now.
    virtual void MarkForReformat() = 0;
    [[nodiscard]] virtual int Reformat() = 0;
    // Scrolling repaints everything instead of moving pixels.
    virtual bool NeedsFullRepaintOnScroll() = 0;
    // The view scrolled: its resize listener is told, then the current
    // document's scroll observer.
    virtual void OnViewScrolled() = 0;
    virtual void NotifyScrollObserver() = 0;
    // The pointer over the device's view, at a point of the view in
    // document units (the scroll position not yet added).
    virtual void HandlePointer(DrawingDevice* device, PointerAction action, int x, int y, int modifiers) = 0;
    // The listeners of a view the device has just made, owned by the
    // device; null leaves the device to paint the current document itself.
    virtual DocumentViewListeners* CreateViewListeners(DrawingDevice* device) {
        (void)device;
        return nullptr;
    }
};

}  // namespace velka
