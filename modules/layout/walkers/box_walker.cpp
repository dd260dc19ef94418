#include "layout/walkers/box_walker.h"

#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_document.h"

namespace velka {

BoxWalker::BoxWalker(LayoutDocument* walked) : context_(walked) {
    document = walked;
    context_.properties_only = 1;
}

int BoxWalker::SetFound(int value, LayoutBox* box) {
    (void)box;
    if (!target_) {
        found_ = value;
        return 0;
    }
    WalkTarget* next = target_->next;
    bool next_inside = next && target_->element && target_->element->IsAncestorOf(next->element);
    if (next && next->key == target_->key && !next_inside) {
        target_ = next;
        return 0;
    }
    found_ = value;
    if (!next) return 0;
    if (next->key != target_->key) return target_->key;
    return 1;
}

DrawingDevice* BoxWalker::GetDrawingDevice() { return document ? document->GetDrawingDevice() : nullptr; }

int BoxWalker::EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) {
    (void)value;
    MarkupElement* element = box ? box->GetElement() : nullptr;
    // The element's ancestors between the parent's element and it (an
    // inline element around a block) are pushed first, so that the element
    // takes its properties from its own parent, as it did in layout.
    MarkupElement* own_parent = element ? element->ParentElement() : nullptr;
    if (parent && own_parent && parent->element && own_parent != parent->element &&
        parent->element->IsAncestorOf(own_parent))
        parent = parent->PushElementPath(context_.tree, own_parent, this, nullptr);
    level = parent && element ? parent->PushElement(&context_, element, false) : nullptr;
    if (!level) {
        failed = 1;
        return 0;
    }
    // The element's decorations begin with its level, as they end when the
    // level is released.
    const CascadedProps& props = level->properties;
    if (props.text_decoration && !level->skipped && !BeginDecoration(element, props.text_decoration, props.color)) {
        level->Clear();
        return 0;
    }
    return 1;
}

}  // namespace velka
