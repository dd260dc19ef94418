#pragma once

#include "platform/graphics/platform_rect.h"

namespace velka {

class Widget;

// Scrolls the page that shows a page widget so that a rectangle of the
// widget (in its own coordinates) comes into view; nothing for a widget
// outside a page, or while the page reflows.
void ScrollPageToWidgetRect(Widget* widget, const PlatformRect& rect);

}  // namespace velka
