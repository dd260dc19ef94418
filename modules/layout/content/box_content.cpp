/*
 * Gives the shared answers of a box's content that need more than a constant: the owner's element,
 * the form object among its children, and the box's own margins. The margin methods add to a pair
 * the caller passes in, so an override can call them first and then fold in margins from deeper
 * inside.
 */
#include "layout/content/box_content.h"

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/layout_box.h"
#include "layout/lines/vertical_layout_element.h"
#include "style/cascade/cascade_entry.h"
#include "style/computed/compute_element_properties.h"

namespace velka {

MarkupElement* BoxContent::OwnerElement() const { return owner_ ? owner_->GetElement() : nullptr; }

FormFieldObject* BoxContent::GetFormFieldObject() {
    MarkupElement* element = OwnerElement();
    if (!element || !element->IsHtml()) return nullptr;
    int type = element->Type();
    if (type != kTagInput && type != kTagSelect && type != kTagTextarea) return nullptr;
    for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (child->Type() == type && child->IsHtml())
            if (FormFieldObject* object = child->GetFormFieldObject()) return object;
    return nullptr;
}

// Positive and negative margins are kept apart, the negative one as a magnitude: 10, -4 and 6
// folded into zeros leave 10 and 4.
void FoldMargin(int margin, CollapsedMargins& margins) {
    if (margin > margins.positive) margins.positive = margin;
    if (-margin > margins.negative) margins.negative = -margin;
}

int BoxContent::CollapseTopMargin(CascadeEntry* level, CollapsedMargins& margins) {
    const CascadedProps& props = level->properties;
    // Where the level needs saved properties, the margin counts only if its specified flag is set.
    if (props.margin_top != 0 && ((props.specified_flags & kSpecifiedMarginTop) || !level->NeedsSavedProperties()))
        FoldMargin(props.margin_top, margins);
    return 1;
}

int BoxContent::CollapseBottomMargin(CascadeEntry* level, CollapsedMargins& margins, int flag) {
    if (flag && level->properties.margin_bottom != 0) FoldMargin(level->properties.margin_bottom, margins);
    return 1;
}

}  // namespace velka
