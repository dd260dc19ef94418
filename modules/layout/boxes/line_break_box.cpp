#include "layout/boxes/leaf_box.h"
#include "layout/content/container_content.h"
#include "style/cascade/cascade_entry.h"

namespace velka {

int LineBreakBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    if (LayoutBox::Layout(level, context, resume, resume_offset) == kLayoutFailed) return kLayoutFailed;
    TakePendingChange(GetElement());
    if (ContainerContent* container = level->container; container && container->state()) {
        int status = container->BreakLine(context, GetElement());
        if (status != kLayoutDone) return status;
    }
    return level->LayoutChildren(context, nullptr, 0);
}

}  // namespace velka
