#include "layout/boxes/block_box.h"

#include "style/stack/element_layout_queries.h"

namespace velka {

LayoutBox* BlockFace::GetBlockBox() { return box_; }
std::int32_t BlockFace::GetHeight() { return box_->GetHeight(); }

std::int32_t BlockFace::GetBaseline() {
    BoxContent* content = box_->GetContent();
    return content ? content->GetBaseline() : 0;
}

std::int32_t BlockFace::GetY() { return box_->y(); }
int BlockFace::BreakAllowedBefore() { return (box_->flags() & BlockBox::kBreakBefore) ? 1 : 0; }
int BlockFace::BreakAllowedAfter() { return (box_->flags() & BlockBox::kBreakAfter) ? 1 : 0; }

int BlockFace::GetLineClass() {
    BoxContent* content = box_->GetContent();
    return content ? content->GetLineClass() : 1;
}

int BlockBox::ContainsElement(const MarkupElement* element) { return IsLayoutAncestor(GetElement(), element); }

}  // namespace velka
