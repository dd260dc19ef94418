#pragma once

#include <cstdint>

namespace velka {

class DrawingDevice;
class LayoutDocument;
class MarkupElement;
struct BackgroundProperties;
struct BorderProperties;
struct BorderSide;

// A colour that paints a background: neither unset (-1) nor the colour
// that stands for none.
bool IsPaintedColor(std::int32_t color);

// What one painting of box decorations covers: a rectangle of the given
// width and height at the drawing device's origin, its background colour
// and image, the area against which the image is positioned, and the border
// and outline to draw around it (either may be absent).
struct BoxDecorations {
    MarkupElement* element = nullptr;
    // The background colour, -1 for none.
    std::int32_t color = -1;
    // The background image URL text, null for none.
    const char16_t* image = nullptr;
    int width = 0;
    int height = 0;
    // The positioning area of the background image.
    int area_x = 0;
    int area_y = 0;
    int area_width = 0;
    int area_height = 0;
    // The area is the painted box, whose borders the image leaves out;
    // false for an area given as it stands (a table part's behind a cell).
    bool area_less_borders = true;
    // How far the painted fragment starts after the box's own start: the
    // image moves left by it so that it continues across line fragments.
    int image_shift = 0;
    const BorderProperties* border = nullptr;
    const BorderSide* outline = nullptr;
    const BackgroundProperties* background = nullptr;
    bool first_fragment = true;
};

// A background image as the documents side knows it.
struct BackgroundImage {
    // The image's size, when it has arrived.
    bool size_known = false;
    int width = 0;
    int height = 0;
    // Loaded or fully decoded: it can be drawn.
    bool drawable = false;
    // The element's image holder was made by this request.
    bool just_created = false;
};

// Where background images come from: the documents side, which lies above
// layout, implements it and registers it. Without one no background image
// is drawn (colours, borders and outlines still are).
class BackgroundImagePort {
public:
    virtual ~BackgroundImagePort() = default;
    // Whether the document shows images.
    virtual bool ShowsImages(LayoutDocument* document) = 0;
    // The element's background image of the URL: the element's holder when
    // the URL is loaded, else a holder of an inline load started for it.
    // False when there is none.
    virtual bool FindImage(LayoutDocument* document, MarkupElement* element, const char16_t* url,
                           BackgroundImage& image) = 0;
    // The document repaints the area (document coordinates) when the image
    // of the URL makes progress.
    virtual void SetImagePaintedArea(LayoutDocument* document, MarkupElement* element, const char16_t* url, int x,
                                     int y, int width, int height) = 0;
    // The document has a fixed background: scrolling repaints it.
    virtual void MarkFixedBackground(LayoutDocument* document) = 0;
    // Draws the image of the URL tiled over the tile area (device
    // coordinates), a tile starting at the origin, scaled by the percent.
    virtual void DrawTiled(LayoutDocument* document, MarkupElement* element, const char16_t* url,
                           DrawingDevice* device, int x, int y, int width, int height, int origin_x, int origin_y,
                           int percent) = 0;
};

BackgroundImagePort* GetBackgroundImagePort();
void SetBackgroundImagePort(BackgroundImagePort* port);

// Where a background image goes: the image's top-left corner and the area
// covered by its tiles, relative to the painted rectangle.
struct BackgroundTiles {
    int image_x = 0;
    int image_y = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Places an image of the (scaled) size in the positioning area by the
// background's position and repeat, the image moved left by the shift; the
// tiles are kept inside the painted width and height.
BackgroundTiles PlaceBackgroundImage(const BackgroundProperties& background, int image_width, int image_height,
                                     int area_x, int area_y, int area_width, int area_height, int shift, int width,
                                     int height);

// Paints the background colour, the background image, the outline and the
// four borders of a rectangle at the device origin. A FIELDSET whose first
// block is a LEGEND gets its frame top at the legend's middle, interrupted
// under the legend. Nothing is drawn outside a painting pass.
void PaintBoxDecorations(LayoutDocument* document, DrawingDevice* device, const BoxDecorations& decorations);

}  // namespace velka
