/*
 * Steps through the widget tree one widget at a time, in document order or its reverse, until one
 * can take the focus. Children are entered through visible widgets only, while each candidate gets
 * the full test separately.
 */
#include "forms/widgets/focus_walk.h"

#include "forms/widgets/widget.h"
#include "forms/widgets/widget_container.h"

namespace velka {

namespace {

Widget* NextInTree(Widget* widget, const Widget* root) {
    if (widget->IsVisible() && widget->FirstChild()) return widget->FirstChild();
    for (; widget && widget != root; widget = widget->GetParent())
        if (Widget* sibling = widget->NextSibling()) return sibling;
    return nullptr;
}

// The last widget below, through the last children of visible widgets.
Widget* LastReachable(Widget* widget) {
    while (widget->IsVisible() && widget->LastChild()) widget = widget->LastChild();
    return widget;
}

// Mirrors the forward step: a previous sibling's deepest last descendant comes first, then the
// parent. The root itself is not returned, so the walk ends there.
Widget* PreviousInTree(Widget* widget, Widget* root) {
    if (widget == root) {
        Widget* last = LastReachable(root);
        return last == root ? nullptr : last;
    }
    if (Widget* sibling = widget->PreviousSibling()) return LastReachable(sibling);
    Widget* parent = widget->GetParent();
    return parent == root ? nullptr : parent;
}

// IsShown also requires an attached widget whose ancestors are all visible.
bool TakesFocus(const Widget* widget) {
    return widget->IsEnabled() && widget->IsShown() && widget->IsFocusable();
}

}  // namespace

Widget* FindNextFocusable(WidgetContainer* container, Widget* start, bool forward) {
    if (!start) return nullptr;
    Widget* root = container ? container->GetRoot() : nullptr;
    if (!root)
        for (root = start; root->GetParent();) root = root->GetParent();
    Widget* widget = start;
    // The step comes before the test, so start itself is not returned unless the walk reaches it
    // again.
    while ((widget = forward ? NextInTree(widget, root) : PreviousInTree(widget, root)))
        if (TakesFocus(widget)) return widget;
    return nullptr;
}

}  // namespace velka
