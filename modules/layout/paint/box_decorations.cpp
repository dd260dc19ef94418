/*
 * Paints one box at the device origin. PaintBoxDecorations sends a FIELDSET that opens with a
 * LEGEND down its own path; other boxes get background, outline and borders in that order, so the
 * lines lie over the fill. Both paths share PaintBackground and DrawBorders. PlaceBackgroundImage
 * only computes where tiles go, while the image itself comes through the one globally registered
 * port, which must be set before an image can appear.
 */
#include "layout/paint/box_decorations.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/block_box.h"
#include "render/device/drawing_device.h"
#include "style/cascade/border_properties.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

BackgroundImagePort* GlobalBackgroundPort = nullptr;

// Codes compared with the background's repeat field; a value that is none of these three tiles
// along both axes.
constexpr int kRepeatX = 141;
constexpr int kRepeatY = 142;
constexpr int kNoRepeat = 143;
constexpr int kAttachmentFixed = 3;

// The range test relies on the drawable style codes lying in one unbroken run from dotted to
// outset.
bool IsDrawn(const BorderSide& side) {
    return side.width > 0 && side.style >= kBorderDotted && side.style <= kBorderOutset;
}

// A side that is not drawn counts as 0 here even if it has a width, so it takes no room from the
// image area or from the neighbouring edges.
int DrawnWidth(const BorderSide& side) { return IsDrawn(side) ? side.width : 0; }

void DrawEdge(DrawingDevice* device, const BorderSide& side, int x, int y, int length, bool horizontal, bool first,
              int start_neighbour, int end_neighbour) {
    if (!IsDrawn(side) || length < 1) return;
    device->DrawBorderEdge(x, y, length, side.width, side.style, side.color, horizontal, first, start_neighbour,
                           end_neighbour);
}

// The four borders of a width x height rectangle starting at top, the top
// edge drawn in the given pieces [from, to) only.
void DrawBorders(DrawingDevice* device, const BorderProperties& border, int top, int width, int height,
                 const int (*top_pieces)[2], int piece_count) {
    int left = DrawnWidth(border.left);
    int right = DrawnWidth(border.right);
    int upper = DrawnWidth(border.top);
    int lower = DrawnWidth(border.bottom);
    for (int i = 0; i < piece_count; ++i) {
        int from = top_pieces[i][0];
        int to = top_pieces[i][1];
        // Only a piece that reaches a real corner gets the width of the side border there; an end
        // cut in mid-edge passes 0. Empty or negative pieces are dropped by DrawEdge.
        DrawEdge(device, border.top, from, top, to - from, true, true, from == 0 ? left : 0,
                 to == width ? right : 0);
    }
    int inner_height = height - top;
    DrawEdge(device, border.left, 0, top, inner_height, false, true, upper, lower);
    // The right and bottom edges are given by their outermost pixel line, hence width - 1 and
    // height - 1, with first set to false.
    DrawEdge(device, border.right, width - 1, top, inner_height, false, false, upper, lower);
    DrawEdge(device, border.bottom, 0, height - 1, width, true, false, left, right);
}

// Each edge starts at one corner and stops a pixel short of the next, so no corner is covered
// twice by the outermost lines. With w 2 on a 100 x 50 box the top runs from x -2 to 100, and the
// right edge at x 101 takes over from y -2.
void DrawOutline(DrawingDevice* device, const BorderSide& outline, int width, int height) {
    int w = outline.width;
    if (!IsDrawn(outline)) return;
    device->DrawBorderEdge(-w, -w, width + 2 * w - 1, w, outline.style, outline.color, true, true, w, w);
    device->DrawBorderEdge(-w, 1 - w, height + 2 * w - 1, w, outline.style, outline.color, false, true, w, w);
    device->DrawBorderEdge(width + w - 1, -w, height + 2 * w - 1, w, outline.style, outline.color, false, false, w,
                           w);
    device->DrawBorderEdge(1 - w, height + w - 1, width + 2 * w - 1, w, outline.style, outline.color, true, false, w,
                           w);
}

// One axis of an image position: a length moves by itself, a percentage by
// that share of the room the image leaves in the area.
int PositionOnAxis(int position, bool percentage, int area, int image) {
    if (!position) return 0;
    // An image larger than the area gives a negative offset: 50 percent of an area of 100 with an
    // image of 140 is 50 * -40 / 100 = -20.
    return percentage ? position * (area - image) / 100 : position;
}

// The tiles along one axis: one tile from the image's start (not before 0)
// to its end (not past the size), or the whole size when it repeats.
void TileAxis(bool single, int image_start, int image_size, int size, int& start, int& length) {
    if (!single) {
        start = 0;
        length = size;
        return;
    }
    start = std::max(image_start, 0);
    // The end is clipped before the clamped start is taken off: an image of 50 at -10 in a size of
    // 100 gives start 0, length 40. One lying wholly outside gives a length below 1, which the
    // caller must reject.
    length = std::min(image_start + image_size, size) - start;
}

void PaintBackgroundImage(LayoutDocument* document, DrawingDevice* device, const BoxDecorations& d) {
    BackgroundImagePort* port = GlobalBackgroundPort;
    if (!port || !d.image || !d.background || !port->ShowsImages(document)) return;
    BackgroundImage image;
    if (!port->FindImage(document, d.element, d.image, image)) return;
    int area_x = d.area_x;
    int area_y = d.area_y;
    int area_width = d.area_width;
    int area_height = d.area_height;
    if (d.background->attachment == kAttachmentFixed) {
        // Against the view: its size at its scroll position, seen from the
        // device origin.
        area_x = device->GetScrollX() - device->GetViewOffsetX();
        area_y = device->GetScrollY() - device->GetViewOffsetY();
        area_width = device->GetVisibleWidth();
        area_height = device->GetVisibleHeight();
        port->MarkFixedBackground(document);
    } else if (d.border && d.area_less_borders) {
        // Only drawn borders shrink the area, and a fixed background skips this because it is
        // placed against the view.
        area_x += DrawnWidth(d.border->left);
        area_y += DrawnWidth(d.border->top);
        area_width -= DrawnWidth(d.border->left) + DrawnWidth(d.border->right);
        area_height -= DrawnWidth(d.border->top) + DrawnWidth(d.border->bottom);
    }
    constexpr int kPercent = 100;
    // Until the size is known the area stands in for it, so there is still a rectangle to register
    // for repainting.
    int image_width = image.size_known ? image.width : area_width;
    int image_height = image.size_known ? image.height : area_height;
    BackgroundTiles tiles = PlaceBackgroundImage(*d.background, image_width, image_height, area_x, area_y,
                                                 area_width, area_height, d.image_shift, d.width, d.height);
    if (tiles.width < 1 || tiles.height < 1) return;
    // Registered even when the image cannot be drawn yet, so that its later progress repaints this
    // place. Adding the view offset turns box coordinates into document coordinates.
    port->SetImagePaintedArea(document, d.element, d.image, tiles.x + device->GetViewOffsetX(),
                              tiles.y + device->GetViewOffsetY(), tiles.width, tiles.height);
    if (image.just_created) device->InvalidateRect(tiles.x, tiles.y, tiles.width, tiles.height);
    if (!image.drawable) return;
    port->DrawTiled(document, d.element, d.image, device, tiles.x, tiles.y, tiles.width, tiles.height, tiles.image_x,
                    tiles.image_y, kPercent);
}

void PaintBackground(LayoutDocument* document, DrawingDevice* device, const BoxDecorations& d) {
    if (d.width < 1 || d.height < 1) return;
    bool input = d.element && d.element->IsHtmlType(kTagInput);
    bool has_color = d.color != -1 && d.color != kNoColor;
    // An INPUT with a colour but no image paints nothing here; with an image it gets its colour as
    // well.
    if (!d.image && (!has_color || input)) return;
    if (has_color) {
        device->SetBackgroundColor(d.color);
        // The far corner is inclusive, hence the - 1.
        device->FillBackground(0, 0, d.width - 1, d.height - 1);
    }
    PaintBackgroundImage(document, device, d);
}

// The LEGEND box that opens a FIELDSET's content, null otherwise.
BlockBox* FindLegend(const BoxDecorations& d) {
    // Requiring a border here is what lets PaintFieldset dereference d.border without a test.
    if (!d.border || !d.element || !d.element->IsHtmlType(kTagFieldset)) return nullptr;
    LayoutBox* box = d.element->GetLayoutBox();
    BoxContent* content = box ? box->GetContent() : nullptr;
    LayoutBox* first = content ? content->GetFirstBlockBox() : nullptr;
    if (!first || !first->IsBlockBox() || !first->GetElement() || !first->GetElement()->IsHtmlType(kTagLegend))
        return nullptr;
    return static_cast<BlockBox*>(first);
}

// The frame of a FIELDSET starts at its legend's middle and leaves the
// legend's stretch of the top border out.
void PaintFieldset(LayoutDocument* document, DrawingDevice* device, const BoxDecorations& d, BlockBox* legend) {
    // With a legend at Y 0 and 20 high, top is 10, and a box 100 high gets a background 90 high,
    // moved down by 10.
    int top = legend->Y() + legend->GetHeight() / 2;
    BoxDecorations shifted = d;
    shifted.height = d.height - top;
    // Without a border, PaintBackgroundImage leaves the image area at its full size.
    shifted.border = nullptr;
    device->SetViewOffset(device->GetViewOffsetX(), device->GetViewOffsetY() + top);
    PaintBackground(document, device, shifted);
    // The offset must be back before the borders are drawn, since DrawBorders adds top itself.
    device->SetViewOffset(device->GetViewOffsetX(), device->GetViewOffsetY() - top);
    // A legend at X 12 and 60 wide in a box of 300 leaves the pieces 0 to 12 and 72 to 300.
    const int pieces[2][2] = {{0, legend->X()}, {legend->X() + legend->GetWidth(), d.width}};
    DrawBorders(device, *d.border, top, d.width, d.height, pieces, 2);
}

}  // namespace

bool IsPaintedColor(std::int32_t color) { return color != -1 && color != kNoColor; }

BackgroundImagePort* GetBackgroundImagePort() { return GlobalBackgroundPort; }
// The former port is not deleted; passing null turns background images off.
void SetBackgroundImagePort(BackgroundImagePort* port) { GlobalBackgroundPort = port; }

BackgroundTiles PlaceBackgroundImage(const BackgroundProperties& background, int image_width, int image_height,
                                     int area_x, int area_y, int area_width, int area_height, int shift, int width,
                                     int height) {
    BackgroundTiles tiles;
    // The image corner stays unclamped even when negative, because it is the origin that keeps
    // clipped or repeated tiles aligned. The shift applies to this axis only.
    tiles.image_x = area_x +
                    PositionOnAxis(background.horizontal_position, background.horizontal_is_percentage != 0,
                                   area_width, image_width) -
                    shift;
    tiles.image_y = area_y + PositionOnAxis(background.vertical_position, background.vertical_is_percentage != 0,
                                            area_height, image_height);
    // Repeating down the page still means a single column, and repeating across a single row.
    bool one_column = background.repeat == kNoRepeat || background.repeat == kRepeatY;
    bool one_row = background.repeat == kNoRepeat || background.repeat == kRepeatX;
    TileAxis(one_column, tiles.image_x, image_width, width, tiles.x, tiles.width);
    TileAxis(one_row, tiles.image_y, image_height, height, tiles.y, tiles.height);
    return tiles;
}

void PaintBoxDecorations(LayoutDocument* document, DrawingDevice* device, const BoxDecorations& d) {
    // Leaving before FindLegend keeps both paths from running without a painter.
    if (!device || !device->GetPainter()) return;
    if (BlockBox* legend = FindLegend(d)) {
        PaintFieldset(document, device, d, legend);
        return;
    }
    PaintBackground(document, device, d);
    if (d.outline) DrawOutline(device, *d.outline, d.width, d.height);
    if (d.border) {
        const int whole[1][2] = {{0, d.width}};
        DrawBorders(device, *d.border, 0, d.width, d.height, whole, 1);
    }
}

}  // namespace velka
