#pragma once

#include <cstdint>

#include "platform/graphics/platform_rect.h"
#include "render/widgets/widget_listener.h"

namespace velka {

class DrawingDevice;
class FocusTarget;
class MarkupElement;
class TopLevelWindow;
class ViewWindow;

// A widget of the toolkit as the layers below it own one: the scrollbars
// and buttons that layout draws inside pages. The toolkit lies above
// rendering and layout, which therefore hold their widgets through this
// face and have them made by the registered makers.
class PageWidget {
public:
    virtual ~PageWidget() = default;
    // Hands the widget to the toolkit's deferred deletion and frees this
    // face; the owner's pointer is dead afterwards.
    virtual void Release() = 0;
    // Attaches the widget to the device as a widget of its document.
    virtual void AttachToDevice(DrawingDevice* device) = 0;
    // The widget reports to the listener; the listener stays the caller's.
    virtual void SetListener(WidgetListener* listener) = 0;
    // The rectangle in view coordinates of the device (document units less
    // the scroll position), and the place in the document it stands for.
    virtual void SetRect(const PlatformRect& rect, bool invalidate) = 0;
    virtual void SetDocumentPosition(int x, int y) = 0;
    virtual PlatformRect GetBounds() const = 0;
    virtual void InvalidateBounds() = 0;
    // Draws the whole widget with its top-left corner at the device's
    // current origin.
    virtual void Paint() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    // Shown or hidden; a hidden widget neither paints nor takes input.
    virtual void SetVisible(bool visible) = 0;
    // The focus target the widget's focus context hangs below.
    virtual void SetFocusParent(FocusTarget* parent) = 0;
    // The widget's focus context: while it has the keyboard, the keys of
    // the widget's key setup section reach it.
    virtual FocusTarget* GetFocusContext() = 0;
};

// A scrollbar: a range, the part of it that is visible, steps and a
// position; position changes reach the listener's OnScroll.
class PageScrollbar : public PageWidget {
public:
    // Stores the limits and moves a position outside them to the nearest
    // limit.
    virtual void SetLimits(int minimum, int maximum, int visible_amount) = 0;
    virtual void SetSteps(int line, int page) = 0;
    virtual int GetValue() const = 0;
    // Moves the position within the limits; the listener hears of a
    // change when notify is set.
    virtual void SetValue(int value, bool notify) = 0;
    // A range to scroll, a size and enabled.
    virtual bool IsUsable() const = 0;
    // The bar's thickness: its width when vertical, its height when
    // horizontal.
    virtual int GetThickness() const = 0;
    // The face the listener's OnScroll names.
    virtual const ScrollbarControl* GetControl() const = 0;
};

// A push button whose face is drawn behind the content a page gives it.
class PageButton : public PageWidget {
public:
    // Drawn pressed (held down).
    virtual bool IsPressed() const = 0;
    // Colours 0x00BBGGRR: the text, and the background (the default
    // background when has_background is false).
    virtual void SetColors(std::uint32_t text, bool has_background, std::uint32_t background) = 0;
    // The page's own border replaces the button's frame.
    virtual void SetCssBorder(bool css_border) = 0;
    // The default-button mark.
    virtual void SetDefault(bool on) = 0;
    // The highlight mark: while its element holds the page's keyboard
    // highlight the button shows its focused look.
    virtual void SetHighlighted(bool on) = 0;
};

// The scroll container of a document view: a view window of its own that
// holds the document's view window as a child and draws the view's
// scrollbars beside it. Deleting it deletes its view window.
class PageScrollContainer {
public:
    virtual ~PageScrollContainer() = default;
    // Makes the container's view inside the parent view, else inside the
    // top-level window: 0 or -2.
    [[nodiscard]] virtual int Create(TopLevelWindow* parent, ViewWindow* parent_view) = 0;
    virtual ViewWindow* GetViewWindow() const = 0;
    // Place in the parent and size, in screen pixels.
    virtual void SetPosition(int x, int y) = 0;
    virtual void SetSize(int width, int height) = 0;
    // The scrollbar becomes a widget of the container; it must be released
    // before the container is deleted.
    virtual void AddScrollbar(PageScrollbar* scrollbar) = 0;
};

// Makes page widgets: the widget toolkit registers one at start-up.
class PageWidgetMakers {
public:
    virtual ~PageWidgetMakers() = default;
    // 0, or -2 with nothing handed out.
    [[nodiscard]] virtual int CreateScrollbar(PageScrollbar*& out, bool horizontal) = 0;
    // A button of the element in the page the device shows: its own clicks
    // (the key setup's "Click button" while it has the keyboard) are the
    // element's clicks. Without a device it reports to no one.
    [[nodiscard]] virtual int CreateButton(PageButton*& out, DrawingDevice* device, MarkupElement* element) = 0;
    [[nodiscard]] virtual int CreateScrollContainer(PageScrollContainer*& out) = 0;
};

// The registered makers, null while there are none: page widgets cannot be
// made then, and their owners show the page without them.
void SetPageWidgetMakers(PageWidgetMakers* makers);
PageWidgetMakers* GetPageWidgetMakers();

}  // namespace velka
