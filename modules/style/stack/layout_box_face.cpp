/*
 * Holds the one registered layout port and the root layout step of a box. Lookups from element to
 * box face go through the port, so BoxFaceOf answers null until SetLayoutPort has run. The root
 * step positions nothing: it marks the document for blinking and adjusts sizes in the level's
 * properties.
 */
#include "style/stack/layout_box_face.h"

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/stack/element_layout_queries.h"

namespace velka {

namespace {

LayoutPort* GlobalLayoutPort = nullptr;

constexpr int kBlinkDecoration = 8;
// The pseudo-element kind whose sizes come from the element it belongs to.
constexpr int kSizedByOwnerKind = 3;

void TakeSizesFrom(CascadedProps& to, const CascadedProps& from) {
    to.height = from.height;
    to.width = from.width;
    to.min_width = from.min_width;
    to.max_width = from.max_width;
    to.min_height = from.min_height;
    to.max_height = from.max_height;
}

}  // namespace

LayoutPort* GetLayoutPort() { return GlobalLayoutPort; }
// Stores the pointer without taking ownership: the previous port is not deleted, and null leaves
// no element with a face.
void SetLayoutPort(LayoutPort* port) { GlobalLayoutPort = port; }

LayoutBoxFace* BoxFaceOf(const MarkupElement* element) {
    LayoutBox* box = element ? element->GetLayoutBox() : nullptr;
    return box && GlobalLayoutPort ? GlobalLayoutPort->Face(box) : nullptr;
}

int LayoutBoxFace::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    (void)resume, (void)resume_offset;
    CascadedProps& props = level->properties;
    MarkupElement* element = GetElement();
    if ((props.text_decoration & kBlinkDecoration) && context && context->document)
        context->document->SetBlinkFlag();
    if (element->PseudoElementKind() == kSizedByOwnerKind) {
        // Comes before the sizes are overwritten; on failure they stay as computed and the pass
        // fails.
        if (!level->SaveProperties(true)) return kLayoutFailed;
        if (element->IsHtmlType(kTagMarquee)) {
            // Only height and width become automatic; a marquee keeps its own minimum and maximum.
            props.height = CascadedProps::kAuto32;
            props.width = CascadedProps::kAuto16;
        } else if (CascadeEntry* owner = level->Shallower()) {
            // Without a shallower level this is not reached and the element keeps its own sizes.
            TakeSizesFrom(props, owner->InheritedProperties());
        }
        return kLayoutDone;
    }
    // Either rule flag is enough, but an element with content keeps its computed sizes.
    if ((element->Flags() & (kElementAfterRulesFlag | kElementBeforeRulesFlag)) && element->IsHtml() && !props.content &&
        IsReplacedElementType(element->Type())) {
        if (!level->SaveProperties(true)) return kLayoutFailed;
        props.height = CascadedProps::kAuto32;
        props.width = CascadedProps::kAuto16;
        props.min_width = 0;
        props.min_height = 0;
        props.max_width = -1;
        props.max_height = -1;
    }
    return kLayoutDone;
}

}  // namespace velka
