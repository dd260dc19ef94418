/*
 * Rewrites an element's cascaded record to fit a small screen in layout modes 1 to 4.
 * ApplySmallScreenRules settles floats and positions first, flattens author layout and adds
 * built-in looks below author level 2, then treats images, heights, tables, shading and white
 * space, and measures the available width last. The order matters because the steps share the
 * record: later ones read the display, margins and paddings that earlier ones left there.
 */
#include "style/computed/small_screen_rules.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/style_document_facts.h"
#include "style/cascade/style_module.h"
#include "style/computed/compute_element_properties.h"
#include "style/computed/mode_font_size.h"
#include "style/context/layout_context.h"
#include "style/fonts/style_table.h"
#include "style/vocabulary/css_keyword_list.h"

namespace velka {

namespace {

constexpr int kItalic = 2;
constexpr int kBold = 7;
constexpr int kUnderline = 1;
constexpr std::int32_t kShadeOuter = 0xEEEEEE;
constexpr std::int32_t kShadeInner = 0xDDDDDD;
// The widest BODY of the two narrowest modes.
constexpr int kNarrowBodyWidth = 240;
// Flag bit 7 of an element: the document marked it as a small image.
constexpr std::uint32_t kSmallImageMark = 0x80;

bool IsFloated(const CascadedProps& r) {
    return r.float_side == kCssKeywordLeft || r.float_side == kCssKeywordRight;
}

bool IsPositioned(const CascadedProps& r) { return r.position != kCssKeywordStatic; }

void SetMargins(CascadedProps& r, int top, int left, int right, int bottom) {
    r.margin_top = static_cast<std::int16_t>(top);
    r.margin_left = static_cast<std::int16_t>(left);
    r.margin_right = static_cast<std::int16_t>(right);
    r.margin_bottom = static_cast<std::int16_t>(bottom);
}

void SetPaddings(CascadedProps& r, int all) {
    r.padding_top = r.padding_left = r.padding_right = r.padding_bottom = static_cast<std::int16_t>(all);
}

// The flags alone express auto margins; the stored margins are zeroed so that neither the scaling
// nor AvailableWidth counts an old value.
void CentreHorizontally(CascadedProps& r) {
    r.margin_left = r.margin_right = 0;
    r.specified_flags |= kSpecifiedMarginLeftAuto | kSpecifiedMarginRightAuto;
}

// Rounds toward zero: 98 percent of 240 is 235.
int Percent(int value, int percent) { return value * percent / 100; }

bool IsFormControlOrButton(int type) {
    return type == kTagInput || type == kTagSelect || type == kTagTextarea || type == kTagKeygen ||
           type == kTagButton;
}

bool IsInsideDiv(const MarkupElement* element) {
    for (const MarkupElement* at = element->ParentElement(); at; at = at->ParentElement())
        if (at->IsHtmlType(kTagDiv)) return true;
    return false;
}

// Author layout flattened: static boxes without borders, paddings, margins
// or their own faces.
void Flatten(const MarkupElement* e, int type, CascadedProps& r, const CascadedProps& p) {
    r.position = kCssKeywordStatic;
    // Form controls and buttons keep their border widths and only change to the common control
    // style; any other element loses its border through a width of 0.
    for (BorderSide* side : r.border.Sides()) {
        if (IsFormControlOrButton(type))
            side->style = kControlBorderStyle;
        else
            side->width = 0;
    }
    SetPaddings(r, 0);
    // BR keeps the clear it already has, since that is what its CLEAR attribute asks for.
    if (!e->IsHtmlType(kTagBr)) r.clear = kCssKeywordBoth;
    SetMargins(r, 0, 0, 0, 0);
    // Auto margins are held in these flags, so zeroing the four margins would not remove them.
    r.specified_flags &= ~(kSpecifiedMarginLeftAuto | kSpecifiedMarginRightAuto | kSpecifiedMarginTopAuto |
                           kSpecifiedMarginBottomAuto);
    if (type != kTagFont) r.font_number = p.font_number;
}

// The built-in looks that replace the author's in the flattened modes.
void BuiltInLooks(const MarkupElement* e, int type, CascadedProps& r, int layout_mode,
                  const StyleDocumentFacts& facts) {
    int ns = e->NamespaceIndex();
    // The root is recognised by its own type because the type argument is -1 for an element that
    // is not HTML.
    if (e->Type() == kElementRoot) {
        r.position = kCssKeywordAbsolute;
        int arial = GlobalStyleTable ? GlobalStyleTable->FindFontNumber(u"Arial") : -1;
        // Without a style table or a match the face left by Flatten stays.
        if (arial >= 0) r.font_number = static_cast<std::int16_t>(arial);
    }
    switch (type) {
        case kTagA:
            if (e->HasAttr(kAttrHref, ns)) r.text_decoration |= kUnderline;
            break;
        case kTagArea: r.text_decoration |= kUnderline; break;
        case kTagP: SetMargins(r, 3, 0, 0, 1); break;
        case kTagI: case kTagEm: r.font_style = kItalic; break;
        case kTagB: case kTagDt: case kTagStrong: r.font_weight = kBold; break;
        // The indent is 1.3 times the font size: a size of 12 gives 156 / 10 = 15.
        case kTagLi: r.margin_left = static_cast<std::int16_t>(r.font_size * 13 / 10); break;
        case kTagDd: r.margin_left = r.font_size; break;
        case kTagH1: case kTagH2: case kTagH3: case kTagH4: {
            static constexpr int kTops[] = {8, 6, 4, 3};
            // The index relies on H1 to H4 having consecutive type numbers; H3 has index 2 and a
            // top margin of 4.
            r.margin_top = static_cast<std::int16_t>(kTops[type - kTagH1]);
            r.font_weight = kBold;
            break;
        }
        case kTagH5: case kTagH6: r.margin_top = 3; break;
        case kTagHr:
            r.border.top = BorderSide{1, kCssKeywordSolid, 0};
            r.margin_top = r.margin_bottom = 4;
            break;
        case kTagDiv: r.text_align = kCssKeywordLeft; break;
        case kTagFont: {
            static constexpr int kTops[] = {4, 6, 8, 8};
            int size = static_cast<int>(e->GetAttr(kAttrSize, kValueNumber, 0, ns));
            // Sizes 4 to 7 turn FONT into a block with space above it: size 5 reads entry 1, a
            // margin of 6. The block display also makes it a candidate for the heading shade
            // later.
            if (size >= 4 && size <= 7) {
                r.margin_top = static_cast<std::int16_t>(kTops[size - 4]);
                r.display = kCssKeywordBlock;
            }
            break;
        }
        case kTagBody:
            SetPaddings(r, 3);
            // AvailableWidth later takes the paddings off: for a block BODY to which no narrow fit
            // applies, 240 - 3 - 3 leaves 234.
            if (layout_mode <= 2 && !facts.keeps_body_width) r.available_width = r.max_width = kNarrowBodyWidth;
            break;
        case kTagInput:
            if (e->GetInputType() == 1 || e->HasAttr(kAttrSize, ns))
                r.max_width = static_cast<std::int16_t>(Percent(r.containing_width, 98));
            if (e->HasAttr(kAttrAlt, ns)) r.text_decoration |= kUnderline;
            break;
        case kTagEmbed: case kTagObject: case kTagApplet: r.display = kCssKeywordNone; break;
        case kTagTextarea: r.max_width = static_cast<std::int16_t>(Percent(r.containing_width, 98)); break;
        case kTagBlockquote:
            SetMargins(r, 2, r.font_size, r.font_size, 2);
            r.font_style = kItalic;
            break;
        default: break;
    }
    // Comes after the looks by type, so a box that still floats ends with a padding of 3 whatever
    // its type set.
    if (IsFloated(r)) SetPaddings(r, 3);
}

// Images fit the screen; spacers and huge images go, small ones may give
// way to their ALT text.
void ImageRules(MarkupElement* e, CascadedProps& r, int layout_mode, const StyleDocumentFacts& facts) {
    if (e->FirstChild()) return;
    // An image that is already hidden must stay so; any other gets a centred block of its own in
    // mode 1.
    if (layout_mode == 1 && r.display != kCssKeywordNone) {
        r.display = kCssKeywordBlock;
        CentreHorizontally(r);
        r.margin_top = r.margin_bottom = 2;
    }
    // Only marked images are put to ApplyImageRule. Its answer comes after the mode 1 layout and
    // replaces the block display chosen there.
    if (!(e->Flags() & kSmallImageMark)) return;
    switch (ApplyImageRule(e, layout_mode, facts.layout_document)) {
        case kImageHidden: r.display = kCssKeywordNone; break;
        case kImageShownAsAltText:
            r.display = kCssKeywordInline;
            r.content = StyleModule::AltTextContent();
            break;
        default: break;
    }
}

void ShadeBlock(CascadedProps& r, std::int32_t color) {
    r.background.color = color;
    SetMargins(r, 2, 2, 2, 2);
    SetPaddings(r, 2);
}

// Narrow fit: widths of images and blocks cap the width their content is
// fitted to, and their left margins and paddings (and the offsets of
// positioned boxes) shrink with the scale; a scaled value no longer stays
// fixed when the container changes. The cap, or -1.
int ScaleForNarrowFit(int type, CascadedProps& r, const StyleDocumentFacts& facts) {
    const int n = facts.narrow_fit_numerator;
    const int d = facts.narrow_fit_denominator;
    // Without a positive fraction nothing is scaled and there is no cap, which also keeps the
    // division below from dividing by zero.
    if (n <= 0 || d <= 0) return -1;
    // The product is formed in long long so that it cannot overflow an int before the division:
    // 300 scaled by 3/4 is 900 / 4 = 225.
    auto scaled = [n, d](int value) { return static_cast<std::int16_t>(static_cast<long long>(value) * n / d); };
    int cap = -1;
    if (IsImageLikeType(type) || r.display == kCssKeywordBlock) {
        // The width itself is left alone; only the cap carries the scaled value to AvailableWidth.
        // A width that is not positive gives no cap.
        if (r.width > 0) cap = scaled(r.width);
        if (r.margin_left > 0) {
            r.margin_left = scaled(r.margin_left);
            r.specified_flags |= kSpecifiedMarginLeftPercent;
        }
        if (r.padding_left > 0) {
            r.padding_left = scaled(r.padding_left);
            r.specified_flags |= kSpecifiedPaddingLeftPercent;
        }
    }
    if (IsPositioned(r) && r.left != CascadedProps::kAuto16) r.left = scaled(r.left);
    return cap;
}

// The width left for the content of the element's lines; a capped fitting
// width bounds the element's minimum and maximum widths instead.
void AvailableWidth(const MarkupElement* e, CascadedProps& r, const CascadedProps& p, int layout_mode, int cap) {
    bool narrow = layout_mode <= 2;
    // In modes 1 and 2 the content of a table cell starts from its containing width instead of the
    // available width already in the record.
    if (narrow && p.display == kCssKeywordTableCell) r.available_width = static_cast<std::int16_t>(r.containing_width);
    int available = r.available_width;
    if (r.display == kCssKeywordBlock) {
        // A negative border width counts as 0, so it cannot widen the content.
        available -= std::max<int>(r.border.left.width, 0) + r.padding_left + r.margin_left;
    } else if (IsPositioned(r) && r.left != CascadedProps::kAuto16) {
        available -= r.left;
    }
    if (cap >= 0) {
        r.min_width = static_cast<std::int16_t>(std::min<int>(r.min_width, cap));
        // A maximum of -1 or 0x7fff is none.
        if (r.max_width < 0 || r.max_width > cap) r.max_width = static_cast<std::int16_t>(cap);
    } else if (narrow && (r.width == CascadedProps::kAuto16 || e->IsHtmlType(kTagBody))) {
        // The right side is taken off too when the width is open. With 200 available and a border
        // of 1, a padding of 3 and a margin of 4 on either side, a block keeps 200 - 8 - 8 = 184.
        available -= std::max<int>(r.border.right.width, 0) + r.padding_right + r.margin_right;
    }
    // Sides wider than the space itself leave 0, not a negative width.
    r.available_width = static_cast<std::int16_t>(std::max(available, 0));
}

}  // namespace

void ApplySmallScreenRules(MarkupElement* e, CascadedProps& r, const CascadedProps& p, const DocumentTree* document,
                           const StyleDocumentFacts& facts, const ModeSettings& mode) {
    int layout_mode = LayoutModeOf(document);
    // ReadModeSettings makes the same test, so settings read for the same document and facts are
    // not its plain defaults past this point.
    if (layout_mode < 1 || layout_mode > 4 || facts.small_screen_suspended) return;
    int index = mode.mode_index;
    // With -1 no tag comparison below can match an element of another namespace whose type number
    // happens to equal an HTML tag's.
    int type = e->IsHtml() ? e->Type() : -1;
    // Floats are dropped before BuiltInLooks, which pads only boxes that still float.
    if (RenderingModePref(index, kModeIfl) == 0) r.float_side = kCssKeywordNone;
    if (type == kTagIframe && facts.inline_frames_follow_documents) r.height = CascadedProps::kAuto32;
    // Level 2 keeps the author's layout, apart from the position where the facts ask for static
    // boxes; lower levels lose it and get the built-in looks.
    if (mode.author_level < 2) {
        Flatten(e, type, r, p);
        BuiltInLooks(e, type, r, layout_mode, facts);
    } else if (facts.static_positioning && e->Type() != kElementRoot) {
        r.position = kCssKeywordStatic;
    }
    // In modes 1 and 2 images keep their height, while other elements go back to an automatic one
    // and grow with their content.
    if (type == kTagImg)
        ImageRules(e, r, layout_mode, facts);
    else if (layout_mode <= 2)
        r.height = CascadedProps::kAuto32;
    if (r.display == kCssKeywordTable) {
        if (RenderingModePref(index, kModeTcs) == 2) CentreHorizontally(r);
        if (layout_mode <= 2) {
            r.border_spacing_x = static_cast<std::int16_t>(std::min<int>(r.border_spacing_x, 2));
            r.border_spacing_y = static_cast<std::int16_t>(std::min<int>(r.border_spacing_y, 2));
        }
    }
    // Shading replaces the margins and paddings set so far: the top margin of 8 that BuiltInLooks
    // gives an H1 becomes 2.
    if (RenderingModePref(index, kModeShb) == 1) {
        bool heading = type == kTagH1 || type == kTagH2 || type == kTagH3;
        if (heading || (type == kTagFont && r.display == kCssKeywordBlock))
            ShadeBlock(r, kShadeOuter);
        else if (type == kTagDiv)
            ShadeBlock(r, IsInsideDiv(e) ? kShadeInner : kShadeOuter);
    }
    r.table_layout = kCssKeywordAuto;
    if (RenderingModePref(index, kModeIsb) == 0) r.background.image = nullptr;
    // Long lines may wrap now; text that was "pre" still keeps its spaces and line breaks as
    // "pre-wrap".
    if (RenderingModePref(index, kModeThn) != 2) {
        if (r.white_space == kCssKeywordPre) r.white_space = kCssKeywordPreWrap;
        if (r.white_space == kCssKeywordNowrap) r.white_space = kCssKeywordNormal;
    }
    // Comes last because it measures the final borders, margins and paddings. The scaling is an
    // argument and so runs before AvailableWidth, which then subtracts the scaled margins.
    AvailableWidth(e, r, p, layout_mode, ScaleForNarrowFit(type, r, facts));
}

}  // namespace velka
