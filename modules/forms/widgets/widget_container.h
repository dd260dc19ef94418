#pragma once

#include <memory>

#include "forms/widgets/widget.h"
#include "platform/graphics/platform_rect.h"
#include "platform/input/focus_target.h"
#include "platform/windows/view_paint_listener.h"

namespace velka {

class DrawingDevice;
class TopLevelWindow;
class ViewWindow;
class WidgetContainer;

// The root of a container's widget tree: it covers the container's view and
// draws nothing, unless the container fills its background and the root
// was given a background colour.
class ContainerRootWidget : public Widget {
public:
    explicit ContainerRootWidget(WidgetContainer* container);

protected:
    void OnPaint(WidgetPainterRegistry* registry, const PlatformRect& rect) override;

private:
    WidgetContainer* owner_;
};

// Joins a tree of widgets to one platform view window: a drawing device of
// its own with its view, and a root widget covering the view. It paints the
// tree when the view asks and is the focus context of the tree, moving the
// focus between its widgets by the keyboard actions of its key setup
// section "Widget Container". Document views hold one for their
// scrollbars; popup windows hold one in their own top-level window.
class WidgetContainer : public FocusTarget, private ViewPaintListener {
public:
    WidgetContainer();
    // Deletes the root (deferred) and the device with its view.
    ~WidgetContainer() override;

    // Makes the view inside the parent view, else inside the top-level
    // window, at the rectangle's place and size, shown and double-buffered,
    // with the root widget over it: 0 or -2.
    [[nodiscard]] int Create(const PlatformRect& rect, TopLevelWindow* top_level_window, ViewWindow* parent_view);
    void SetPosition(int x, int y);
    void SetSize(int width, int height);
    DrawingDevice* GetDrawingDevice() const { return device_.get(); }
    ViewWindow* GetViewWindow() const;
    Widget* GetRoot() const { return root_; }
    TopLevelWindow* GetParentWindow() const { return parent_window_; }
    // The root fills its area with its background colour.
    void SetFillBackground(bool fill) { fill_background_ = fill; }
    bool FillsBackground() const { return fill_background_; }

    // "Focus next widget" and "Focus previous widget" move the focus (and
    // wrap at the ends); "Click default button" is handled when the tree
    // holds a default push button outside hidden subtrees.
    int OnUserAction(UserAction* action) override;
    const char16_t* GetContextName() const override { return u"Widget Container"; }

private:
    // ViewPaintListener: validate the tree before an update, paint a screen
    // rectangle of the view.
    void OnBeforeUpdate() override;
    void OnPaint(int x, int y, int width, int height, ViewWindow* view) override;
    int MoveFocus(bool forward);
    // The widget of this tree whose face is the target, or null.
    Widget* FindWidgetOf(const FocusTarget* target) const;

    Widget* root_ = nullptr;
    std::unique_ptr<DrawingDevice> device_;
    TopLevelWindow* parent_window_ = nullptr;
    bool fill_background_ = false;
    int x_ = 0;
    int y_ = 0;
};

}  // namespace velka
