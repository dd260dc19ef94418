#pragma once

namespace velka {

class LayoutDocument;

// Narrow fit lays a page out at the view's width over the width the page
// needs: on a small screen (a layout mode other than 0) a size the page
// gives in pixels shrinks by that ratio, at most to 32767. Any other size
// stays as it is.
[[nodiscard]] int ScaleForNarrowFit(LayoutDocument* document, int layout_mode, int size);

}  // namespace velka
