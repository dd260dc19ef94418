// Where the page box that encloses a form widget lies on its view.

#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "forms/fields/widget_field.h"
#include "forms/widgets/widget.h"
#include "layout/rect.h"
#include "render/device/drawing_device.h"
#include "style/stack/element_layout_queries.h"

namespace velka {

bool Widget::GetEnclosingBoxRect(PlatformRect& out) const {
    if (!form_owner_) {
        out = GetRect(false);
        return true;
    }
    FieldCore* field = FieldCoreOf(form_owner_);
    TopLevelDocument* top = field ? field->Document() : nullptr;
    auto* content = top ? dynamic_cast<ContentDocument*>(top->GetContentDocument()) : nullptr;
    if (!content || !device_) return false;
    MarkupElement* enclosing = FindContainerElement(field->Element(), false, false, false);
    Rect box;
    if (!enclosing || !content->GetElementRect(enclosing, box)) {
        out = GetRect(false);
        return false;
    }
    // Only what the view shows of the box counts.
    int scroll_x = device_->GetScrollX();
    int scroll_y = device_->GetScrollY();
    box.IntersectWith({scroll_x, scroll_y, device_->GetVisibleWidth(), device_->GetVisibleHeight()});
    out = {box.x - scroll_x, box.y - scroll_y, box.width, box.height};
    return !box.IsEmpty();
}

}  // namespace velka
