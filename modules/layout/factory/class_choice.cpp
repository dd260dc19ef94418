/*
 * Turns an element's type, display, position, float, z-index and overflow into the pair of content
 * class and box class it is laid out with. ChooseClasses drives the rest: it first asks for
 * content fixed by the HTML type, then fills in content by display if there was none, and last
 * picks the box by display. The order matters because the first step may rewrite the local display
 * code, and both later steps must see the rewritten one. No state is kept between calls, and the
 * element and its properties are only read.
 */
#include "layout/factory/class_choice.h"

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/values/attr_keywords.h"
#include "layout/factory/element_content_copy.h"
#include "style/cascade/cascaded_props.h"
#include "style/stack/element_layout_queries.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

bool Floats(const CascadedProps& props) {
    return props.float_side == kCssKeywordLeft || props.float_side == kCssKeywordRight;
}

bool IsAbsoluteOrFixed(const CascadedProps& props) {
    return props.position == kCssKeywordAbsolute || props.position == kCssKeywordFixed;
}

bool HasPseudoRules(const CascadedProps& props) { return props.has_before_rules || props.has_after_rules; }

// BUTTON and LEGEND keep a block, cell or inline-block display; anything
// else becomes the given one.
void KeepBlockLikeDisplay(int& display, int otherwise) {
    // A BUTTON with display 60 (cell) keeps it, while one with 48 (inline) becomes 63
    // (inline-block).
    if (display != kDisplayBlock && display != kDisplayCell && display != kDisplayInlineBlock) display = otherwise;
}

// Writes hidden only for the hidden type, so the caller has to clear it beforehand.
ContentClass InputContent(const MarkupElement* input, bool& hidden) {
    switch (input->GetInputType()) {
    case kInputText:
        // A text input with 2 rows and 20 columns gets the text area control; with 1 row, or with
        // no columns, it stays a single-line control.
        if (input->GetRows() > 1 && input->GetCols() > 0) return ContentClass::kTextAreaControl;
        return ContentClass::kInputControl;
    case kInputCheckbox:
    case kInputRadio:
    case kInputSubmit:
    case kInputReset:
    case kInputPassword:
    case kInputButton:
    case kInputPushbutton:
        return ContentClass::kInputControl;
    case kInputHidden:
        // kNone alone would read as "no special content" and send the element on to the choice by
        // display; the flag is what stops that.
        hidden = true;
        return ContentClass::kNone;
    case kInputImage:
        return ContentClass::kImage;
    case kInputFile:
        return ContentClass::kFileControl;
    default:
        return ContentClass::kNone;
    }
}

// With an auto width, an absolute or fixed box shrinks only if left or right is auto too; when
// both are set, they determine the width. The form controls tested last shrink whatever their
// width, once ::before or ::after rules match them.
bool IsShrinkToFit(const MarkupElement* element, const CascadedProps& props, int display) {
    if (props.width == CascadedProps::kAuto16 &&
        (display == kDisplayInlineBlock || Floats(props) ||
         (IsAbsoluteOrFixed(props) && (props.left == CascadedProps::kAuto16 || props.right == CascadedProps::kAuto16))))
        return true;
    int type = element->Type();
    return element->IsHtml() && (type == kTagInput || type == kTagSelect || type == kTagTextarea) &&
           HasPseudoRules(props);
}

BoxClass ChooseBlockBox(const CascadedProps& props, int display) {
    bool relative = props.position == kCssKeywordRelative;
    bool z_auto = props.z_index == CascadedProps::kAutoZIndex;
    // Float is tested before position, so z-index plays no part in the class of a floated box.
    if (Floats(props)) return relative ? BoxClass::kRelativeFloat : BoxClass::kFloat;
    if (relative) return z_auto ? BoxClass::kRelativeBlock : BoxClass::kStackingRelativeBlock;
    if (IsAbsoluteOrFixed(props)) return z_auto ? BoxClass::kAbsolute : BoxClass::kStackingAbsolute;
    // What gets here neither floats nor is relative, absolute or fixed. Any overflow other than
    // visible, and every marquee, takes the block formatting class.
    if (props.overflow == kCssKeywordVisible && display != kDisplayMarquee) return BoxClass::kBlock;
    return BoxClass::kBlockFormatting;
}

}  // namespace

ClassChoice ChooseSpecialContent(const MarkupElement* element, const CascadedProps& props, int& display,
                                 bool& hidden) {
    hidden = false;
    // An element with a content list shows that list, so its type no longer decides its content.
    if (!element->IsHtml() || props.content) return {};
    // A replaced element with ::before or ::after rules shows its replaced
    // content in a copy of itself inside its ordinary box.
    if (NeedsElementContentCopy(element, props)) return {};
    switch (element->Type()) {
    case kTagImg:
        return {BoxClass::kNone, ContentClass::kImage};
    case kTagInput:
        return {BoxClass::kNone, InputContent(element, hidden)};
    case kTagSelect:
    case kTagKeygen:
        return {BoxClass::kNone, ContentClass::kSelectControl};
    case kTagButton:
        KeepBlockLikeDisplay(display, kDisplayInlineBlock);
        return {BoxClass::kNone, ContentClass::kButtonContainer};
    case kTagLegend:
        KeepBlockLikeDisplay(display, kDisplayBlock);
        return {BoxClass::kNone, ContentClass::kShrinkContainer};
    case kTagTextarea:
        return {BoxClass::kNone, ContentClass::kTextAreaControl};
    case kTagIframe:
        if (!IsReplacedElementType(kTagIframe)) return {};
        return {BoxClass::kNone, ContentClass::kReplaced};
    case kTagObject:
        // A ::before or ::after element is built with the type of its owner, so one belonging to
        // an OBJECT is an OBJECT by type too; the pseudo kind keeps it from becoming a
        // placeholder.
        if (element->PseudoElementKind()) return {};
        return {BoxClass::kObjectPlaceholder, ContentClass::kNone};
    default:
        return {};
    }
}

ContentClass ChooseContentByDisplay(const MarkupElement* element, const CascadedProps& props, int display) {
    switch (display) {
    case kDisplayMarquee:
        return ContentClass::kMarquee;
    case kDisplayBlock:
    case kDisplayListItem:
    case kDisplayRunIn:
    case kDisplayCompact:
    case kDisplayInlineBlock:
        // Tested before overflow: an inline-block of auto width with overflow scroll becomes a
        // shrink container, not a scrollable one.
        if (IsShrinkToFit(element, props, display)) return ContentClass::kShrinkContainer;
        if (props.overflow == kCssKeywordScroll || props.overflow == kCssKeywordAuto) return ContentClass::kScrollable;
        return ContentClass::kBlockContainer;
    case kDisplayTable:
    case kDisplayInlineTable:
        return props.border_collapse == kCssKeywordCollapse ? ContentClass::kCollapsingTable : ContentClass::kTable;
    case kDisplayRowGroup:
    case kDisplayHeaderGroup:
    case kDisplayFooterGroup:
    case kDisplayRow:
    case kDisplayColumn:
    case kDisplayColumnGroup:
        // These table parts are described by their box class alone, so kNone is the final answer
        // here.
        return ContentClass::kNone;
    case kDisplayCell:
    case kDisplayCaption:
        return ContentClass::kContainer;
    default:
        return ContentClass::kInline;
    }
}

BoxClass ChooseBoxByDisplay(const MarkupElement* element, const CascadedProps& props, int display,
                            const TableFacts& table) {
    bool relative = props.position == kCssKeywordRelative;
    bool z_auto = props.z_index == CascadedProps::kAutoZIndex;
    switch (display) {
    case kDisplayMarquee:
    case kDisplayBlock:
    case kDisplayTable:
        return ChooseBlockBox(props, display);
    case kDisplayListItem:
        if (relative) return z_auto ? BoxClass::kRelativeListItem : BoxClass::kStackingListItem;
        return BoxClass::kListItem;
    case kDisplayRunIn:
        return BoxClass::kBlock;
    case kDisplayCompact:
        return BoxClass::kCompact;
    case kDisplayRowGroup:
    case kDisplayHeaderGroup:
    case kDisplayFooterGroup:
        return BoxClass::kTableRowGroup;
    case kDisplayColumn:
    case kDisplayColumnGroup:
        return BoxClass::kTableColumn;
    case kDisplayRow:
        return table.collapsed ? BoxClass::kCollapsingTableRow : BoxClass::kTableRow;
    case kDisplayCell:
        // Collapsed borders win over FRAME or RULES settings when the table has both.
        if (table.collapsed) return BoxClass::kCollapsingTableCell;
        return table.ruled ? BoxClass::kRuledTableCell : BoxClass::kTableCell;
    case kDisplayCaption:
        return element->InsertedBy() == kInsertedByBuilder ? BoxClass::kInsertedTableCaption : BoxClass::kTableCaption;
    case kDisplayInlineBlock:
        if (relative) return z_auto ? BoxClass::kRelativeInlineBlock : BoxClass::kStackingInlineBlock;
        return BoxClass::kInlineBlock;
    default:
        // An inline table (54) also ends here: it pairs an inline box with the table content
        // chosen by ChooseContentByDisplay.
        if (relative) return z_auto ? BoxClass::kRelativeInline : BoxClass::kStackingInline;
        return BoxClass::kInline;
    }
}

ClassChoice ChooseClasses(const MarkupElement* element, const CascadedProps& props, const TableFacts& table) {
    // A local copy, since the special content may change it. A plain BUTTON with display 48 leaves
    // that step with 63, keeps its button content and gets an inline-block box.
    int display = props.display;
    bool hidden = false;
    ClassChoice choice = ChooseSpecialContent(element, props, display, hidden);
    // Two cases end here: a hidden INPUT, with kNone for both classes, and an OBJECT, whose
    // placeholder box must not be replaced by one chosen by display.
    if (hidden || choice.box != BoxClass::kNone) return choice;
    if (choice.content == ContentClass::kNone) choice.content = ChooseContentByDisplay(element, props, display);
    choice.box = ChooseBoxByDisplay(element, props, display, table);
    return choice;
}

}  // namespace velka
