/*
 * Binds one widget tree to one view window through a drawing device that both share. Create must
 * succeed first; until then the device and root are null and the other methods do little or
 * nothing. Afterwards the view calls back as paint listener: the tree is validated before an
 * update, then painted through a painter lent to the device for that one call. Keyboard actions
 * arrive through the focus context and either move the focus within the tree or look for a default
 * button.
 */
#include "forms/widgets/widget_container.h"

#include <new>

#include "core/status.h"
#include "forms/buttons/button_widget.h"
#include "forms/widgets/focus_walk.h"
#include "platform/graphics/painter.h"
#include "platform/input/action_names.h"
#include "platform/input/input_router.h"
#include "platform/input/user_action.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// The reason given when the keyboard moves the focus.
constexpr int kFocusReasonKeyboard = 1;

// Whether the tree, walked into the children of visible widgets only, holds
// a push button marked as the default one.
bool HoldsDefaultButton(Widget* widget) {
    // The type test comes first, so the cast is made only for widgets that answer the push button
    // type.
    if (widget->GetType() == kWidgetTypeButton && static_cast<ButtonWidget*>(widget)->IsDefault()) return true;
    if (!widget->IsVisible()) return false;
    for (Widget* child = widget->FirstChild(); child; child = child->NextSibling())
        if (HoldsDefaultButton(child)) return true;
    return false;
}

Widget* FindFace(Widget* widget, const FocusTarget* target) {
    // Widget has several bases, so its address as a FocusTarget can differ from its address as a
    // Widget; both sides are compared as FocusTarget.
    if (static_cast<const FocusTarget*>(widget) == target) return widget;
    for (Widget* child = widget->FirstChild(); child; child = child->NextSibling())
        if (Widget* found = FindFace(child, target)) return found;
    return nullptr;
}

}  // namespace

ContainerRootWidget::ContainerRootWidget(WidgetContainer* container) : owner_(container) {
    SetContainerTree(container);
}

void ContainerRootWidget::OnPaint(WidgetPainterRegistry*, const PlatformRect& rect) {
    DrawingDevice* device = GetDevice();
    // A new widget has the default background, so nothing is filled until a colour has been set as
    // well as the fill switched on.
    if (!device || !owner_->FillsBackground() || GetColors().background_is_default) return;
    // The mask drops the ignored top byte: 0xff112233 becomes 0x00112233, which also stays
    // positive as a signed value.
    device->FillRectWithColor(rect.x, rect.y, rect.width, rect.height,
                              static_cast<std::int32_t>(GetColors().background & 0xFFFFFF));
}

WidgetContainer::WidgetContainer() = default;

WidgetContainer::~WidgetContainer() {
    if (root_) root_->Delete();
    // The device is a member and outlives this body, so its view still exists here and can be made
    // to forget the container.
    if (ViewWindow* view = GetViewWindow()) {
        view->SetPaintListener(nullptr);
        view->SetParentContext(nullptr);
    }
}

int WidgetContainer::Create(const PlatformRect& rect, TopLevelWindow* top_level_window, ViewWindow* parent_view) {
    parent_window_ = top_level_window;
    x_ = rect.x;
    y_ = rect.y;
    device_.reset(DrawingDevice::CreateForWindow(top_level_window, parent_view, rect.width, rect.height, nullptr,
                                                 kScrollbarsNever));
    if (!device_) return kStatusOutOfMemory;
    device_->SetWindowGeometry(rect.x, rect.y, rect.width, rect.height, 0, 0, false, false);
    ViewWindow* view = device_->GetViewWindow();
    view->SetDoubleBuffered(1);
    view->SetParentContext(this);
    view->SetPaintListener(this);
    auto* root = new (std::nothrow) ContainerRootWidget(this);
    if (!root || root->GetConstructionStatus() < 0) {
        // Deleted directly rather than through Delete, as it has joined no tree; root_ is still
        // null. Deleting null is harmless when the allocation itself failed.
        delete root;
        view->SetPaintListener(nullptr);
        device_.reset();
        return kStatusOutOfMemory;
    }
    root_ = root;
    root->SetParentContext(this);
    root->SetFrameless(true);
    root->SetDeviceTree(device_.get());
    // The view's size is in screen units and the widget's rectangle in document units, so the
    // device converts it.
    root->SetRect(device_->ToDocumentRect(0, 0, rect.width, rect.height), true);
    root->SetDocumentPosition(0, 0);
    return kStatusOk;
}

ViewWindow* WidgetContainer::GetViewWindow() const {
    return device_ ? device_->GetViewWindow() : nullptr;
}

void WidgetContainer::SetPosition(int x, int y) {
    // Kept even without a view, because SetSize passes the position on again together with the new
    // size.
    x_ = x;
    y_ = y;
    if (ViewWindow* view = GetViewWindow()) view->SetPosition(x, y);
}

void WidgetContainer::SetSize(int width, int height) {
    if (!device_) return;
    device_->SetWindowGeometry(x_, y_, width, height, 0, 0, false, false);
    if (root_) root_->SetRect(device_->ToDocumentRect(0, 0, width, height), true);
}

void WidgetContainer::OnBeforeUpdate() {
    if (root_) root_->ValidateTree();
}

void WidgetContainer::OnPaint(int x, int y, int width, int height, ViewWindow* view) {
    if (!root_ || !device_ || !view) return;
    PlatformRect screen{x, y, width, height};
    Painter* painter = view->GetPainter(screen, 0);
    if (!painter) return;
    // The painter is on loan: the device gives it up again before the view releases it.
    device_->ExchangePainter(painter);
    device_->ResetFontAndColor();
    root_->Paint(device_->ToDocumentRect(x, y, width, height));
    device_->ExchangePainter(nullptr);
    view->ReleasePainter(screen);
}

int WidgetContainer::OnUserAction(UserAction* action) {
    if (!action || !root_) return 0;
    switch (action->Number()) {
        case kActionFocusNextWidget: return MoveFocus(true);
        case kActionFocusPreviousWidget: return MoveFocus(false);
        // Only searches the tree; no button is clicked here.
        case kActionClickDefaultButton: return HoldsDefaultButton(root_) ? 1 : 0;
        default: return 0;
    }
}

Widget* WidgetContainer::FindWidgetOf(const FocusTarget* target) const {
    return root_ && target ? FindFace(root_, target) : nullptr;
}

int WidgetContainer::MoveFocus(bool forward) {
    Widget* start = GetFocusedWidgetObject();
    if (start && start->GetContainer() != this) start = nullptr;
    if (!start && GlobalInputRouter) {
        // The focus may lie on something inside a widget, so the parent contexts are climbed until
        // one is a widget of this tree.
        for (FocusTarget* target = GlobalInputRouter->GetFocusedTarget(); target && !start;
             target = target->GetParentContext())
            start = FindWidgetOf(target);
    }
    Widget* next = start ? FindNextFocusable(this, start, forward) : nullptr;
    // Wraps round: with no start, or nothing focusable beyond it, the search begins again from the
    // root.
    if (!next) next = FindNextFocusable(this, root_, forward);
    if (next) {
        root_->SetShowFocusTree(true);
        next->SetFocus(kFocusReasonKeyboard);
    }
    // Handled even when no widget can take the focus.
    return 1;
}

}  // namespace velka
