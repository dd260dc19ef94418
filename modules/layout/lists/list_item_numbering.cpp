/*
 * Gives list items their numbers and marker sizes, and marks items dirty after a reflow. The
 * running number lives in the container's line-building state: an item reads it and writes its own
 * number back, so items must be numbered in list order. The marker's size comes from the
 * list-style type first, then from an image of known size, and its width is adjusted last for an
 * inside or outside position.
 */
#include "layout/lists/list_item_numbering.h"

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "core/text/uni_string.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "layout/lists/list_marker_text.h"
#include "layout/paint/box_decorations.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr int kSmallBullet = 10;
constexpr int kBullet = 15;
constexpr int kMarkerTextExtra = 8;
constexpr int kMinimumImageWidth = 15;

// The number of a VALUE text: leading digits (with a sign), at most the
// largest ordinal.
std::int64_t ParseValue(const char16_t* text) {
    while (*text == u' ') ++text;
    bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+') ++text;
    std::int64_t value = 0;
    // Clamping after each digit keeps the product far inside 64 bits however long the text is.
    // Reading stops at the first other character, so 12abc gives 12 and a text without digits
    // gives 0.
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        value = value * 10 + (*text - u'0');
        if (value > ListItemMarker::kNumberMask) value = ListItemMarker::kNumberMask;
    }
    return negative ? -value : value;
}

// The number of a numeric attribute's text, none when the attribute is
// missing.
bool ReadNumber(const MarkupElement* element, int key, std::int64_t& number) {
    UniString text;
    const char16_t* value = element->GetAttrText(key, element->NamespaceIndex(), false, &text);
    if (!value) return false;
    number = ParseValue(value);
    return true;
}

// Without a VALUE the number follows the stored one: after an item with VALUE 7 the next gets 8.
// Without a state nothing is carried over and such an item gets 1.
int Ordinal(MarkupElement* element, CascadeEntry* level) {
    LineLayoutState* state = level && level->container ? level->container->GetState() : nullptr;
    std::int64_t value = 0;
    int ordinal = ReadNumber(element, kAttrValue, value) ? static_cast<int>(value)
                                                        : (state ? state->list_counter_start : 0) + 1;
    if (state) state->list_counter_start = ordinal;
    return ordinal;
}

bool IsBullet(int style) { return style >= kCssKeywordDisc && style <= kCssKeywordBox; }

}  // namespace

void NumberListItem(MarkupElement* element, CascadeEntry* level, LayoutContext* context, ListItemMarker& marker) {
    if (!element || !level) return;
    const CascadedProps& props = level->properties;
    LayoutDocument* document = context ? context->document : nullptr;
    int ordinal = Ordinal(element, level);
    marker.ordinal_word = static_cast<std::uint32_t>(ordinal) & ListItemMarker::kNumberMask;
    int style = props.list_style_type;
    int mode = document ? document->GetLayoutMode() : 0;
    if (IsBullet(style)) {
        DocumentTree* tree = context ? context->tree : nullptr;
        int side = kBullet;
        if (mode == 1 || mode == 2)
            side = kSmallBullet;
        else if (tree && tree->HasLayoutFlag())
            side = props.font_size / 3 + kMarkerTextExtra;
        marker.width = marker.height = static_cast<std::int16_t>(side);
    } else if (IsNumbering(style)) {
        char16_t text[kMarkerTextSize];
        // PaintListMarker builds its text with the same full stop and buffer size; the two calls
        // must change together, or the width measured here no longer fits what is drawn.
        int length = MakeListMarkerText(ordinal, style, u".", text, kMarkerTextSize, false);
        DrawingDevice* device = context ? context->device : nullptr;
        int width = device ? device->GetStringWidth(text, length) : 0;
        marker.width = static_cast<std::int16_t>(width + kMarkerTextExtra);
        // This is the ascent plus half the leading: ascent 12, descent 4 and line height 20 give
        // 14.
        marker.height = static_cast<std::int16_t>((props.font_ascent + ResolveLineHeight(props) - props.font_descent) / 2);
    }
    // An image replaces the size only once its own is known; until then the size from the
    // list-style type stands.
    if (props.list_style_image) {
        marker.ordinal_word |= ListItemMarker::kHasImage;
        BackgroundImagePort* port = GetBackgroundImagePort();
        BackgroundImage image;
        if (port && port->ShowsImages(document) && port->FindImage(document, element, props.list_style_image, image) &&
            image.size_known) {
            marker.ordinal_word |= ListItemMarker::kImageSizeKnown;
            marker.width = static_cast<std::int16_t>(image.width < kMinimumImageWidth ? kMinimumImageWidth : image.width);
            marker.height = static_cast<std::int16_t>(image.height);
        }
    }
    // MakeMarkerRoom tells an inside marker by its negative width. A width of 15 with a left
    // padding of 40 becomes -15 inside and 55 outside.
    if (props.list_style_position == kCssKeywordInside)
        marker.width = static_cast<std::int16_t>(-marker.width);
    else
        marker.width = static_cast<std::int16_t>(marker.width + props.padding_left);
}

int ListCounterStart(const MarkupElement* element) {
    std::int64_t start = 0;
    if (!element || !element->IsHtmlType(kTagOl) || !ReadNumber(element, kAttrStart, start)) return 0;
    // START 5 gives 4, to which Ordinal adds 1 for the first item.
    return static_cast<int>(start - 1);
}

void CheckListItemAfterReflow(LayoutBox* box, LayoutDocument* document, const ListItemMarker& marker) {
    // A negative word means that bit 31, kImageSizeKnown, is set; such an item is not marked
    // dirty.
    if (!box || static_cast<std::int32_t>(marker.ordinal_word) < 0) return;
    if (MarkupElement* element = box->GetElement())
        element->MarkDirty(document ? document->GetDocumentTree() : nullptr, false, false);
}

}  // namespace velka
