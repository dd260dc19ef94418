#pragma once

#include "platform/windows/view_paint_listener.h"
#include "platform/windows/view_window.h"
#include "render/device/document_view_listeners.h"
#include "render/widgets/widget_listener.h"

namespace velka {

class DocumentHolder;
class DrawingDevice;

// Scrolls the view when one of its scrollbars moves: the horizontal one
// moves x, the vertical one y; then the holder's page hears "scroll".
class ViewScrollbarListener : public WidgetListener {
public:
    ViewScrollbarListener(DrawingDevice* device, DocumentHolder* holder) : device_(device), holder_(holder) {}
    void OnScroll(ScrollbarControl* scrollbar, int old_value, int new_value, int reason) override;

private:
    DrawingDevice* device_;
    DocumentHolder* holder_;
};

// Paints a document view: before the view paints, the device's pending area
// of a top-level document is handed on; then the current document paints
// the rectangle, or, while the holder shows none, the rectangle is filled
// with the background colour of the preferences.
class DocumentViewPaintListener : public ViewPaintListener {
public:
    DocumentViewPaintListener(DrawingDevice* device, DocumentHolder* holder) : device_(device), holder_(holder) {}
    void OnBeforeUpdate() override;
    void OnPaint(int x, int y, int width, int height, ViewWindow* view) override;

private:
    DrawingDevice* device_;
    DocumentHolder* holder_;
};

// Keeps the current document's scroll position with the view's.
class DocumentViewResizeListener : public ViewResizeListener {
public:
    DocumentViewResizeListener(DrawingDevice* device, DocumentHolder* holder) : device_(device), holder_(holder) {}
    void OnResize();

private:
    DrawingDevice* device_;
    DocumentHolder* holder_;
};

// The three listeners of one view of a holder's documents.
class DocumentViewListenerSet : public DocumentViewListeners {
public:
    DocumentViewListenerSet(DrawingDevice* device, DocumentHolder* holder)
        : scrollbar_(device, holder), paint_(device, holder), resize_(device, holder) {}
    ViewPaintListener* GetPaintListener() override { return &paint_; }
    ViewResizeListener* GetResizeListener() override { return &resize_; }
    WidgetListener* GetScrollbarListener() override { return &scrollbar_; }
    void OnViewResized() override { resize_.OnResize(); }

private:
    ViewScrollbarListener scrollbar_;
    DocumentViewPaintListener paint_;
    DocumentViewResizeListener resize_;
};

}  // namespace velka
