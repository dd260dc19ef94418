// Questions that layout asks about the ancestors of the element being laid
// out, answered from the cascade stack without walking the element tree.

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "style/cascade/cascade_entry.h"
#include "style/computed/compute_element_properties.h"
#include "style/declarations/css_declaration.h"
#include "style/declarations/css_gen_content_item.h"
#include "style/stack/layout_box_face.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr char16_t kStraightQuote[] = u"\"";

// The levels of the walk: those with an element that are not skipped (and,
// with no_detached, not detached); the callback answers true to stop.
template <typename Visit>
const CascadeEntry* WalkLevels(const CascadeEntry* from, bool no_detached, Visit visit) {
    // The starting level is tested too, so an element can be the answer to its own query.
    for (const CascadeEntry* level = from; level; level = level->Shallower()) {
        if (!level->element || level->skipped || (no_detached && level->detached)) continue;
        if (visit(*level)) return level;
    }
    return nullptr;
}

// The text of a quote item, or the default for items that are not strings.
const char16_t* QuoteItemText(const CssGenContentItem& item, int& length) {
    // A string item with empty text stays empty; the default is for a null text or another item
    // type.
    const char16_t* text = item.type == CssGenContentItem::kString && item.text ? item.text : kStraightQuote;
    length = 0;
    while (text[length]) ++length;
    return text;
}

}  // namespace

LayoutBoxFace* CascadeEntry::FindAncestorBox() const {
    LayoutBoxFace* found = nullptr;
    WalkLevels(this, false, [&](const CascadeEntry& level) {
        LayoutBoxFace* box = BoxFaceOf(level.element);
        if (!box) return false;
        // A table ends the walk with found still null, so a row group counts only when it lies
        // nearer than the closest table.
        if (box->GetTableContent()) return true;
        if (box->IsTableRowGroup()) found = box;
        return found != nullptr;
    });
    return found;
}

TableContent* CascadeEntry::FindEnclosingTable() const {
    TableContent* found = nullptr;
    WalkLevels(this, false, [&](const CascadeEntry& level) {
        LayoutBoxFace* box = BoxFaceOf(level.element);
        found = box ? box->GetTableContent() : nullptr;
        return found != nullptr;
    });
    return found;
}

MarkupElement* CascadeEntry::FindAncestorElement() const {
    const CascadeEntry* level = WalkLevels(this, true, [](const CascadeEntry& at) {
        LayoutBoxFace* box = BoxFaceOf(at.element);
        // An element without a box stops the walk as well; only inline boxes are passed over.
        return !box || !box->IsInlineBox();
    });
    return level ? level->element : nullptr;
}

MarkupElement* CascadeEntry::FindContainingElement(bool root) const {
    const CascadeEntry* level = WalkLevels(this, true, [root](const CascadeEntry& at) {
        LayoutBoxFace* box = BoxFaceOf(at.element);
        if (box && box->IsPositioned()) return true;
        // With root set, the element without a parent is the answer when no positioned box lies
        // nearer; otherwise the result is null.
        return root && !at.element->ParentElement();
    });
    return level ? level->element : nullptr;
}

bool CascadeEntry::IsInsideLinkedElement() const {
    const MarkupElement* own = element;
    if (!own) return false;
    const CascadeEntry* level = WalkLevels(this, false, [own](const CascadeEntry& at) {
        const MarkupElement* linked = at.element->LinkedElement();
        return linked && own->IsAncestorOf(linked);
    });
    return level;
}

const char16_t* CascadeEntry::FindContentText(int depth, bool open, int& length) const {
    // A skipped level ends this search, where WalkLevels would pass over it.
    for (const CascadeEntry* level = this; level && !level->skipped; level = level->Shallower()) {
        const CssDeclaration* quotes = level->properties.quotes;
        if (!level->element || !quotes) continue;
        if (quotes->GetKind() == CssDeclaration::kKeyword && quotes->GetKeyword() == kCssKeywordNone) {
            // The pointer is not null even for "none", so the caller must go by the length.
            length = 0;
            return kStraightQuote;
        }
        if (quotes->GetKind() != CssDeclaration::kGenContent || quotes->GetCount() < 2) continue;
        int count = quotes->GetCount();
        int index = 2 * depth + (open ? 0 : 1);
        // Items alternate between opening and closing quotes. With 4 items, closing at depth 1
        // reads item 3; opening at depth 3 would need item 6, so the last pair serves, item 2 to
        // open and 3 to close. A negative depth takes the last pair too.
        if (depth < 0 || index >= count) index = 2 * (count / 2) - (open ? 2 : 1);
        return QuoteItemText(quotes->GetGenContent()[index], length);
    }
    length = 1;
    return kStraightQuote;
}

// Answers 1 when the walk reaches a body or a box with a float area and every level before it is
// the first content of its container, without top padding or a top border. Inline holders are
// passed without these tests.
int CascadeEntry::NeedsSavedProperties() const {
    for (const CascadeEntry* level = this; level; level = level->Shallower()) {
        if (!level->element) return 0;
        LayoutBoxFace* box = BoxFaceOf(level->element);
        if (box && box->IsInlineHolder()) continue;
        if ((box && box->GetFloatArea()) || level->element->IsHtmlType(kTagBody)) return 1;
        LayoutPort* port = GetLayoutPort();
        if (!level->container || !port || !port->IsFirstContent(level->container, level->element)) return 0;
        const CascadedProps& props = level->properties;
        if (props.padding_top != 0 || props.border.top.width > 0) return 0;
    }
    return 0;
}

// Returns 0 only when SaveProperties fails; having nothing to save gives 1. The margin tests come
// first, so the walk up the stack is made only for a nonzero margin without the specified flag.
int CascadeEntry::SaveIfNeeded() {
    if (properties.margin_top == 0 || (properties.specified_flags & kSpecifiedMarginTop) ||
        !NeedsSavedProperties())
        return 1;
    if (!SaveProperties(true)) return 0;
    // Cleared only after the save has succeeded, so a failure leaves the margin as it was.
    properties.margin_top = 0;
    return 1;
}

}  // namespace velka
