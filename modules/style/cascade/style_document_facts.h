#pragma once

#include "style/values/css_lengths.h"

namespace velka {

class ActiveLinkQuery;
class LayoutDocument;
struct CascadedProps;

// The metrics of a font as the drawing device reports them.
struct StyleFontMetrics {
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;
    int average_char_width = 0;
};

// Puts an element's font on the document's drawing device and reads its
// metrics back (the drawing device of the view implements it).
class StyleFontDevice {
public:
    virtual ~StyleFontDevice() = default;
    virtual StyleFontMetrics ApplyFont(const CascadedProps& record) = 0;
};

// What the cascade of an element needs to know of the document that shows
// it and of its window, beyond its tree (which knows the display mode and,
// through its document, the layout mode). The documents-and-windows side
// fills it for each of its documents; the property computation writes back
// what the BODY element decides.
struct StyleDocumentFacts {
    // The small-screen rules of the window's layout mode are suspended for
    // the document.
    bool small_screen_suspended = false;
    // The document as layout sees it, null without one: the small-screen
    // image rule asks it for the sizes of decoded images.
    LayoutDocument* layout_document = nullptr;
    // Small-screen settings of the document: the BODY keeps its own width
    // in the two narrowest modes; inline frames take the heights of their
    // documents; every box is placed statically.
    bool keeps_body_width = false;
    bool inline_frames_follow_documents = false;
    bool static_positioning = false;
    // How far (percent) the small-screen font sizes blend towards the next
    // mode's or the specified ones.
    int font_blend_percent = 0;
    // Narrow fit: the document is drawn at the scale numerator / denominator
    // so that it fits the screen (both 0 when it is not).
    int narrow_fit_numerator = 0;
    int narrow_fit_denominator = 0;
    // The window asks for border-box sizing.
    bool window_border_box = false;
    // Absolute units convert at the view's resolution.
    CssResolution resolution;
    // The margins of the frame that shows the document, -1 without one.
    int frame_margin_width = -1;
    int frame_margin_height = -1;
    // The view's font device, null without a view (metrics stay 0).
    StyleFontDevice* font_device = nullptr;
    // The window's active link; null while nothing keeps a link selection
    // for the window, and then no link is the active one.
    const ActiveLinkQuery* active_link = nullptr;
    // Written by the BODY element: the document's base font size and text
    // colour (-1 until then).
    int base_font_size = -1;
    int text_color = -1;
};

}  // namespace velka
