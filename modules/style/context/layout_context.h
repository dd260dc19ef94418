#pragma once

#include <cstdint>

#include "core/prefs/rendering_mode_keys.h"

namespace velka {

class DocumentTree;
class DrawingDevice;
class LayoutDocument;
class MarkupElement;
class TextSelection;

// Pass modes of a layout context.
inline constexpr int kPassNormal = 2;
inline constexpr int kPassPaged = 4;
inline constexpr int kPassSmallScreenSuspended = 8;

// Page modes of a pass: continuous layout, the first paged pass, and a
// paged pass that applies the page breaks kept from the one before.
inline constexpr int kPageModeContinuous = 0;
inline constexpr int kPageModeFirstPass = 1;
inline constexpr int kPageModeBreakPass = 2;

// The record that one layout pass carries down the box tree: the document
// with its drawing device and tree, the element at which the pass stops,
// the pass mode and the rendering-mode settings that the boxes consult.
struct LayoutContext {
    // A context for the document, or an empty one (pass mode 2, "ttt" 2,
    // everything else null or 0) without one.
    explicit LayoutContext(LayoutDocument* document);

    LayoutDocument* document = nullptr;
    DrawingDevice* device = nullptr;
    DocumentTree* tree = nullptr;
    // A box sets it when its position or size changed in this pass.
    int changed = 0;
    // The document's window asks for a paged projection pass: in a paged
    // pass the flag holds the page mode (1 the first pass, 2 a pass over
    // the page breaks kept from before).
    int window_flag = 0;
    MarkupElement* second_element = nullptr;
    // The pass ends when it reaches this element; null lays out everything.
    MarkupElement* stop_element = nullptr;
    int pass_mode = kPassNormal;
    // The view's selection, null when there is none or it is empty.
    TextSelection* selection = nullptr;
    int box_value = 0;
    // Set while a walker pushes a level only to read its properties: a
    // pending level is then not resynchronised.
    int properties_only = 0;
    // The document's positioning origin: the device origin of the nearest
    // positioned box whose layout runs, against which absolutely positioned
    // descendants are placed (the view's origin at the top).
    int positioning_x = 0;
    std::int32_t positioning_y = 0;
    // How deep the open-quote and close-quote items of generated content
    // have nested quotes so far in the pass.
    int quote_depth = 0;
    // Rendering-mode settings: table sizing "tcs", "ttt", "tfc" = 1,
    // "tcn" = 1, the table-header flag, "ttm".
    std::int16_t table_sizing = 0;
    std::int16_t table_text = 2;
    bool fit_columns = false;
    bool column_nowrap = false;
    bool table_headers = false;
    std::int16_t table_mode = 0;

    // The page mode: the window flag in a paged pass, else continuous.
    int PageMode() const { return pass_mode == kPassPaged ? window_flag : kPageModeContinuous; }
};

// The rendering-mode set (0 to 3) of a layout mode 1 to 4; -1 for mode 0.
int RenderingModeIndex(int layout_mode);

// A rendering-mode preference: the preference store's value, its default
// without a store, 0 for an unknown key or mode.
int RenderingModePref(int mode_index, RenderingModeKey key);

// What the small-screen image rule decides for an IMG element.
inline constexpr int kImageKept = 0;
inline constexpr int kImageHidden = 1;
inline constexpr int kImageShownAsAltText = 48;

// The small-screen rule for images: small spacer images and very large
// images are hidden, small images with ALT text are replaced by it; images
// inside links stay. Mode 0 and documents that suspend the small-screen
// rules keep every image.
int ApplyLayoutModeDefaults(const MarkupElement* image, LayoutDocument* document);
// The same rule in a known layout mode; the document, when given, tells the
// sizes of decoded images.
int ApplyImageRule(const MarkupElement* image, int layout_mode, LayoutDocument* sizes);

// The current text selection, or null when it is empty.
class TextSelection {
public:
    virtual ~TextSelection() = default;
    virtual bool IsEmpty() const = 0;
};

}  // namespace velka
