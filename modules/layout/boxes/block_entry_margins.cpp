// Margin collapsing through the entry of a block child: the block's level
// is pushed only to read its properties, the content collapses with it, and
// the levels below the container's are cleared again.

#include "layout/boxes/block_box.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_context.h"

namespace velka {

namespace {

// Pushes the block's level below the container's for reading its
// properties; null when it cannot be had.
CascadeEntry* PushForProperties(CascadeEntry* level, BlockBox* box) {
    LayoutContext context(level->facts ? level->facts->layout_document : nullptr);
    context.properties_only = 1;
    CascadeEntry* own = level->PushElement(&context, box->GetElement(), false);
    context.properties_only = 0;
    return own;
}

}  // namespace

int BlockFace::CollapseBottomMargin(CascadeEntry* level, CollapsedMargins& margins, int flag) {
    (void)flag;
    BoxContent* content = box_->GetContent();
    if (!content) return 1;
    CascadeEntry* own = PushForProperties(level, box_);
    if (!own) return 0;
    int answer = content->CollapseBottomMargin(own, margins, 1);
    level->ClearDeeper(false);
    return answer;
}

int BlockFace::CollapseTopMargin(CascadeEntry* level, CollapsedMargins& margins) {
    BoxContent* content = box_->GetContent();
    if (!content) return 1;
    CascadeEntry* own = PushForProperties(level, box_);
    if (!own) return 0;
    int answer = content->CollapseTopMargin(own, margins);
    level->ClearDeeper(false);
    return answer;
}

}  // namespace velka
