#pragma once

#include <cstdint>

#include "layout/layout_allocated.h"

namespace velka {

class CascadeEntry;
class MarkupElement;

// The per-layout records of a box: made when the element's layout starts,
// freed when it ends. The element comes first, so that a box always
// reaches its element.
struct LayoutRecord : public LayoutAllocated {
    virtual ~LayoutRecord() = default;
    MarkupElement* element = nullptr;
    // The level of the cascade stack that holds the element's properties
    // during its layout.
    CascadeEntry* level = nullptr;
};

// A block box's geometry before the pass, with the document's positioning
// origin and the box's overflow amounts, to compare with afterwards.
struct BlockSnapshot : public LayoutRecord {
    std::int16_t x = 0;
    std::int32_t y = 0;
    std::int16_t width = 0;
    std::int32_t height = 0;
    std::int16_t origin_x = 0;
    std::int32_t origin_y = 0;
    std::int16_t overflow_left = 0;
    std::int16_t overflow_right = 0;
    std::uint16_t overflow_top = 0;
    std::int32_t overflow_bottom = 0;
};

// A positioned box also keeps the drawing device's origin at the start.
struct PositionedSnapshot : public BlockSnapshot {
    std::int32_t device_origin_x = 0;
    std::int32_t device_origin_y = 0;
};

// The metrics of an inline content holder on its line.
struct InlineMetrics : public LayoutRecord {
    static constexpr std::int16_t kUnset = static_cast<std::int16_t>(0x8000);
    std::int16_t ascent = kUnset;
    std::int16_t descent = kUnset;
    std::int16_t margin_box_height = 0;
    std::int16_t above_alignment = 0;
    std::int16_t below_alignment = 0;
    std::int16_t baseline_shift = 0;
    std::int32_t aligned_to_line_box = 0;
    std::int32_t top_or_bottom_aligned = 0;
    // The relative offset by which a relatively positioned holder moved the
    // device origin and the line's inline offsets while it is laid out.
    std::int16_t relative_x = 0;
    std::int32_t relative_y = 0;
    std::int32_t pending_inline_width = 0;
};

// The one word through which a box refers to its element: the element
// itself, or, while the element's layout runs, its layout record with the
// low bit set. A word of 1 counts as no record.
class ElementReference {
public:
    explicit ElementReference(MarkupElement* element) : word_(reinterpret_cast<std::uintptr_t>(element)) {}
    ElementReference(const ElementReference&) = delete;
    ElementReference& operator=(const ElementReference&) = delete;
    ~ElementReference() { Release(); }

    MarkupElement* Element() const {
        LayoutRecord* record = Record();
        return record ? record->element : (HasRecordBit() ? nullptr : reinterpret_cast<MarkupElement*>(word_));
    }
    LayoutRecord* Record() const {
        return HasRecordBit() && word_ != 1 ? reinterpret_cast<LayoutRecord*>(word_ & ~std::uintptr_t{1}) : nullptr;
    }
    // The record of the running layout, made (of type T, for the level) when
    // there is none yet; null when memory runs out.
    template <typename T>
    T* Begin(CascadeEntry* level) {
        if (LayoutRecord* record = Record()) {
            record->level = level;
            return static_cast<T*>(record);
        }
        T* record = new (std::nothrow) T();
        if (!record) return nullptr;
        record->element = Element();
        record->level = level;
        word_ = reinterpret_cast<std::uintptr_t>(static_cast<LayoutRecord*>(record)) | 1;
        return record;
    }
    // Frees the record and writes the element back.
    void Release() {
        LayoutRecord* record = Record();
        if (!record) return;
        word_ = reinterpret_cast<std::uintptr_t>(record->element);
        delete record;
    }

private:
    bool HasRecordBit() const { return word_ & 1; }

    std::uintptr_t word_;
};

}  // namespace velka
