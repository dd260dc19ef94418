/*
 * Passes a table's position and height requests on to the box the entry wraps; without a caption
 * the row group is used, so one of the two must be set.
 */
#include "layout/tables/table_entry.h"

#include "layout/tables/table_caption_box.h"
#include "layout/tables/table_row_group_box.h"

namespace velka {

bool TableEntry::IsTopCaption() const { return caption_ && caption_->IsTop(); }

std::int32_t TableEntry::GetY() const { return caption_ ? caption_->Y() : group_->Y(); }

void TableEntry::SetY(std::int32_t y) {
    if (caption_)
        caption_->SetY(y);
    else
        group_->SetY(y);
}

std::int32_t TableEntry::GetHeight() const { return caption_ ? caption_->GetHeight() : group_->GetHeight(); }

}  // namespace velka
