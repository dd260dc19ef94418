#pragma once

namespace velka {

class Widget;
class WidgetContainer;

// The widget after start in tree order (before it when forward is false)
// that can take the focus: enabled, shown and focusable. The walk goes into
// the children of visible widgets only, so a hidden widget hides its
// subtree while a disabled one does not. Null at the end of the tree or
// when the walk comes back to the root (the container's root, or the top
// of start's tree without a container). Starting at the root walks the
// whole tree from its first (or last) widget.
Widget* FindNextFocusable(WidgetContainer* container, Widget* start, bool forward);

}  // namespace velka
