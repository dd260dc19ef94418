#pragma once

namespace velka {

class ViewPaintListener;
class ViewResizeListener;
class WidgetListener;

// The listeners through which a document view follows whatever document its
// holder currently shows: one paints (reflowing the document first), one
// follows changes of the view's size and scroll position, one follows the
// view's scrollbars. The documents side makes them for every view the
// drawing device sets up (DocumentHolderPort::CreateViewListeners); the
// device installs them on its view and deletes them with it.
class DocumentViewListeners {
public:
    virtual ~DocumentViewListeners() = default;
    virtual ViewPaintListener* GetPaintListener() = 0;
    virtual ViewResizeListener* GetResizeListener() = 0;
    // For the scrollbars of the view.
    virtual WidgetListener* GetScrollbarListener() = 0;
    // The view's size or scroll position changed.
    virtual void OnViewResized() = 0;
};

}  // namespace velka
