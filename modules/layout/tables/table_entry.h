#pragma once

#include <cstdint>

#include "core/containers/list_link.h"

namespace velka {

class TableCaptionBox;
class TableRowGroupBox;

// The face through which a caption or a row group sits in its table's list
// of entries, top to bottom: top captions, row groups, bottom captions.
class TableEntry final : public ListLink {
public:
    explicit TableEntry(TableRowGroupBox* group) : group_(group) {}
    explicit TableEntry(TableCaptionBox* caption) : caption_(caption) {}

    bool IsCaption() const { return caption_ != nullptr; }
    bool IsRowGroup() const { return group_ != nullptr; }
    bool IsTopCaption() const;
    // Null for the other kind.
    TableRowGroupBox* Group() const { return group_; }
    TableCaptionBox* Caption() const { return caption_; }
    // The entry's top within the table, and its height.
    std::int32_t GetY() const;
    void SetY(std::int32_t y);
    std::int32_t GetHeight() const;

private:
    TableRowGroupBox* group_ = nullptr;
    TableCaptionBox* caption_ = nullptr;
};

// The row group of an entry of the list, null for a caption.
inline TableRowGroupBox* GroupOf(ListLink* link) { return static_cast<TableEntry*>(link)->Group(); }

}  // namespace velka
