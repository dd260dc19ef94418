/*
 * Turns an element's type and its HTML attributes into values of its cascaded record. Run reads
 * the attributes shared by many types, branches on the type and normally finishes in CommonEnd.
 * Branches mostly don't write borders and paddings themselves: they note them in members, and
 * CommonEnd puts them on all four sides, so a branch that sets single sides has to cancel the
 * noted border. What the author's and the user's settings allow is read once, when the object is
 * built.
 */
#include "style/computed/type_attribute_defaults.h"

#include <algorithm>

#include "core/prefs/preference_store.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/values/attr_keywords.h"
#include "style/cascade/active_link_query.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_document_facts.h"
#include "style/cascade/style_font_queries.h"
#include "style/cascade/style_module.h"
#include "style/computed/compute_element_properties.h"
#include "style/computed/mode_font_size.h"
#include "style/computed/script_type_check.h"
#include "style/matching/link_state.h"
#include "style/stack/element_layout_queries.h"
#include "style/vocabulary/css_keyword_list.h"

namespace velka {

namespace {

constexpr std::int32_t kDefaultGrey = 0xC8C8C8;
// A disabled control's text: the platform's grey text colour.
constexpr std::int32_t kDisabledTextColor = 0x808080;

// The settings of the document's display mode that decide which author and
// user looks apply.
struct LookSettings {
    // These values hold when there is no preference store: author colours and link settings count,
    // user fonts do not.
    bool author_colors = true;
    bool user_fonts = false;
    bool link_settings = true;
};

LookSettings ReadLookSettings(const DocumentTree* document) {
    LookSettings looks;
    if (!GlobalPreferenceStore) return looks;
    int mode = document->DisplayMode();
    looks.author_colors = GlobalPreferenceStore->GetAuthorFontsAndColorsEnabled(mode);
    looks.user_fonts = GlobalPreferenceStore->GetUserFontsAndColorsEnabled(mode);
    looks.link_settings = GlobalPreferenceStore->GetUserLinkSettings(mode);
    return looks;
}

// Whether a UL or OL encloses the element, at any depth.
bool InsideList(const MarkupElement* element) {
    // The search starts at the parent, so a list is not inside itself.
    for (const MarkupElement* at = element->ParentElement(); at; at = at->ParentElement())
        if (at->IsHtmlType(kTagUl) || at->IsHtmlType(kTagOl)) return true;
    return false;
}

// The fallback stands in only for a missing store; otherwise the store's answer is returned as it
// is, 0 included.
int Pref(IntegerPref pref, int fallback) {
    return GlobalPreferenceStore ? GlobalPreferenceStore->IntegerPrefValue(pref) : fallback;
}

// One pass over one element. The element, records, document and facts are borrowed, so the object
// must not outlive the call that made it, and Run is meant to be called once because the noted
// border and paddings are not reset.
class TypeDefaults {
public:
    TypeDefaults(MarkupElement* element, CascadedProps& record, const CascadedProps& parent, bool image_like,
                 bool form_control, DocumentTree* document, StyleDocumentFacts& facts)
        : e_(element),
          r_(record),
          p_(parent),
          image_like_(image_like),
          form_control_(form_control),
          document_(document),
          facts_(facts),
          looks_(ReadLookSettings(document)),
          narrow_(LayoutModeOf(document) == 1),
          type_(element->IsHtml() ? element->Type() : element->Type() == kElementRoot ? kElementRoot : -1),
          ns_(element->NamespaceIndex()) {}

    void Run();

private:
    // The fallback of -1 tells a missing attribute from one that is 0, which matters for colours,
    // where 0 is black.
    std::intptr_t Attr(int key, std::intptr_t fallback = -1) const { return e_->GetAttr(key, kValueNumber, fallback, ns_); }
    bool Has(int key) const { return e_->HasAttr(key, ns_); }
    // Accepts null and then gives the fallback, so callers can pass a missing table or BODY
    // without a test of their own.
    static std::intptr_t AttrOf(const MarkupElement* element, int key, std::intptr_t fallback = -1) {
        return element ? element->GetAttr(key, kValueNumber, fallback, element->NamespaceIndex()) : fallback;
    }
    MarkupElement* EnclosingTable() const;
    void Block() { r_.display = kCssKeywordBlock; }
    // Only notes the border; CommonEnd writes it to all four sides. A style of 0 or a width of -1
    // tells CommonEnd to leave that part of the sides alone.
    void Border(int style, int width) {
        style_ = style;
        width_ = width;
    }
    // Writes one side at once and cancels the noted border, which CommonEnd would otherwise put
    // over it. A later call of Border brings a border for all four sides back.
    void SideBorder(BorderSide& side, int style, int width) {
        side.style = static_cast<std::int16_t>(style);
        side.width = static_cast<std::int16_t>(width);
        style_ = 0;
        width_ = -1;
    }
    void SetFontSize(int size, bool absolute);
    void BackgroundColor(int key);
    void Link();
    void Cell();
    void Row();
    void Table();
    void AnonymousTablePart();
    void TableFrame(int border, int frame, int rules);
    void Floats();
    void Body();
    void Caption();
    void Marquee();
    void Noscript();
    void FormControl();
    void ControlFont(int input);
    void StyleFont();
    void CommonEnd();

    MarkupElement* e_;
    CascadedProps& r_;
    const CascadedProps& p_;
    bool image_like_;
    bool form_control_;
    DocumentTree* document_;
    StyleDocumentFacts& facts_;
    LookSettings looks_;
    // True in layout mode 1 only. It shuts out background colours from attributes and the colours
    // and margins of BODY.
    bool narrow_;
    // The tag of an HTML element, kElementRoot for the root and -1 for anything else, so that no
    // tag case matches an element of another namespace.
    int type_;
    int ns_;
    // Filled in only when has_style_ is true. StyleFont replaces its vertical margins for headings
    // before CommonEnd copies them.
    ElementStyleDefaults style_defaults_;
    bool has_style_ = false;
    int style_ = kCssKeywordNone;
    int width_ = 3;
    int h_padding_ = 0;
    int v_padding_ = 0;
    // Set by Floats: the margins then come from HSPACE and VSPACE instead of the element style.
    bool space_margins_ = false;
    bool skip_end_ = false;
    int specified_size_at_start_ = 0;
};

// The nearest TABLE at any distance, or null for a part that stands outside one; AttrOf copes with
// the null.
MarkupElement* TypeDefaults::EnclosingTable() const {
    for (MarkupElement* a = e_->ParentElement(); a; a = a->ParentElement())
        if (a->IsHtmlType(kTagTable)) return a;
    return nullptr;
}

// Changes the specified size only, kept between the minimum and maximum. CommonEnd carries it over
// to font_size when it differs from the size at the start.
void TypeDefaults::SetFontSize(int size, bool absolute) {
    r_.specified_font_size = static_cast<std::int16_t>(std::clamp(size, MinimumFontSize(), MaximumFontSize()));
    if (absolute) r_.specified_flags |= kSpecifiedAbsoluteFontSize;
}

void TypeDefaults::BackgroundColor(int key) {
    if (narrow_ || !looks_.author_colors) return;
    std::intptr_t color = Attr(key);
    // Only -1 means that the attribute is absent, so a black background is applied.
    if (color != -1) r_.background.color = static_cast<std::int32_t>(color);
}

// A visited link takes the visited-link colour and decorations, any other
// link the link ones: the BODY's VLINK or LINK with author colours, else
// the preferences' with user link settings. With an ALINK colour the link
// is restyled when its state changes, and takes that colour while it is
// the window's active link.
void TypeDefaults::Link() {
    // An anchor without HREF is no link and gets neither frame, colour nor underline.
    if (!Has(kAttrHref)) return;
    if (Pref(kPrefLinkFrame, 0)) {
        Border(kCssKeywordOutset, 2);
        SetDefaultBorderColors(r_);
    }
    const bool visited = IsVisitedLinkElement(e_, document_);
    MarkupElement* body = document_->BodyElement();
    std::intptr_t color = AttrOf(body, visited ? kAttrVlink : kAttrLink);
    // A colour from BODY that author colours do not permit falls through to the preferences, as a
    // missing one does.
    if (color != -1 && looks_.author_colors) {
        r_.color = static_cast<std::int32_t>(color);
    } else if (looks_.link_settings && GlobalPreferenceStore &&
               Pref(visited ? kPrefVisitedLinkColor : kPrefLinkColor, 0)) {
        r_.color = static_cast<std::int32_t>(visited ? GlobalPreferenceStore->GetVisitedLinkColor()
                                                     : GlobalPreferenceStore->GetLinkColor());
    }
    if (looks_.link_settings) {
        // Bits are added to the decorations already in the record, never removed. Without a store
        // the fallbacks underline links and do not strike them through.
        if (Pref(visited ? kPrefVisitedLinkUnderline : kPrefLinkUnderline, 1)) r_.text_decoration |= 1;
        if (Pref(visited ? kPrefVisitedLinkStrikeThrough : kPrefLinkStrikeThrough, 0)) r_.text_decoration |= 2;
    }
    std::intptr_t active = AttrOf(body, kAttrAlink);
    // Without an ALINK colour there is nothing to change with the link's state, so the element is
    // not flagged for restyling.
    if (active == -1) return;
    e_->SetFlags(e_->Flags() | kElementStateRulesFlag);
    if (looks_.author_colors && facts_.active_link && facts_.active_link->IsActiveLink(e_))
        r_.color = static_cast<std::int32_t>(active);
}

// The vertical alignment of a cell: its own VALIGN, else its row's, its
// row group's, its table's; "middle" when none has one.
void TypeDefaults::Cell() {
    BackgroundColor(kAttrBgcolor);
    if (type_ == kTagTh) r_.font_weight = 7;
    MarkupElement* table = EnclosingTable();
    if (Has(kAttrNowrap)) {
        r_.specified_flags |= kSpecifiedCellNowrap;
        std::intptr_t width = Attr(kAttrWidth, 0);
        // A positive WIDTH outweighs NOWRAP as far as white space goes: the cell keeps its flag,
        // but its white space stays as it was.
        if (width <= 0) r_.white_space = kCssKeywordNowrap;
    }
    std::intptr_t rules = AttrOf(table, kAttrRules, 0);
    // A line between columns is drawn as the left border of each cell. If the inset border below
    // applies as well, it is noted afterwards and covers all four sides instead.
    if (rules == kKeywordCols || rules == kKeywordAll) SideBorder(r_.border.left, kCssKeywordSolid, 1);
    // A table without CELLPADDING, or a cell without a table, gives 1; a negative value counts as
    // 0.
    int padding = static_cast<int>(std::max<std::intptr_t>(AttrOf(table, kAttrCellpadding, 1), 0));
    h_padding_ = v_padding_ = padding;
    // With collapsed borders in the parent's record the cell gets no inset border of its own, and
    // a rule line noted above stays as it is.
    if (table && AttrOf(table, kAttrBorder, 0) > 0 && p_.border_collapse != kCssKeywordCollapse) {
        Border(kCssKeywordInset, 1);
        SetDefaultBorderColors(r_);
    }
    int align = r_.align_attribute;
    // The cell's own ALIGN comes first. A TH without one centres itself, but only if no alignment
    // was delivered from outside. In the remaining case a centre or right text alignment already
    // in the record is passed on for blocks inside.
    if (align == kCssKeywordLeft || align == kCssKeywordRight || align == kCssKeywordCenter) {
        r_.inherited_align = static_cast<std::int16_t>(align);
    } else if (type_ == kTagTh && !align && !(p_.specified_flags & kSpecifiedTextAlignDelivered)) {
        r_.text_align = kCssKeywordCenter;
        r_.specified_flags |= kSpecifiedTextAlignDelivered | kSpecifiedTextAlignOwn;
        r_.inherited_align = kCssKeywordCenter;
    } else if (r_.text_align == kCssKeywordCenter || r_.text_align == kCssKeywordRight) {
        r_.inherited_align = r_.text_align;
    }
    int valign = 0;
    // The walk begins at the cell and stops at the first VALIGN. The table is read before the
    // break, so it still has its say, while nothing outside it has; without a table the walk goes
    // up to the top.
    for (const MarkupElement* a = e_; a && !valign; a = a->ParentElement()) {
        valign = static_cast<int>(AttrOf(a, kAttrValign, 0));
        if (a == table) break;
    }
    r_.vertical_align = static_cast<std::int16_t>(valign ? valign : kCssKeywordMiddle);
    r_.display = kCssKeywordTableCell;
}

// A table or cell that layout made around table parts standing without
// that structure is anonymous: it takes none of the defaults of the element
// type it borrows (spacing, padding, alignment), only its display; a table
// made among inline content is an inline table.
void TypeDefaults::AnonymousTablePart() {
    if (type_ == kTagTd) {
        r_.display = kCssKeywordTableCell;
        return;
    }
    // No padding or border is noted for an anonymous part, so CommonEnd writes paddings of 0.
    r_.display = p_.display == kCssKeywordInline ? kCssKeywordInlineTable : kCssKeywordTable;
}

void TypeDefaults::Row() {
    MarkupElement* table = EnclosingTable();
    std::intptr_t rules = AttrOf(table, kAttrRules, 0);
    if (type_ == kTagTr) {
        BackgroundColor(kAttrBgcolor);
        r_.display = kCssKeywordTableRow;
        // A line between rows is the top border of each row; for RULES=groups, below, it is the
        // top border of each row group.
        if (rules == kKeywordRows || rules == kKeywordAll) SideBorder(r_.border.top, kCssKeywordSolid, 1);
    } else {
        r_.display = type_ == kTagThead ? kCssKeywordTableHeaderGroup
                     : type_ == kTagTfoot ? kCssKeywordTableFooterGroup
                                          : kCssKeywordTableRowGroup;
        if (rules == kKeywordGroups) SideBorder(r_.border.top, kCssKeywordSolid, 1);
    }
    // Cell looks only at its direct parent's flags, so each row and row group has to pass this one
    // down; without it a TH would centre itself against an alignment set further out.
    if (p_.specified_flags & kSpecifiedTextAlignDelivered) r_.specified_flags |= kSpecifiedTextAlignDelivered;
}

// The arguments are -1 for a missing BORDER and 0 for a missing FRAME or RULES. First BORDER
// decides the noted border, then RULES switches to collapsed borders, and last FRAME picks the
// sides. BORDER=2 alone notes an outset border of 2 and counts as a frame on all sides, which the
// switch leaves as it is.
void TypeDefaults::TableFrame(int border, int frame, int rules) {
    bool has_border = border >= 0;
    if (frame != kKeywordVoid) {
        if (border > 0) {
            Border(kCssKeywordOutset, border);
            SetDefaultBorderColors(r_);
            if (!frame) frame = kKeywordBorder;
        } else if (border == 0 && (frame || rules)) {
            Border(kCssKeywordHidden, 0);
        } else if (!has_border && rules) {
            frame = kKeywordVoid;
        }
    }
    if (rules) {
        r_.border_collapse = kCssKeywordCollapse;
        // Where borders collapse, a hidden style suppresses the cell's border on that edge, so no
        // rule line shows where the frame is open. Left and top are enough because Cell and Row
        // draw their rules on those sides.
        if (style_ != kCssKeywordHidden && frame != kKeywordBox && frame != kKeywordBorder) {
            if (frame != kKeywordVsides && frame != kKeywordLhs) r_.border.left.style = kCssKeywordHidden;
            if (frame != kKeywordHsides && frame != kKeywordAbove) r_.border.top.style = kCssKeywordHidden;
        }
    }
    int width = has_border ? border : 1;
    int style = has_border ? style_ : kCssKeywordSolid;
    switch (frame) {
        case kKeywordBox:
        case kKeywordBorder:
            if (!has_border) Border(kCssKeywordSolid, 1);
            break;
        case kKeywordVoid: Border(kCssKeywordHidden, 0); break;
        case kKeywordAbove: case kKeywordBelow: case kKeywordHsides:
        case kKeywordLhs: case kKeywordRhs: case kKeywordVsides: {
            bool horizontal = frame == kKeywordAbove || frame == kKeywordBelow || frame == kKeywordHsides;
            BorderSide& first = horizontal ? r_.border.top : r_.border.left;
            BorderSide& second = horizontal ? r_.border.bottom : r_.border.right;
            // The first side is top or left, the second bottom or right. BORDER=3 with FRAME=above
            // writes an outset top border of 3 and skips the bottom; hsides writes both.
            if (frame != kKeywordBelow && frame != kKeywordRhs) {
                first.width = static_cast<std::int16_t>(width);
                first.style = static_cast<std::int16_t>(style);
            }
            if (frame != kKeywordAbove && frame != kKeywordLhs) {
                second.width = static_cast<std::int16_t>(width);
                second.style = static_cast<std::int16_t>(style);
            }
            // Cancelled so that CommonEnd does not draw the border on the sides the frame leaves
            // out.
            style_ = 0;
            width_ = -1;
            break;
        }
        default: break;
    }
}

void TypeDefaults::Table() {
    r_.display = kCssKeywordTable;
    if (!narrow_ && looks_.author_colors && e_->GetCellBgColor() != -1) r_.background.color = e_->GetCellBgColor();
    // Outside standards mode a table does not take over the font, alignment and spacing of the
    // text around it but starts from plain values, with the size of font index 3. Its colour is
    // the document's text colour when there is one, else the parent's.
    if (!document_->IsStandardsMode()) {
        r_.font_weight = 4;
        int size = FontSizeForIndex(3);
        if (size > 0) SetFontSize(size, false);
        r_.font_style = 1;
        r_.color = facts_.text_color != -1 ? facts_.text_color : p_.color;
        r_.empty_cells = kCssKeywordHide;
        r_.white_space = kCssKeywordNormal;
        r_.text_align = kCssKeywordLeft;
        r_.line_height = -1200;
        r_.border_collapse = kCssKeywordSeparate;
        r_.word_spacing = 0;
        r_.letter_spacing = 0;
    }
    int rules = static_cast<int>(Attr(kAttrRules, 0));
    r_.table_rules = static_cast<std::int16_t>(rules);
    TableFrame(static_cast<int>(Attr(kAttrBorder, -1)), static_cast<int>(Attr(kAttrFrame, 0)), rules);
    // Without CELLSPACING the cells stand 2 apart; a negative value counts as 0.
    int spacing = static_cast<int>(std::max<std::intptr_t>(Attr(kAttrCellspacing, 2), 0));
    r_.border_spacing_x = r_.border_spacing_y = static_cast<std::int16_t>(spacing);
    r_.inherited_align = 0;
    // ALIGN=center places the table itself, through auto margins. It is cleared so that CommonEnd
    // does not centre the text in the table as well.
    if (r_.align_attribute == kCssKeywordCenter) {
        r_.align_attribute = 0;
        r_.specified_flags |= kSpecifiedMarginLeftAuto | kSpecifiedMarginRightAuto;
    }
    Floats();
}

// Uses up an ALIGN that places the element rather than its text: left and right become a float,
// top and middle a vertical alignment. Clearing the attribute afterwards keeps CommonEnd from
// making a text alignment of it.
void TypeDefaults::Floats() {
    int align = r_.align_attribute;
    if (align == kCssKeywordLeft || align == kCssKeywordRight) {
        r_.float_side = static_cast<std::int16_t>(align);
        r_.align_attribute = 0;
        r_.specified_flags |= kSpecifiedNotFloated;
    } else {
        r_.float_side = kCssKeywordNone;
        if (type_ != kTagTable && (align == kCssKeywordTop || align == kCssKeywordMiddle)) {
            r_.vertical_align = static_cast<std::int16_t>(align);
            r_.align_attribute = 0;
        }
    }
    space_margins_ = type_ != kTagTable;
}

void TypeDefaults::Body() {
    Block();
    // In layout mode 1 the colour and margin attributes are passed over and the noted paddings
    // stay 0.
    if (narrow_) return;
    if (looks_.author_colors) {
        BackgroundColor(kAttrBgcolor);
        if (Has(kAttrBgproperties)) r_.background.attachment = kCssKeywordFixed;
        std::intptr_t text = Attr(kAttrText);
        if (text != -1) r_.color = static_cast<std::int32_t>(text);
    }
    // LEFTMARGIN is preferred to MARGINWIDTH, and TOPMARGIN to MARGINHEIGHT. If the result is
    // missing or negative, the frame's margin is used, and failing that 8; a value of 0 counts and
    // gives no space. The page margin ends up as padding of BODY.
    std::intptr_t horizontal = Attr(kAttrLeftmargin, Attr(kAttrMarginwidth));
    std::intptr_t vertical = Attr(kAttrTopmargin, Attr(kAttrMarginheight));
    h_padding_ = static_cast<int>(horizontal >= 0 ? horizontal
                                  : facts_.frame_margin_width >= 0 ? facts_.frame_margin_width
                                                                   : 8);
    v_padding_ = static_cast<int>(vertical >= 0 ? vertical
                                  : facts_.frame_margin_height >= 0 ? facts_.frame_margin_height
                                                                    : 8);
}

void TypeDefaults::Caption() {
    r_.display = kCssKeywordTableCaption;
    r_.caption_side = kCssKeywordTop;
    int align = r_.align_attribute;
    if (align == kCssKeywordBottom) {
        r_.caption_side = kCssKeywordBottom;
    }
    // Only left and right are kept for the caption's text. Anything else, such as the "bottom"
    // that has just set the side, is replaced here, because CommonEnd copies the attribute to
    // text_align.
    if (align != kCssKeywordLeft && align != kCssKeywordRight)
        r_.align_attribute = e_->InsertedBy() == kInsertedByBuilder ? kCssKeywordLeft : kCssKeywordCenter;
}

void TypeDefaults::Marquee() {
    r_.display = kCssKeywordWapMarquee;
    r_.overflow = kCssKeywordHidden;
    std::intptr_t direction = Attr(kAttrDirection, 0);
    if (direction == kKeywordLeft) r_.marquee_direction = 128;
    if (direction == kKeywordRight) r_.marquee_direction = 129;
    if (direction == kKeywordUp || direction == kKeywordDown) r_.marquee_direction = static_cast<std::int16_t>(direction);
    std::intptr_t behavior = Attr(kAttrBehavior, 0);
    if (behavior == kKeywordSlide) r_.marquee_style = kCssKeywordSlide;
    if (behavior == kKeywordAlternate) r_.marquee_style = kCssKeywordAlternate;
    std::intptr_t delay = Attr(kAttrScrolldelay, 0);
    // Short delays are raised to 40, and the upper limit is what the 16-bit field can hold; 0 or a
    // missing delay leaves the speed alone.
    if (delay > 0) r_.marquee_speed = static_cast<std::int16_t>(std::clamp<std::intptr_t>(delay, 40, 32767));
    r_.marquee_loop = static_cast<std::int32_t>(Attr(kAttrLoop, -1));
    BackgroundColor(kAttrBgcolor);
    // A marquee that moves up or down needs a height to move through. Run has already stored any
    // HEIGHT it accepts, so 200 is used only when none is there.
    if (r_.height == CascadedProps::kAuto32 && (direction == kKeywordUp || direction == kKeywordDown)) r_.height = 200;
}

// A NOSCRIPT is hidden while scripts run, unless it follows a SCRIPT that
// the scripting environment does not run.
void TypeDefaults::Noscript() {
    // With scripting off the content is wanted, so the display stays as it is.
    if (document_->IsScriptingOff()) return;
    // Text between the two elements is skipped, so a line break in the source does not separate a
    // NOSCRIPT from its SCRIPT.
    const MarkupElement* previous = e_->PrevSiblingElement();
    while (previous && previous->IsTextNode()) previous = previous->PrevSiblingElement();
    if (previous && previous->IsHtmlType(kTagScript) && !ScriptTypeAccepted(previous)) return;
    r_.display = kCssKeywordNone;
}

// The extra look whose font a form control takes.
int ControlStyleIndex(int type, int input) {
    switch (type) {
        case kTagButton: return 3;
        case kTagSelect: case kTagKeygen: return 2;
        case kTagTextarea: return 1;
        // Of the INPUT types the three push buttons share the look of BUTTON; the others have look
        // 4.
        default: return input == kInputSubmit || input == kInputReset || input == kInputButton ? 3 : 4;
    }
}

void TypeDefaults::ControlFont(int input) {
    ElementStyleDefaults control;
    // Without an extra look or a font in it the control keeps the font already in its record.
    if (!GetExtraStyle(ControlStyleIndex(type_, input), control) || !control.has_font) return;
    // The user's control colour replaces the one set by FormControl, but only when user fonts are
    // on and author colours are off.
    if (looks_.user_fonts && !looks_.author_colors && control.color != -1) r_.color = control.color;
    int style = control.italic ? 2 : 1;
    // Style 1 is upright. Any other parent style counts as 2, so a slanted parent does not differ
    // from an italic control.
    int parent_style = p_.font_style == 1 ? 1 : 2;
    // The font is marked as specified only if size, weight, style or face really differs from the
    // parent's.
    if (control.font_size != p_.specified_font_size || control.weight != p_.font_weight || style != parent_style ||
        control.font_number != p_.font_number)
        r_.specified_flags |= kSpecifiedFont;
    SetFontSize(control.font_size, false);
    r_.font_style = static_cast<std::int16_t>(style);
    r_.font_weight = static_cast<std::int16_t>(control.weight);
    // A negative number means the look names no face, and the present one stays.
    if (control.font_number >= 0) r_.font_number = static_cast<std::int16_t>(control.font_number);
}

void TypeDefaults::FormControl() {
    // The colour of the surrounding text does not reach into a control: it starts as black, or
    // grey when disabled.
    r_.color = Has(kAttrDisabled) ? kDisabledTextColor : 0;
    // An INPUT without TYPE counts as a text field; controls of other types have an input of 0.
    int input = type_ == kTagInput ? static_cast<int>(Attr(kAttrType, kInputText)) : 0;
    ControlFont(input);
    // Run has already noted the border of a BUTTON, together with its colours.
    if (type_ != kTagButton) Border(kControlBorderStyle, 2);
    if (type_ == kTagButton || input == kInputSubmit || input == kInputReset || input == kInputButton) h_padding_ = 8;
    if (input == kInputText || input == kInputSubmit || input == kInputReset || input == kInputPassword ||
        input == kInputButton)
        v_padding_ = 1;
    // Takes the width away from the control border that has just been noted.
    if (input == kInputImage || input == kInputFile) width_ = 0;
    // An image button is placed like a picture: ALIGN can float it, and its margins come from
    // HSPACE and VSPACE.
    if (input == kInputImage) {
        Floats();
        return;
    }
    r_.vertical_align = input == kInputCheckbox || input == kInputRadio ? kCssKeywordMiddle : kCssKeywordTextBottom;
}

void TypeDefaults::StyleFont() {
    // Needs both an element style and a font in it; without them nothing changes, not even the
    // display.
    if (!has_style_ || !style_defaults_.has_font) return;
    // A type whose style has a font becomes a block here. The four excepted types mark words
    // within a line and have to stay inline.
    if (type_ != kTagCode && type_ != kTagSamp && type_ != kTagTt && type_ != kTagKbd) Block();
    bool absolute_done = false;
    if (looks_.user_fonts) {
        if (!looks_.author_colors && style_defaults_.color != -1) r_.color = style_defaults_.color;
        if (!style_defaults_.size_is_relative && style_defaults_.font_size > 0) {
            SetFontSize(style_defaults_.font_size, false);
            // A fixed size from the user's style wins over the heading factors below, which are
            // then skipped along with their margins.
            absolute_done = true;
        }
    }
    struct Heading {
        int type;
        double size;
        double margin;
    };
    // Size factors, and margins as factors of the resulting size. With a base of 16 and no limit
    // in the way, H1 becomes 32 with margins of 21, since 32 * 0.67 is cut to a whole number. H4
    // has no row, so it keeps the current size and the margins of its style.
    static constexpr Heading kHeadings[] = {
        {kTagH1, 2.0, 0.67}, {kTagH2, 1.5, 0.83}, {kTagH3, 1.17, 1.0}, {kTagH5, 0.83, 1.67}, {kTagH6, 0.67, 2.33}};
    if (!absolute_done) {
        const Heading* heading = nullptr;
        for (const Heading& row : kHeadings)
            if (row.type == type_) heading = &row;
        if (heading) {
            // Starting from the document's base size, when there is one, keeps a heading from
            // growing with the text size around it.
            int base = facts_.base_font_size > 0 ? facts_.base_font_size : p_.specified_font_size;
            SetFontSize(static_cast<int>(base * heading->size), true);
            style_defaults_.margin_top = style_defaults_.margin_bottom =
                static_cast<int>(r_.specified_font_size * heading->margin);
        } else {
            // The size stays the same except that it is brought within the minimum and maximum.
            SetFontSize(r_.specified_font_size, false);
        }
    }
    bool fixed_face = type_ == kTagTt || type_ == kTagPre || type_ == kTagKbd || type_ == kTagXmp ||
                      type_ == kTagCode || type_ == kTagSamp || type_ == kTagListing || type_ == kTagPlaintext;
    // These types show text in the face of their own style, so they take it even when user fonts
    // are off.
    if ((looks_.user_fonts || fixed_face) && style_defaults_.font_number >= 0)
        r_.font_number = static_cast<std::int16_t>(style_defaults_.font_number);
    // A weight of 4 in the style leaves the record's weight alone, and an upright style leaves its
    // slant alone, so bold or italic from outside carries on.
    if (style_defaults_.weight != 4) r_.font_weight = static_cast<std::int16_t>(style_defaults_.weight);
    if (style_defaults_.italic) r_.font_style = 2;
}

void TypeDefaults::CommonEnd() {
    // An ALIGN that no branch has used up applies to the text. The flag tells TH cells further in
    // that an alignment has been delivered, so they do not centre themselves.
    if (r_.align_attribute) {
        r_.text_align = r_.align_attribute;
        r_.specified_flags |= kSpecifiedTextAlignDelivered;
    }
    // Left alone when no branch changed the specified size, because the two sizes in the record
    // may differ.
    if (r_.specified_font_size != specified_size_at_start_) r_.font_size = r_.specified_font_size;
    bool floated = r_.float_side == kCssKeywordLeft || r_.float_side == kCssKeywordRight;
    // Pictures and other elements placed by Floats take their margins from HSPACE and VSPACE, and
    // a floated one without HSPACE keeps 2 on either side. Anything else takes the margins of its
    // element style, unless it floats: a floated table has neither and keeps the margins it had.
    if (space_margins_ || image_like_) {
        int hspace = static_cast<int>(Attr(kAttrHspace, floated ? 2 : 0));
        int vspace = static_cast<int>(Attr(kAttrVspace, 0));
        r_.margin_left = r_.margin_right = static_cast<std::int16_t>(std::max(hspace, 0));
        r_.margin_top = r_.margin_bottom = static_cast<std::int16_t>(std::max(vspace, 0));
    } else if (!floated && has_style_) {
        r_.margin_top = static_cast<std::int16_t>(style_defaults_.margin_top);
        r_.margin_left = static_cast<std::int16_t>(style_defaults_.margin_left);
        r_.margin_right = static_cast<std::int16_t>(style_defaults_.margin_right);
        r_.margin_bottom = static_cast<std::int16_t>(style_defaults_.margin_bottom);
        // A list nested in another, usually inside one of its items, has
        // no vertical margins.
        if ((type_ == kTagUl || type_ == kTagOl) && InsideList(e_)) r_.margin_top = r_.margin_bottom = 0;
        if (document_->IsStandardsMode()) r_.specified_flags |= kSpecifiedMarginTop | kSpecifiedMarginBottom;
    }
    r_.padding_left = r_.padding_right = static_cast<std::int16_t>(h_padding_);
    r_.padding_top = static_cast<std::int16_t>(v_padding_);
    // Filled in only while the mark set by Run still stands.
    if (r_.padding_bottom == -1) r_.padding_bottom = static_cast<std::int16_t>(v_padding_);
    for (BorderSide* side : r_.border.Sides()) {
        // A style of 0 and a width of -1 protect sides that a branch wrote itself: after
        // SideBorder has drawn the left rule of a cell, this loop changes nothing.
        if (style_) side->style = static_cast<std::int16_t>(style_);
        if (width_ != -1) side->width = static_cast<std::int16_t>(width_);
    }
}

// The shared attributes are read before the branch because branches build on them: Floats and
// Table use up ALIGN, and Marquee tests the height. CommonEnd comes last, since it writes out what
// the branch has noted.
void TypeDefaults::Run() {
    has_style_ = type_ >= 0 && GetElementStyle(type_, style_defaults_);
    specified_size_at_start_ = r_.specified_font_size;
    // Marks the bottom padding as still open for CommonEnd.
    r_.padding_bottom = -1;
    std::intptr_t align = Attr(kAttrAlign, 0);
    if (align) {
        r_.align_attribute = static_cast<std::int16_t>(align);
        // The ALIGN of a TABLE places the table and says nothing about its own text.
        if (type_ != kTagTable) r_.specified_flags |= kSpecifiedTextAlignOwn;
    }
    // An image button takes WIDTH as a picture does, even where ElementTakesSizeAttribute does not
    // grant it to INPUT.
    bool image_input = type_ == kTagInput && Attr(kAttrType, kInputText) == kInputImage;
    if (type_ >= 0 && (ElementTakesSizeAttribute(e_, kSizeAttributeWidth) || image_input) && Has(kAttrWidth)) {
        std::intptr_t width = Attr(kAttrWidth, 0);
        // The WIDTH of a PRE counts characters, not pixels, so it gets a flag of its own; 0 and
        // negative values are ignored.
        if (type_ == kTagPre) {
            if (width > 0) {
                r_.width = static_cast<std::int16_t>(width);
                r_.specified_flags |= kSpecifiedWidthInCharacters;
            }
        } else {
            // The limits keep a large number from wrapping round in the 16-bit field: 40000 is
            // stored as 32767.
            r_.width = static_cast<std::int16_t>(std::clamp<std::intptr_t>(width, -32767, 32767));
            r_.specified_flags |= kSpecifiedWidthAttribute;
        }
    }
    if (type_ >= 0 && ElementTakesSizeAttribute(e_, kSizeAttributeHeight) && Has(kAttrHeight)) {
        r_.height = static_cast<std::int32_t>(Attr(kAttrHeight, 0));
        r_.specified_flags |= kSpecifiedHeightAttribute;
    }
    if (type_ >= 0 && looks_.author_colors && ElementTakesSizeAttribute(e_, kSizeAttributeBackground)) {
        // Text attributes come back through the same integer result as numbers, here holding a
        // pointer; the fallback of 0 makes a missing one null.
        const auto* image = reinterpret_cast<const char16_t*>(e_->GetAttr(kAttrBackground, kValueText, 0, ns_));
        if (image) r_.background.image = image;
    }
    switch (type_) {
        case kTagA: Link(); break;
        case kTagP:
            Block();
            // A paragraph of a WML deck in the mode that keeps its lines whole.
            if (e_->GetAttr(kWmlAttrMode, kValueNumber, 1, kNsWml) == 0) r_.white_space = kCssKeywordNowrap;
            break;
        case kTagI: case kTagEm: case kTagVar: case kTagDfn: case kTagCite: r_.font_style = 2; break;
        case kTagB: case kTagStrong: r_.font_weight = 7; break;
        case kTagU: case kTagIns: r_.text_decoration |= 1; break;
        case kTagS: case kTagDel: case kTagStrike: r_.text_decoration |= 2; break;
        case kTagBlink: r_.text_decoration |= 8; break;
        case kTagQ: r_.has_before_rules = r_.has_after_rules = 1; break;
        case kTagLi: {
            r_.display = kCssKeywordListItem;
            const MarkupElement* parent = e_->ParentElement();
            // Only the direct parent counts. An item that does not stand directly in a list draws
            // its marker inside its own box.
            bool in_list = parent && (parent->IsHtmlType(kTagUl) || parent->IsHtmlType(kTagOl) ||
                                      parent->IsHtmlType(kTagDir) || parent->IsHtmlType(kTagMenu));
            if (!in_list) r_.list_style_position = kCssKeywordInside;
            if (Has(kAttrType)) r_.list_style_type = static_cast<std::int16_t>(e_->GetListType());
            break;
        }
        case kTagUl: case kTagOl:
            Block();
            r_.list_style_type = static_cast<std::int16_t>(e_->GetListType());
            r_.list_style_position = kCssKeywordOutside;
            break;
        case kTagAddress: Block(); r_.font_style = 2; break;
        case kTagDl: case kTagDt: case kTagDd: case kTagForm: case kTagHtml: case kTagLegend: case kTagIsindex:
        case kTagBlockquote: case kTagDir: case kTagMenu:
            Block();
            break;
        case kTagHr: {
            Block();
            // The height computed below does not include the inset border, which fits only a box
            // whose height covers the content alone.
            r_.box_sizing = kCssKeywordContentBox;
            // A rule without ALIGN is centred.
            if (!align) {
                r_.align_attribute = r_.text_align = kCssKeywordCenter;
                r_.specified_flags |= kSpecifiedTextAlignDelivered;
            }
            int size = static_cast<int>(Attr(kAttrSize, 2));
            if (Has(kAttrNoshade)) {
                r_.background.color = 0x808080;
                r_.height = std::max(size, 1);
            } else {
                Border(kCssKeywordInset, 1);
                SetDefaultBorderColors(r_);
                // The inset border is 1 thick at the top and at the bottom and makes up 2 of the
                // size: SIZE=5 leaves a height of 3, and a size of 2 or less leaves 0.
                r_.height = size > 2 ? size - 2 : 0;
            }
            break;
        }
        case kTagBr: {
            std::intptr_t clear = Attr(kAttrClear, 0);
            if (clear == 1) r_.clear = kCssKeywordLeft;
            if (clear == 2) r_.clear = kCssKeywordRight;
            if (clear == 3) r_.clear = kCssKeywordBoth;
            break;
        }
        case kTagTh: case kTagTd:
            if (e_->InsertedBy() == kInsertedByLayout)
                AnonymousTablePart();
            else
                Cell();
            break;
        case kTagTr: case kTagThead: case kTagTbody: case kTagTfoot: Row(); break;
        case kTagColgroup: case kTagCol: {
            r_.display = type_ == kTagCol ? kCssKeywordTableColumn : kCssKeywordTableColumnGroup;
            std::intptr_t valign = Attr(kAttrValign, 0);
            r_.vertical_align = static_cast<std::int16_t>(valign ? valign : std::intptr_t{kCssKeywordMiddle});
            MarkupElement* table = EnclosingTable();
            // For RULES=groups the line between column groups is the left border of each COLGROUP.
            if (type_ == kTagColgroup && AttrOf(table, kAttrRules, 0) == kKeywordGroups)
                SideBorder(r_.border.left, kCssKeywordSolid, 1);
            const MarkupElement* group = e_->ParentElement();
            // A COL without a WIDTH of its own takes that of the COLGROUP directly around it.
            if (type_ == kTagCol && !Has(kAttrWidth) && group && group->IsHtmlType(kTagColgroup) &&
                group->HasAttr(kAttrWidth, group->NamespaceIndex()))
                r_.width = static_cast<std::int16_t>(AttrOf(group, kAttrWidth, 0));
            break;
        }
        case kTagTable:
            if (e_->InsertedBy() == kInsertedByLayout)
                AnonymousTablePart();
            else
                Table();
            break;
        case kTagImg: case kTagObject:
            if (Has(kAttrBorder)) {
                // A negative BORDER counts as 0.
                Border(kCssKeywordSolid, static_cast<int>(std::max<std::intptr_t>(Attr(kAttrBorder, 1), 0)));
                SetDefaultBorderColors(r_);
            }
            Floats();
            break;
        case kTagEmbed: case kTagApplet: Floats(); break;
        case kTagIframe:
            // Every SRC passes the frame-source check: its host list is
            // empty.
            if (!IsReplacedElementType(kTagIframe)) {
                // An IFRAME that is not a replaced element is laid out as a plain block, without a
                // frame border and without floating.
                Block();
                break;
            }
            // A missing FRAMEBORDER counts as on.
            if (e_->GetAttr(kAttrFrameborder, kValueBoolean, 1, ns_) != 0) {
                Border(kCssKeywordInset, 2);
                SetDefaultBorderColors(r_);
            }
            Floats();
            break;
        case kTagPre: case kTagXmp: case kTagListing: case kTagPlaintext:
            r_.white_space = kCssKeywordPre;
            StyleFont();
            break;
        case kTagDiv:
            Block();
            if (align == kCssKeywordCenter || align == kCssKeywordRight)
                r_.inherited_align = static_cast<std::int16_t>(align);
            if (Has(kAttrNowrap)) r_.white_space = kCssKeywordNowrap;
            break;
        case kTagCenter:
            Block();
            r_.text_align = kCssKeywordCenter;
            r_.specified_flags |= kSpecifiedTextAlignDelivered | kSpecifiedTextAlignOwn;
            r_.inherited_align = kCssKeywordCenter;
            break;
        case kTagBig: case kTagSmall: {
            // The step starts from the parent's specified size, so nested BIG or SMALL elements
            // add up. A result that is not positive changes nothing.
            int size = StepFontSize(p_.specified_font_size, type_ == kTagSmall);
            if (size > 0) SetFontSize(size, true);
            break;
        }
        case kTagSub: case kTagSup:
            // Cut to a whole number: a parent size of 16 gives 13.28, stored as 13. Nested ones
            // shrink again.
            SetFontSize(static_cast<int>(p_.specified_font_size * 0.83), true);
            r_.vertical_align = type_ == kTagSub ? kCssKeywordSub : kCssKeywordSuper;
            break;
        case kTagFont:
            // Without author colours FONT changes neither colour, size nor face.
            if (!looks_.author_colors) break;
            if (Attr(kAttrColor) != -1) r_.color = static_cast<std::int32_t>(Attr(kAttrColor));
            if (Has(kAttrSize)) {
                // SIZE is an index into the font sizes, not a size itself; 3 is used when it has
                // no number.
                int size = FontSizeForIndex(static_cast<int>(Attr(kAttrSize, 3)));
                if (size > 0) SetFontSize(size, true);
            }
            if (GetFontAttributeNumber(e_) >= 0 && IsValidFontNumber(GetFontAttributeNumber(e_)))
                r_.font_number = static_cast<std::int16_t>(GetFontAttributeNumber(e_));
            break;
        case kTagArea: case kTagMeta: case kTagHead: case kTagBase: case kTagLink: case kTagTitle: case kTagStyle:
        case kTagScript:
            r_.display = kCssKeywordNone;
            break;
        case kTagNobr: r_.white_space = kCssKeywordNowrap; break;
        case kTagBody: Body(); break;
        case kTagAbbr: case kTagAcronym:
            if (Has(kAttrTitle)) {
                r_.border.bottom.style = kCssKeywordDotted;
                r_.border.bottom.width = 1;
            }
            // Skipping CommonEnd saves the dotted line, which the border still noted from the
            // start would overwrite.
            skip_end_ = true;
            break;
        case kTagCaption: Caption(); break;
        case kTagMarquee: Marquee(); break;
        case kTagNoscript: Noscript(); break;
        case kTagFieldset:
            Block();
            Border(kCssKeywordGroove, 2);
            break;
        case kTagButton:
            r_.display = kCssKeywordInlineBlock;
            r_.text_align = kCssKeywordCenter;
            v_padding_ = 1;
            // Has to be noted here, because FormControl leaves the border of a BUTTON out.
            Border(kControlBorderStyle, 2);
            SetDefaultBorderColors(r_);
            FormControl();
            break;
        default:
            // Types without a case of their own, headings among them, end up here: form controls
            // get their control look, and the others the font of their element style, if it has
            // one.
            if (form_control_) {
                FormControl();
            } else if (type_ != kTagA) {
                StyleFont();
            }
    }
    if (!skip_end_) CommonEnd();
}

}  // namespace

// The results are in the record when this returns. For a link in a document whose BODY has an
// ALINK colour, the element's flags have changed as well.
void ApplyTypeAttributeDefaults(MarkupElement* element, CascadedProps& record, const CascadedProps& parent,
                                bool image_like, bool form_control, DocumentTree* document,
                                StyleDocumentFacts& facts) {
    TypeDefaults(element, record, parent, image_like, form_control, document, facts).Run();
}

}  // namespace velka
