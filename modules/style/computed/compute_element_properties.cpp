/*
 * Computes the property record of one element in a fixed sequence: reset from the parent, defaults
 * of the type and attributes, style hints, type rules, display corrections, small-screen rules,
 * and at last the values that need font metrics. Each step reads what the earlier ones left in the
 * record, so their order decides which source wins. HintDecoder writes the hints into the record,
 * while the loop here keeps the font size and the containing block up to date between them. The
 * document facts are shared between elements: a BODY stores its font size and text colour there.
 * At the root level a local initial record stands in for the parent.
 */
#include "style/computed/compute_element_properties.h"

#include <algorithm>
#include <string_view>

#include "core/prefs/preference_store.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_document_facts.h"
#include "style/cascade/style_module.h"
#include "style/cascade/style_hint_builder.h"
#include "style/computed/hint_decoder.h"
#include "style/computed/mode_font_size.h"
#include "style/computed/small_screen_rules.h"
#include "style/computed/type_attribute_defaults.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/layout_box_face.h"
#include "style/vocabulary/css_keyword_list.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

bool IsFormControl(int type) {
    return type == kTagInput || type == kTagSelect || type == kTagTextarea || type == kTagKeygen;
}

// Relative positioning does not count: such an element stays in the flow and keeps its display,
// margins and float.
bool IsPositioned(const CascadedProps& record) {
    return record.position == kCssKeywordAbsolute || record.position == kCssKeywordFixed;
}

bool IsFloated(const CascadedProps& record) {
    return record.float_side == kCssKeywordLeft || record.float_side == kCssKeywordRight;
}

// The element's own type rules, after its hints.
void ApplyTypeRules(MarkupElement* element, CascadedProps& r, const DocumentTree* document,
                    StyleDocumentFacts& facts) {
    // Elements that are not HTML get -1, so a type number of another vocabulary cannot match an
    // HTML case below.
    int type = element->IsHtml() ? element->Type() : -1;
    if (element->Type() == kElementRoot) r.position = kCssKeywordAbsolute;
    switch (type) {
        case kTagHr:
            // The alignment of a rule becomes auto margins: right makes the left margin auto,
            // center makes both auto, and left makes neither.
            if (r.text_align == kCssKeywordRight || r.text_align == kCssKeywordCenter)
                r.specified_flags |= kSpecifiedMarginLeftAuto;
            if (r.text_align == kCssKeywordCenter) r.specified_flags |= kSpecifiedMarginRightAuto;
            break;
        case kTagPre:
            // The size is reduced only when no font size was specified. ComputeElementProperties
            // has by now copied the parent's absolute-size flag, so a PRE inside an element with
            // an absolute size is not reduced either.
            if (!(r.specified_flags & (kSpecifiedAbsoluteFontSize | kSpecifiedRelativeFontSize)) &&
                !(GlobalPreferenceStore && GlobalPreferenceStore->GetUserFontsAndColorsEnabled(document->DisplayMode()))) {
                switch (r.font_size) {
                    case 24: r.font_size = 18; break;
                    case 32: r.font_size = 24; break;
                    case 48: r.font_size = 32; break;
                    // Other sizes are cut to whole pixels: 16 gives 13.76 and becomes 13.
                    default: r.font_size = static_cast<std::int16_t>(r.font_size * 0.86);
                }
            }
            break;
        case kTagBody:
            // The facts outlive this element, so what is computed later for the document can read
            // the BODY's size and colour from them.
            facts.base_font_size = r.font_size;
            facts.text_color = r.color;
            break;
        case kTagInput: case kTagSelect: case kTagButton: case kTagTextarea:
            // With styling of forms switched off, this runs after the hints and so replaces the
            // border style and width that they set.
            if (GlobalPreferenceStore && !GlobalPreferenceStore->IntegerPrefValue(kPrefEnableStylingOnForms)) {
                for (BorderSide* side : r.border.Sides()) {
                    side->style = kControlBorderStyle;
                    side->width = 2;
                }
            }
            break;
        case kTagLegend:
            r.margin_left = r.margin_right = 10;
            break;
        case kTagFieldset: {
            if (r.display == kCssKeywordInline) {
                r.display = kCssKeywordInlineBlock;
                r.width = CascadedProps::kAuto16;
            }
            // Only a border that is grooved on all four sides and has no colour on any gets the
            // grey. This must come before FixDisplay, which turns the missing colour -1 into the
            // text colour.
            bool grooved = true;
            for (BorderSide* side : r.border.Sides())
                grooved = grooved && side->color == -1 && side->style == kCssKeywordGroove;
            if (grooved)
                for (BorderSide* side : r.border.Sides()) side->color = 0xDEDEDE;
            break;
        }
        default: break;
    }
}

// An absolutely or fixed positioned element that does not float counts
// its percentages from its containing block: the box of the nearest
// positioned ancestor (the root's for fixed), when that box is a block
// whose level is on the chain above. The containing width is the box's
// width less the borders and paddings of that level, the height the box's.
void UseContainingBlock(const MarkupElement* element, CascadedProps& r, const CascadeEntry* parent_level) {
    // Without these conditions the record keeps the containing size it took from its parent or
    // container.
    if (!parent_level || !IsPositioned(r) || IsFloated(r)) return;
    MarkupElement* holder = FindContainerElement(element, true, r.position == kCssKeywordFixed, false);
    LayoutBoxFace* box = holder ? BoxFaceOf(holder) : nullptr;
    if (!box || !box->IsBlockBox()) return;
    for (const CascadeEntry* level = parent_level; level; level = level->Shallower()) {
        // The holder's borders and paddings are known only from its level on the chain. When it
        // has none there, the loop ends and the containing size stays as it was.
        if (level->element != holder) continue;
        const CascadedProps& edges = level->properties;
        // A box 200 wide with borders of 1 and paddings of 10 on both sides leaves 200 - 1 - 1 -
        // 10 - 10 = 178.
        r.containing_width = box->GetWidth() - edges.border.left.width - edges.border.right.width -
                             edges.padding_left - edges.padding_right;
        r.containing_height = box->GetHeight();
        return;
    }
}

// A border width can be negative, since the decoder does not raise it to 0, so it is limited here.
// Without that it would make the edges smaller than the paddings.
int VerticalEdges(const CascadedProps& record) {
    return std::max<int>(record.border.top.width, 0) + std::max<int>(record.border.bottom.width, 0) +
           record.padding_top + record.padding_bottom;
}

// The height that the percentages of the elements placed in the box of
// the record count from: its content height when its height does not
// depend on its content (a length, or a percentage of a base that is
// known), clamped by its minimum and maximum heights; outside standards
// mode an HTML or BODY of auto height passes its own base on, less its
// edges. kNoContainingHeight when the height depends on the content.
int ContentHeightForPercentages(const CascadedProps& owner_record, const MarkupElement* owner, bool standards) {
    const CascadedProps& o = owner_record;
    int height = o.height;
    if (height == CascadedProps::kAuto32) {
        bool passes = !standards && owner && (owner->IsHtmlType(kTagBody) || owner->IsHtmlType(kTagHtml));
        if (!passes || o.containing_height < 0) return kNoContainingHeight;
        return std::max(o.containing_height - VerticalEdges(o), 0);
    }
    // A negative height is a percentage, as HintDecoder::Sizes stores it: -50 with a base of 400
    // gives 200. The product is formed in 64 bits so that a large base cannot overflow.
    if (height < 0) {
        if (o.containing_height < 0) return kNoContainingHeight;
        height = static_cast<int>(static_cast<long long>(o.containing_height) * -height / 100);
    }
    // A negative maximum means none. The minimum is applied last and wins over the maximum: height
    // 300, maximum 200 and minimum 250 give 250.
    if (o.max_height >= 0) height = std::min<int>(height, o.max_height);
    height = std::max<int>(height, o.min_height);
    // With border-box sizing the height includes the edges, which must come off to leave the
    // content height.
    if (o.box_sizing == kCssKeywordBorderBox) height -= VerticalEdges(o);
    return std::max(height, 0);
}

bool ParentIsTableForCaption(int display) {
    return display == kCssKeywordTable || display == kCssKeywordInlineTable || display == kCssKeywordTableRowGroup ||
           display == kCssKeywordTableRow;
}

// Tells whether a display value can have an overflow other than visible. FixDisplay asks only
// after the display is final, because a float or a position can turn an inline into a block that
// keeps its overflow.
bool KeepsOverflow(int display, bool image_like) {
    switch (display) {
        case kCssKeywordWapMarquee: case kCssKeywordBlock: case kCssKeywordListItem: case kCssKeywordRunIn:
        case kCssKeywordCompact: case kCssKeywordTable: case kCssKeywordInlineTable: case kCssKeywordInlineBlock:
            return true;
        default:
            return image_like;
    }
}

void FixDisplay(MarkupElement* element, CascadedProps& r, const CascadedProps& p, bool has_parent_element,
                bool image_like) {
    // Positioning comes first because it clears the float, which keeps the float rule below from
    // acting on a positioned element. The inline flag must be set before the display is
    // overwritten, or the original display would be lost.
    if (IsPositioned(r)) {
        if (r.display == kCssKeywordInline) r.specified_flags |= kSpecifiedWasInline;
        if (r.display != kCssKeywordNone && r.display != kCssKeywordTable) r.display = kCssKeywordBlock;
        if (!(r.specified_flags & kSpecifiedMarginTop)) r.margin_top = 0;
        if (!(r.specified_flags & kSpecifiedMarginBottom)) r.margin_bottom = 0;
        r.float_side = kCssKeywordNone;
    }
    // An element whose content is generated hides its own children; the
    // generated nodes show, and so do the anonymous table parts that layout
    // puts around them (a cell around the text of a table-row
    // pseudo-element).
    bool ordinary = element->PseudoElementKind() == 0 && !(element->Flags() & kElementGeneratedFlag) &&
                    element->InsertedBy() != kInsertedByLayout;
    if ((p.content || p.replace) && ordinary) {
        r.display = kCssKeywordNone;
    } else if (r.display == kCssKeywordTableCaption && !ParentIsTableForCaption(p.display)) {
        r.display = kCssKeywordBlock;
    }
    // An element without a parent element, or directly below the root element, is made a block
    // just like a float. Displays none, marquee and table stay, and inline-table becomes table.
    if (IsFloated(r) || !has_parent_element) {
        if (r.display == kCssKeywordInlineTable) {
            r.display = kCssKeywordTable;
        } else if (r.display != kCssKeywordNone && r.display != kCssKeywordWapMarquee &&
                   r.display != kCssKeywordTable) {
            r.display = kCssKeywordBlock;
        }
    }
    if (r.overflow != kCssKeywordVisible && !KeepsOverflow(r.display, image_like)) r.overflow = kCssKeywordVisible;
    if (r.display == kCssKeywordWapMarquee) r.overflow = kCssKeywordHidden;
    for (BorderSide* side : r.border.Sides()) {
        // A style of none or hidden takes the width away whatever the hints gave, so later steps
        // can use the width without looking at the style. A colour still missing becomes the
        // element's text colour.
        if (side->style == kCssKeywordNone || side->style == kCssKeywordHidden) side->width = 0;
        if (side->color == -1) side->color = r.color;
    }
    // The alignment handed down by the parent is turned into auto margins, but only on sides where
    // no margin was specified: any value but left frees the left margin, and center frees the
    // right one too. A table cell or a positioned element does not take it over.
    if (p.inherited_align && !IsPositioned(r) && r.display != kCssKeywordTableCell) {
        r.inherited_align = p.inherited_align;
        if (p.inherited_align != kCssKeywordLeft && !(r.specified_flags & kSpecifiedMarginLeft))
            r.specified_flags |= kSpecifiedMarginLeftAuto;
        if (p.inherited_align == kCssKeywordCenter && !(r.specified_flags & kSpecifiedMarginRight))
            r.specified_flags |= kSpecifiedMarginRightAuto;
    }
    // Sizes left these marks in the record for a "skin" size. They are replaced here because later
    // code would read them as real sizes.
    if (r.width == static_cast<std::int16_t>(kWidthSkin)) r.width = CascadedProps::kAuto16;
    if (r.height == kHeightSkin) r.height = CascadedProps::kAuto32;
}

}  // namespace

int MinimumFontSize() {
    // Without a preference store the limits are 6 and 10000. HintDecoder::Font clamps with this
    // pair, so the minimum must not exceed the maximum.
    return GlobalPreferenceStore ? GlobalPreferenceStore->IntegerPrefValue(kPrefMinimumFontSize) : 6;
}

int MaximumFontSize() {
    return GlobalPreferenceStore ? GlobalPreferenceStore->IntegerPrefValue(kPrefMaximumFontSize) : 10000;
}

bool IsImageLikeType(int type) {
    return type == kTagImg || type == kTagEmbed || type == kTagObject || type == kTagApplet ||
           (type == kTagIframe && IsReplacedElementType(kTagIframe));
}

int GetFontAttributeNumber(const MarkupElement* element) {
    if (!element->IsHtmlType(kTagFont)) return -1;
    return static_cast<int>(element->GetAttr(kAttrFontNumber, kValueNumber, -1, element->NamespaceIndex()));
}

namespace {

// A WML deck shows one card: the one the document's URL names, else the
// deck's first; every other card is not displayed.
void ShowCurrentWmlCard(const MarkupElement* element, CascadedProps& r, const DocumentTree* document) {
    if (!document->IsWml() || element->GetNamespaceType() != kNamespaceWml || element->Type() != kWmlCard) return;
    const UrlHandle* url = document->DocumentUrl();
    const char16_t* fragment = url ? url->GetUniFragmentName() : nullptr;
    bool shown = element == document->WmlFirstCard();
    // A fragment that is not empty decides alone: a card whose id differs from it, or that has no
    // id, is hidden, even the first one. The id comes with its length, so the comparison covers
    // exactly that many characters and respects case.
    if (fragment && *fragment) {
        int length = 0;
        const char16_t* id = element->GetId(length);
        shown = id && std::u16string_view(id, static_cast<std::size_t>(length)) == fragment;
    }
    if (shown) {
        r.visibility = kCssKeywordVisible;
    } else {
        r.display = kCssKeywordNone;
    }
}

}  // namespace

void ComputeElementProperties(MarkupElement* element, CascadedProps& r, const CascadedProps* parent,
                              DocumentTree* document, StyleDocumentFacts& facts, const CascadeRootFacts* root,
                              const CascadeEntry* parent_level, ContainerContent* container) {
    // With this record as parent, the code below can read p without testing for null. It must live
    // as long as the function, since p and the decoder refer to it.
    CascadedProps initial;
    if (!parent) {
        initial.Reset(nullptr, root);
        parent = &initial;
    }
    const CascadedProps& p = *parent;
    ModeSettings mode = ReadModeSettings(document, facts);
    int type = element->IsHtml() ? element->Type() : -1;
    bool pseudo = element->PseudoElementKind() != 0;

    // The address tells the root level apart, because parent is no longer null here.
    bool root_level = parent == &initial;
    r.Reset(root_level ? nullptr : parent, root_level ? root : nullptr);
    // This is only the default. A box hint that is applied in full writes box_sizing again.
    r.box_sizing = document->IsStandardsMode() && type != kTagTable ? kCssKeywordContentBox : kCssKeywordBorderBox;
    if (type == kTagTextarea) r.white_space = 0;
    if (!root_level) {
        r.containing_width = p.containing_width;
        r.containing_height = p.containing_height;
        LayoutPort* port = container ? GetLayoutPort() : nullptr;
        // A negative inner width means that none is known, and the parent's containing size then
        // stays. The width and height change together so that both belong to the same container.
        if (int inner = port ? port->GetInnerWidth(container, p) : -1; inner >= 0) {
            r.containing_width = inner;
            const MarkupElement* owner = parent_level ? parent_level->element : element->ParentElement();
            r.containing_height = ContentHeightForPercentages(p, owner, document->IsStandardsMode());
        }
    }

    MarkupElement* owner = element->ParentElement();
    // Set before the hints, so that a content hint for the pseudo-element replaces the quote. Kind
    // 1 takes the opening quote, other kinds the closing one.
    if (pseudo && owner && owner->IsHtmlType(kTagQ)) {
        r.content = StyleModule::QuoteContent(element->PseudoElementKind() == 1 ? kCssKeywordOpenQuote
                                                                                 : kCssKeywordCloseQuote);
    } else if (!pseudo && (element->IsHtml() || element->Type() == kElementRoot)) {
        ApplyTypeAttributeDefaults(element, r, p, IsImageLikeType(type), IsFormControl(type), document, facts);
    }

    std::uint32_t flags = element->Flags();
    r.has_first_letter_rules = (flags & kElementFirstLetterRulesFlag) ? 1 : r.has_first_letter_rules;
    r.has_first_line_rules = (flags & kElementFirstLineRulesFlag) ? 1 : r.has_first_line_rules;
    r.has_after_rules = (flags & kElementAfterRulesFlag) ? 1 : r.has_after_rules;
    r.has_before_rules = (flags & kElementBeforeRulesFlag) ? 1 : r.has_before_rules;

    // The decoder must outlive the loop, because a percentage vertical-align waits in it until the
    // font metrics are known.
    HintDecoder decoder(r, p, facts);
    // At level 0 the hints are skipped and the type defaults stand. At level 1 the decoder lets
    // through only a small set of codes, and above that it applies every code it knows.
    if (mode.author_level > 0) {
        // The mode's size is set before the loop for elements without a font hint, and again after
        // a font hint has changed the specified size.
        if (mode.font_rule != kNoFontRule) ApplyModeFontSize(element, r, p, mode);
        const auto* hints = static_cast<const HintEntry*>(element->HintEntries());
        for (int i = 0; i < element->HintCount(); ++i) {
            bool font = decoder.Apply(hints[i], mode.author_level == 1);
            // The box hint brings the position. The containing block must be found at once,
            // because the hints that follow count their percentages from it.
            if (hints[i].code == kHintBox) UseContainingBlock(element, r, parent_level);
            if (!font) continue;
            if (mode.font_rule == kNoFontRule) {
                // The decoder writes only specified_font_size. The font_size must follow before
                // the next hint, since lengths are converted with it.
                r.font_size = r.specified_font_size;
            } else {
                ApplyModeFontSize(element, r, p, mode);
            }
        }
    }
    // Hands the absolute-size mark down to elements that have no size of their own. It must
    // precede ApplyTypeRules, whose PRE rule reads the mark.
    if (!(r.specified_flags & (kSpecifiedAbsoluteFontSize | kSpecifiedRelativeFontSize)) &&
        (p.specified_flags & kSpecifiedAbsoluteFontSize))
        r.specified_flags |= kSpecifiedAbsoluteFontSize;

    if (!pseudo) ApplyTypeRules(element, r, document, facts);
    FixDisplay(element, r, p, owner && owner->Type() != kElementRoot, IsImageLikeType(type));
    if (!pseudo) ShowCurrentWmlCard(element, r, document);
    if (IsFormControl(type) && type != kTagKeygen && (r.has_before_rules || r.has_after_rules))
        r.display = kCssKeywordInlineBlock;
    ApplySmallScreenRules(element, r, p, document, facts, mode);

    r.parent_ascent = p.font_ascent;
    r.parent_descent = p.font_descent;
    r.parent_internal_leading = p.font_internal_leading;
    r.inside_first_line = p.has_first_line_rules || p.inside_first_line ? 1 : 0;
    // The font fields must be final here, and the steps below need the metrics. Without a device
    // the record keeps the metrics it already had.
    if (facts.font_device) {
        StyleFontMetrics metrics = facts.font_device->ApplyFont(r);
        r.font_ascent = static_cast<std::int16_t>(metrics.ascent);
        r.font_descent = static_cast<std::int16_t>(metrics.descent);
        r.font_internal_leading = static_cast<std::int16_t>(metrics.internal_leading);
        r.font_average_char_width = static_cast<std::int16_t>(metrics.average_char_width);
    }
    // A width counted in characters becomes pixels: 20 characters of average width 8 give 160,
    // limited to what 16 bits hold.
    if (r.specified_flags & kSpecifiedWidthInCharacters && r.width > 0)
        r.width = static_cast<std::int16_t>(std::min(r.width * r.font_average_char_width, 32767));
    decoder.ApplyPendingVerticalAlign();

    // Starts from the element's own background colour, else from the parent's backdrop. It becomes
    // -1 for an image, and for a float or a positioned element without a colour, since these need
    // not lie over the parent's background.
    r.backdrop_color = r.background.color != -1 ? r.background.color : p.backdrop_color;
    if (r.background.image || (r.background.color == -1 && (IsFloated(r) || r.position != kCssKeywordStatic)))
        r.backdrop_color = -1;
}

}  // namespace velka
