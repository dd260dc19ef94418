#pragma once

namespace velka {

class CssStyleSheet;

// What the cascade of an element needs to know of the document that shows
// it and of its window, beyond its tree: the display and layout modes and
// the sheets whose rules apply, in the order they are offered. The
// documents-and-windows side fills it for each of its documents.
struct StyleDocumentFacts {
    // Display mode: 0 the user's, 1 the author's.
    int display_mode = 1;
    // Layout mode: 0 normal, 1 to 4 the small-screen modes.
    int layout_mode = 0;
    // The window asks for border-box sizing.
    bool window_border_box = false;
};

}  // namespace velka
