#pragma once

#include <cstdint>
#include <memory>

#include "core/messages/timer_port.h"
#include "core/prefs/font_description.h"
#include "platform/graphics/color_value.h"
#include "platform/graphics/platform_rect.h"
#include "platform/windows/view_paint_listener.h"
#include "platform/windows/view_pointer_listener.h"
#include "platform/windows/view_window.h"

namespace velka {

class DocumentHolderPort;
class DocumentViewListeners;
class Font;
class Image;
class ImageUser;
class PageScrollContainer;
class PageScrollbar;
class Painter;
class PlatformBitmap;
class Timer;
class TopLevelWindow;

// Scrollbar modes of a view.
inline constexpr int kScrollbarsNever = 0;
inline constexpr int kScrollbarsAlways = 1;
inline constexpr int kScrollbarsAutomatic = 2;

// Border styles (CSS keyword codes).
inline constexpr int kBorderDotted = 149;
inline constexpr int kBorderDashed = 150;
inline constexpr int kBorderSolid = 151;
inline constexpr int kBorderDouble = 152;
inline constexpr int kBorderGroove = 153;
inline constexpr int kBorderRidge = 154;
inline constexpr int kBorderInset = 155;
inline constexpr int kBorderOutset = 156;

// The border and fill calls take kNoColor and kInvertColor of
// platform/graphics/color_value.h beside plain, named and system colours, and
// this for the colour of the text.
inline constexpr std::int32_t kCurrentColor = -1;

// The dark and light shades of the 3D border styles: greyish colours (red
// and blue within 10 of green) halve towards black and white, others go a
// quarter less far.
void DeriveShades(std::uint32_t color, std::uint32_t& dark, std::uint32_t& light);

// Draws on the painter after the document, at the end of a paint.
class DevicePaintExtra {
public:
    virtual ~DevicePaintExtra() = default;
    virtual void Paint(Painter* painter) = 0;
};

// The drawing device of one document view: it owns the view window, maps
// document coordinates (pixels at zoom 100) to screen pixels with a zoom
// percent, a scroll position and a view offset, holds the state of one
// painting pass (painter, colour, font description and font) and collects
// the area to repaint, which it paints at once, when updates are unlocked or
// after a delay. Layout, documents and widgets draw, measure and scroll
// through it. Main thread only.
//
// Coordinate conversions truncate toward zero; at zoom 100 every value
// passes unchanged. Rectangles are scaled by their edges, so adjacent
// rectangles stay adjacent, and a nonzero size never becomes 0. Lengths
// measured on the screen go back to document units rounding up.
//
// The view of a holder's documents stands in a scroll container beside its
// vertical and horizontal scrollbars when the widget toolkit has registered
// its page-widget makers; without them (and for views without a holder) the
// view window is placed directly in its parent and shows no scrollbars.
class DrawingDevice : public TimerListener {
public:
    DrawingDevice(DocumentHolderPort* holder, int scrollbar_mode);
    ~DrawingDevice() override;
    DrawingDevice(const DrawingDevice&) = delete;
    DrawingDevice& operator=(const DrawingDevice&) = delete;

    // A device whose view window is made inside the parent window (or the
    // parent view window), given the parent's size and shown; null when the
    // device or its window cannot be made.
    static DrawingDevice* CreateForWindow(TopLevelWindow* parent, ViewWindow* parent_view, int width, int height,
                                          DocumentHolderPort* holder, int scrollbar_mode);
    // A device for a holder's documents: a frame's view is made inside the
    // parent document's view, any other inside the browser window. -2 when
    // the device or its window cannot be made.
    [[nodiscard]] static int CreateForDocument(DocumentHolderPort* holder, int scrollbar_mode,
                                               ViewWindow* parent_view, DrawingDevice*& out);

    // The window.
    [[nodiscard]] int CreateWindow(TopLevelWindow* parent, ViewWindow* parent_view);
    void Show(bool show, bool forget_window, int x_offset, int y_offset, ViewWindow* parent_view);
    bool IsVisible() const;
    void DestroyWindow();
    [[nodiscard]] int DeleteWindow();
    void ResizeWindow(int width, int height);
    void SetWindowGeometry(int x, int y, int width, int height, int parent_x, int parent_y, bool resize_document,
                           bool reformat);
    void UpdateWindowSize();
    ViewWindow* GetViewWindow() const { return view_.get(); }
    DocumentHolderPort* GetHolder() const { return holder_; }
    // The holder's listeners of the view, null when the device paints the
    // holder's document itself.
    DocumentViewListeners* GetViewListeners() const { return view_listeners_.get(); }

    // Coordinates.
    int GetZoom() const { return zoom_; }
    int ToScreenLength(int v) const { return zoom_ == 100 ? v : v * zoom_ / 100; }
    int ToScreenWidth(int v) const;
    PlatformPoint ToScreenPoint(int x, int y) const { return {ToScreenLength(x), ToScreenLength(y)}; }
    PlatformRect ToScreenRect(int x, int y, int width, int height) const;
    PlatformRect ToScreenRectSized(int x, int y, int width, int height) const;
    PlatformRect ToDocumentRect(int x, int y, int width, int height) const;
    int ToDocumentLength(int v) const { return zoom_ == 100 ? v : (zoom_ + 100 * v - 1) / zoom_; }
    // A position on the screen in document units, truncated.
    int ToDocumentPosition(int v) const { return zoom_ == 100 ? v : v * 100 / zoom_; }
    // A document point of a drawing call on the screen: moved by the view
    // offset and the scroll position, then scaled.
    PlatformPoint DocumentToScreen(int x, int y) const;

    // Zoom and scrolling.
    void SetZoom(int percent, bool apply);
    int GetScrollStep() const { return scroll_step_; }
    int RoundDownToScrollStep(int& position) const;
    int RoundUpToScrollStep(int length) const;
    void ScrollTo(int x, int y, bool force);
    void ScrollToX(int x) { ScrollTo(x, scroll_y_, false); }
    void ScrollToY(int y);
    void InitScrollPosition(int x, int y);
    void ScrollWindowRect(const PlatformRect& screen_rect, int dx, int dy);
    int GetScrollX() const { return scroll_x_; }
    int GetScrollY() const { return scroll_y_; }
    int GetVisibleWidth() const;
    int GetVisibleHeight() const;
    int GetWidthWithoutScrollbar() const;
    int GetHeightWithoutScrollbar() const;
    // The document's size in document units; the scrollbars' ranges follow
    // it at once.
    void SetDocumentExtent(int width, int height);
    int GetDocumentWidth() const { return document_width_; }
    int GetDocumentHeight() const { return document_height_; }
    bool IsScrolledToEnd() const;
    void UpdateScrolledToEnd();

    // Scrollbars: kScrollbarsNever, kScrollbarsAlways or kScrollbarsAutomatic,
    // applied by the next UpdateScrollbars.
    void SetScrollbarMode(int mode) { scrollbar_mode_ = mode; }
    int GetScrollbarMode() const { return scrollbar_mode_; }
    // After a layout: the document's size, a scroll to (x, y) when scroll is
    // set, the scrollbars and the visible size brought up to date. Only with
    // a view window.
    void SetDocumentSize(int width, int height, int x, int y, bool scroll);
    // Shows the scrollbars the mode and the document extent ask for, sets
    // their ranges and steps, places them and sizes the view beside them;
    // the current document is resized when the vertical scrollbar came or
    // went.
    void UpdateScrollbars();
    // A document is shown anew: the automatic vertical scrollbar is no
    // longer kept, and only mode "always" shows the scrollbars until the
    // next update.
    void ResetScrollbars();
    bool IsVerticalScrollbarShown() const { return vertical_shown_; }
    bool IsHorizontalScrollbarShown() const { return horizontal_shown_; }
    // The scrollbar widgets, null without a scroll container.
    PageScrollbar* GetVerticalScrollbar() const { return vertical_scrollbar_; }
    PageScrollbar* GetHorizontalScrollbar() const { return horizontal_scrollbar_; }

    // The document-coordinate origin that layout moves while it paints
    // nested content.
    void SetViewOffset(int x, int y) {
        view_offset_x_ = x;
        view_offset_y_ = y;
    }
    int GetViewOffsetX() const { return view_offset_x_; }
    int GetViewOffsetY() const { return view_offset_y_; }

    // Clipping, only while painting.
    [[nodiscard]] int PushClipRect(int x, int y, int width, int height);
    void PopClipRect();
    PlatformRect GetClipInDocument() const;

    // Painting and updates.
    void BeginPaint(const PlatformRect& screen_rect, DevicePaintExtra* extra);
    void Invalidate(int x, int y, int width, int height, bool timed);
    void InvalidateRect(int x, int y, int width, int height) { Invalidate(x, y, width, height, false); }
    void RequestUpdate();
    void LockUpdates(bool lock);
    int GetUpdateLockCount() const { return update_lock_count_; }
    void PaintPending();
    void StartDelayedUpdate();
    void FireUpdateTimer();
    bool IsUpdateTimerRunning() const { return update_timer_ != nullptr; }
    void OnTimeOut(TimerPort* timer) override;
    PlatformRect GetPendingUpdate() const { return pending_update_; }
    void GetDpi(int& x, int& y);

    // Colours and defaults.
    void SetColor(int red, int green, int blue);
    void SetColorValue(std::int32_t style_color);
    std::uint32_t GetColor() const { return current_color_; }
    void SetBackgroundColor(std::int32_t style_color);
    void ResetBackgroundColor() { use_default_background_ = true; }
    std::uint32_t GetBackgroundColor() const { return background_color_; }
    void FillBackground(int x1, int y1, int x2, int y2);
    void ResetFontAndColor();
    const FontDescription& GetFontDescription() const { return font_description_; }
    int GetCurrentFontNumber() const { return current_font_number_; }

    // Fonts. The current font follows the current description, looked up
    // in the font cache for the zoom when the description changed.
    // UpdateFont: 0, or -2 (reported) when no font can be made; the previous
    // font then stays.
    [[nodiscard]] int UpdateFont();
    void SetFont(int number);
    void SetFontDescription(const FontDescription& description);
    // 1 normal, 2 italic; other values change nothing.
    void SetFontStyle(int style);
    void SetFontSize(int size);
    Font* GetCurrentFont();
    // A font of the current description for the caller, who gives its use
    // back to the font cache.
    Font* LookupFont();
    int GetFontAscent();
    int GetFontDescent();
    int GetFontInternalLeading();
    int GetFontHeight();
    int GetFontAverageCharWidth();
    // A spacing in document units added after every character that the
    // device measures and draws (the text's letter-spacing).
    void SetExtraSpacing(int spacing) { extra_spacing_ = spacing; }
    int GetExtraSpacing() const { return extra_spacing_; }

    // Text, in document units; drawing only while painting, with the text's
    // top-left corner at the point. Widths of 0 without a font.
    int GetStringWidth(const char16_t* text, int length);
    int MeasureString(const char16_t* text, int length);
    // With the transforms and small caps of the text flags.
    unsigned GetTextWidth(const char16_t* text, int length, int flags);
    void DrawString(int x, int y, const char16_t* text, int length);
    void DrawText(int x, int y, const char16_t* text, int length, int flags);
    // Draws in runs, each in a face that can show it; x and y are already
    // moved by the view offset and the scroll.
    void DrawStringWithFallbackFonts(int x, int y, const char16_t* text, int length);
    // A text box with a one-pixel inset frame in the background colour.
    void DrawFramedText(int x, int y, int width, int height, const char16_t* text, int length);

    // Borders, lines, shapes and fills, in document coordinates; nothing is
    // drawn outside painting. Colours are style colour values: kNoColor
    // draws nothing, kInvertColor inverts the pixels, -1 is the current
    // colour.
    //
    // One edge of a CSS border in a border style (dotted 149 to outset 156):
    // (x, y) starts its outermost line; horizontal edges run right, vertical
    // ones down; the first side (top, left) has its inner lines at +1, +2,
    // ..., the other side at -1, -2, ...; the neighbour widths are those of
    // the edges meeting it at its start and end, for mitred corners.
    void DrawBorderEdge(int x, int y, int length, int width, int style, std::int32_t color, bool horizontal,
                        bool first_side, int start_neighbour_width, int end_neighbour_width);
    void FillRectWithColor(int x, int y, int width, int height, std::int32_t color);
    void FillRect(const PlatformRect& rect);
    void DrawRect(const PlatformRect& rect);
    void DrawRectAt(int x, int y, int width, int height) { DrawRect({x, y, width, height}); }
    void InvertRect(const PlatformRect& rect);
    void FillEllipse(const PlatformRect& rect);
    void FillEllipseAt(int x, int y, int width, int height) { FillEllipse({x, y, width, height}); }
    void DrawEllipse(int x, int y, int width, int height);
    void DrawLine(PlatformPoint from, PlatformPoint to, int width);
    void DrawAxisLine(PlatformPoint point, int length, bool vertical, int width);
    // The rectangle is scaled without the view offset and the scroll.
    void InvertFrame(const PlatformRect& rect, int frame_width);
    void InvertWideFrame(const PlatformRect& rect) { InvertFrame(rect, 2); }
    void InvertViewFrame();

    // Images and bitmaps; nothing is drawn outside painting, and a bitmap
    // or image without pixels yet draws nothing. Each answers 0, or -2
    // when memory for the software composition ran out (reported to the
    // memory manager; the rest of the page still paints).
    //
    // The source rectangle of a bitmap (in its pixels) onto a screen
    // rectangle, scaled when the sizes differ: through the painter when it
    // draws that kind of bitmap (plain, with a transparent colour, with
    // alpha), else composed in software when the painter draws plain
    // bitmaps, else as near as the painter comes.
    [[nodiscard]] int BlitBitmap(PlatformBitmap* bitmap, const PlatformRect& source,
                                 const PlatformRect& destination);
    // The source rectangle of the image's current frame onto a document
    // rectangle; of a partly decoded image only the decoded rows.
    [[nodiscard]] int DrawImage(Image& image, const PlatformRect& source, const PlatformRect& rect, ImageUser* user);
    // A document rectangle tiled with the image at the background scale
    // percent, the tile grid moved left and up by the offset. A one-pixel
    // image is a fill (nothing when it is fully transparent).
    [[nodiscard]] int DrawBackgroundImage(Image& image, const PlatformRect& rect, PlatformPoint offset,
                                          ImageUser* user, int scale);
    // A rectangle in document units already moved by the view offset and
    // the scroll, tiled with the bitmap: by the painter when it tiles, else
    // piece by piece, never beyond the visible area.
    [[nodiscard]] int DrawTiledBitmap(PlatformBitmap* bitmap, const PlatformRect& rect, PlatformPoint offset,
                                      int scale);

    // The painter of the painting pass in progress, null outside painting.
    Painter* GetPainter() const { return painter_; }
    // Draws with another painter (one that offers other bitmap modes, or
    // one drawing off-screen) and answers the one it replaces, which the
    // caller sets back before the paint ends. The incoming painter takes
    // the current colour and font, so drawing goes on as it was set up.
    Painter* ExchangePainter(Painter* painter);

private:
    class ViewListener;

    bool StartUpdateTimer(std::uint32_t milliseconds);
    void StopUpdateTimer();
    // Sizes the scroll container to the window size and the view to the
    // room the shown scrollbars leave.
    void SetViewSize(int width, int height, bool keep_document, bool resize_document, bool reformat);
    // The scroll container with its two scrollbars around the view, when
    // page widgets can be made: 0, or -2 with none made.
    [[nodiscard]] int CreateScrollContainer(TopLevelWindow* parent, ViewWindow* parent_view);
    void DestroyScrollContainer();
    void PlaceScrollbars();
    // The thickness of the vertical and the horizontal scrollbar, 0 while
    // hidden.
    int VerticalScrollbarWidth() const;
    int HorizontalScrollbarHeight() const;
    // Resizes the current document to the visible size, or to the window
    // size less scrollbars when its window takes the document size from
    // the window.
    void ResizeDocumentToView();
    // Whether the preference "Frames Show Active" marks this view as the
    // active frame of its window with a one-pixel border.
    bool ShowsActiveFrameBorder() const;
    void InvertActiveFrameEdges(bool left, bool top, bool right, bool bottom);
    void ReportError(int status);
    void ReleaseFont();
    // Applies the current colour to the painter.
    void ApplyColor();
    // Transforms the text into the shared scratch (or a heap buffer beyond
    // 1024 characters, kept in `heap`); null when memory ran out.
    static char16_t* TransformIntoScratch(const char16_t* text, int length, int flags,
                                          std::unique_ptr<char16_t[]>& heap);
    // Width of a screen measure of the text in document units (the font
    // must be present).
    int FontWidth(const char16_t* text, int length, Painter* painter);
    // Walks small-caps case runs, drawing them at (x, y) when draw is set;
    // the summed width.
    unsigned SmallCapsRuns(int x, int y, char16_t* text, int length, bool draw);
    // A font metric in document units after UpdateFont; 0 without a font.
    template <typename Metric>
    int FontMetric(Metric metric);
    // A document rectangle moved by the view offset and the scroll, scaled.
    PlatformRect ToScreenArea(const PlatformRect& rect) const;
    // Fills or inverts one piece of a border edge, in screen-relative
    // document units.
    void DrawEdgePiece(int along, int across, int length, bool horizontal, bool invert);

    int view_offset_x_ = 0;
    int view_offset_y_ = 0;
    bool window_deleted_ = false;
    int remembered_width_ = 0;
    int remembered_height_ = 0;
    std::unique_ptr<ViewWindow> view_;
    int document_width_ = 0;
    int document_height_ = 0;
    int scroll_step_ = 1;
    int zoom_ = 100;
    int window_x_ = 0;
    int window_y_ = 0;
    int window_width_ = 0;
    int window_height_ = 0;
    int visible_width_ = 0;
    int visible_height_ = 0;
    int scroll_x_ = 0;
    int scroll_y_ = 0;
    int asked_scroll_x_ = 0;
    int asked_scroll_y_ = 0;
    int scrollbar_mode_;
    std::unique_ptr<PageScrollContainer> scroll_container_;
    PageScrollbar* vertical_scrollbar_ = nullptr;
    PageScrollbar* horizontal_scrollbar_ = nullptr;
    bool vertical_shown_ = false;
    bool horizontal_shown_ = false;
    // In automatic mode the vertical scrollbar, once shown, stays until the
    // window size or the zoom changes, so that a document whose height
    // hovers around the view's does not make it flicker.
    bool vertical_kept_ = false;
    bool is_frame_ = false;
    DocumentHolderPort* holder_;
    int current_font_number_ = 0;
    std::uint32_t background_color_ = 0;
    std::uint32_t light_shade_ = 0;
    std::uint32_t dark_shade_ = 0;
    bool use_default_background_ = true;
    std::uint32_t current_color_ = 0;
    int extra_spacing_ = 0;
    FontDescription font_description_ = kDefaultFontDescription;
    int update_lock_count_ = 0;
    PlatformRect pending_update_;
    bool repaint_all_ = false;
    std::unique_ptr<Timer> update_timer_;
    bool scrolled_to_end_ = true;
    bool window_shown_ = false;
    Painter* painter_ = nullptr;
    Font* current_font_ = nullptr;
    std::unique_ptr<ViewListener> view_listener_;
    std::unique_ptr<DocumentViewListeners> view_listeners_;
};

// The rectangle that layout painting reads: the visible area of the view
// being painted, in document units.
inline PlatformRect GlobalVisibleAreaRect;

}  // namespace velka
