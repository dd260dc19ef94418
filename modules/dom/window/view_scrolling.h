#pragma once

namespace velka {

class TopLevelDocument;

// Scrolls the page's view to the document position (negative parts count
// as 0). The page's pending layout runs first, so that the view knows how
// far the page reaches and a position past the old extent is not cut
// short. 0, or -2 when the layout ran out of memory.
[[nodiscard]] int DomScrollView(TopLevelDocument* document, int x, int y);

}  // namespace velka
