/*
 * Checks the style record by itself, without a document tree: what Reset fills in, how line
 * heights and border conflicts resolve, and how the pools recycle memory. Reset has three sources,
 * namely the initial values, the root facts and a parent's record, and the first two tests tell
 * them apart. The pool test installs its own memory manager, because it measures allocation
 * through that manager's byte count, and must empty both pools before deleting it.
 */
#include <gtest/gtest.h>

#include "core/memory/memory_manager.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/vocabulary/css_keyword_list.h"

namespace velka {
namespace {

TEST(CascadedPropsTest, ResetWithoutParentGivesTheInitialValues) {
    CascadedProps record;
    record.Reset(nullptr, nullptr);
    // The largest int stands for a normal line height, which ResolveLineHeight replaces by the
    // font's own height.
    EXPECT_EQ(record.line_height, 0x7fffffff);
    EXPECT_EQ(record.display, kCssKeywordInline);
    EXPECT_EQ(record.text_align, kCssKeywordLeft);
    EXPECT_EQ(record.color, -1);
    EXPECT_EQ(record.font_number, -1);
    EXPECT_EQ(record.width, CascadedProps::kAuto16);
    EXPECT_EQ(record.height, CascadedProps::kAuto32);
    EXPECT_EQ(record.z_index, CascadedProps::kAutoZIndex);
    EXPECT_EQ(record.marquee_speed, 85);
    EXPECT_EQ(record.empty_cells, kCssKeywordShow);
    EXPECT_EQ(record.outline_color, 0x7000000);
    for (const BorderSide* side : record.border.Sides()) {
        EXPECT_EQ(side->width, 3);
        EXPECT_EQ(side->style, kCssKeywordNone);
        EXPECT_EQ(side->color, -1);
    }
    EXPECT_EQ(record.background.repeat, kCssKeywordRepeat);
    EXPECT_EQ(record.background.attachment, kCssKeywordScroll);
    EXPECT_EQ(record.background.color, -1);
}

TEST(CascadedPropsTest, ResetCopiesOnlyTheInheritedFields) {
    // The colour and the size are stored in a changed form: 0x7F123456 loses its top byte and
    // becomes 0x123456, and -13 becomes 13.
    CascadeRootFacts root{240, 320, 0x7F123456, 3, -13};
    CascadedProps parent;
    parent.Reset(nullptr, &root);
    EXPECT_EQ(parent.width, 240);
    EXPECT_EQ(parent.height, 320);
    EXPECT_EQ(parent.color, 0x123456);
    EXPECT_EQ(parent.font_size, 13);
    EXPECT_EQ(parent.mode_base_font_size, 13);
    parent.white_space = kCssKeywordPre;
    parent.margin_left = 7;
    parent.display = kCssKeywordBlock;
    parent.background.color = 0xFF;
    parent.font_weight = 7;
    // These pointers are mere marks. They are compared but not followed, and show that quotes
    // passes to the child while content does not.
    parent.quotes = reinterpret_cast<const CssDeclaration*>(&parent);
    parent.content = reinterpret_cast<const CssDeclaration*>(&parent);

    CascadedProps child;
    child.Reset(&parent, nullptr);
    EXPECT_EQ(child.color, 0x123456);
    EXPECT_EQ(child.white_space, kCssKeywordPre);
    EXPECT_EQ(child.font_weight, 7);
    EXPECT_EQ(child.font_size, 13);
    // The parent's width of 240 arrives as the child's available width, while the child's own
    // width goes back to auto.
    EXPECT_EQ(child.available_width, 240);
    EXPECT_EQ(child.quotes, parent.quotes);
    EXPECT_EQ(child.content, nullptr);
    EXPECT_EQ(child.margin_left, 0);
    EXPECT_EQ(child.display, kCssKeywordInline);
    EXPECT_EQ(child.background.color, -1);
    EXPECT_EQ(child.width, CascadedProps::kAuto16);
    EXPECT_EQ(child.containing_width, 0);
}

TEST(CascadedPropsTest, LineHeights) {
    CascadedProps record;
    record.Reset(nullptr, nullptr);
    record.font_ascent = 10;
    record.font_descent = 3;
    record.font_internal_leading = 1;
    // Normal gives ascent plus descent, 10 + 3 = 13.
    EXPECT_EQ(ResolveLineHeight(record), 13);
    // A negative value is a factor in thousandths. It applies to the font height without its
    // internal leading: 1.5 × (13 - 1) = 18.
    record.line_height = -1500;
    EXPECT_EQ(ResolveLineHeight(record), 18);
    // A positive value is a length in thousandths of a pixel, and the fraction is dropped: 14500
    // gives 14.
    record.line_height = 14500;
    EXPECT_EQ(ResolveLineHeight(record), 14);
}

TEST(CascadedPropsTest, BorderConflicts) {
    // A side is written as width, style, colour. Hidden beats a wider solid side and ends with
    // width 0; otherwise the wider side wins, and at equal width the style decides, double before
    // solid. A full tie keeps the first side. A side with style 0 or none loses even when it is
    // wider, as 9 against a dashed 3 shows, and two such sides give width 0 and style none.
    struct Case {
        BorderSide winner;
        BorderSide other;
        BorderSide result;
    } cases[] = {
        {{2, kCssKeywordHidden, 1}, {5, kCssKeywordSolid, 2}, {0, kCssKeywordHidden, 1}},
        {{2, kCssKeywordSolid, 1}, {2, kCssKeywordDouble, 2}, {2, kCssKeywordDouble, 2}},
        {{2, kCssKeywordSolid, 1}, {2, kCssKeywordSolid, 2}, {2, kCssKeywordSolid, 1}},
        {{2, kCssKeywordDouble, 1}, {2, kCssKeywordInset, 2}, {2, kCssKeywordDouble, 1}},
        {{2, kCssKeywordDotted, 1}, {4, kCssKeywordInset, 2}, {4, kCssKeywordInset, 2}},
        {{4, kCssKeywordDotted, 1}, {2, kCssKeywordDouble, 2}, {4, kCssKeywordDotted, 1}},
        {{0, 0, 1}, {0, 0, 2}, {0, kCssKeywordNone, 1}},
        {{0, 0, 1}, {3, kCssKeywordDashed, 2}, {3, kCssKeywordDashed, 2}},
        {{3, kCssKeywordDashed, 1}, {9, 0, 2}, {3, kCssKeywordDashed, 1}},
        {{3, kCssKeywordNone, 1}, {9, kCssKeywordNone, 2}, {0, kCssKeywordNone, 1}},
    };
    for (const auto& c : cases) {
        // The result is written into the first argument, so the case's own side is copied first.
        BorderSide side = c.winner;
        ResolveBorderConflict(side, c.other);
        EXPECT_EQ(side.width, c.result.width);
        EXPECT_EQ(side.style, c.result.style);
        EXPECT_EQ(side.color, c.result.color);
    }
    CascadedProps record;
    record.Reset(nullptr, nullptr);
    // A colour that is already set must survive; only the sides still at -1 take the default grey.
    record.border.left.color = 5;
    SetDefaultBorderColors(record);
    EXPECT_EQ(record.border.top.color, 0xC8C8C8);
    EXPECT_EQ(record.border.left.color, 5);
    BorderProperties reset;
    EXPECT_EQ(reset.Reset(), -1);
    EXPECT_EQ(reset.bottom.width, -1);
}

TEST(CascadedPropsTest, PoolsKeepAtMostTheirLimit) {
    MemoryManager* manager = nullptr;
    ASSERT_EQ(MemoryManager::Create(manager), 0);
    GlobalMemoryManager = manager;
    // One more than the pool's limit of 20, so that the last record given back finds the pool
    // full.
    CascadedProps* records[21];
    for (auto*& record : records) {
        record = CascadedProps::Take();
        ASSERT_NE(record, nullptr);
    }
    std::uint32_t counted = manager->DocumentMemory();
    EXPECT_GE(counted, 21 * sizeof(CascadedProps));
    for (auto* record : records) CascadedProps::Give(record);
    EXPECT_EQ(CascadedProps::PoolSize(), 20);
    // Pooled records still count as document memory. The total falls by one record, the one that
    // was freed instead of kept.
    EXPECT_EQ(manager->DocumentMemory(), counted - sizeof(CascadedProps));
    CascadedProps* again = CascadedProps::Take();
    // The pool hands out the record stored last. That is records[19], as records[20] was not taken
    // in.
    EXPECT_EQ(again, records[19]);
    CascadedProps::Give(again);
    CascadedProps::Give(nullptr);
    CascadedProps::FreePool();
    EXPECT_EQ(CascadedProps::PoolSize(), 0);

    CascadeEntry* entries[101];
    for (auto*& entry : entries) {
        entry = AllocateCascadeEntry();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->element, nullptr);
        EXPECT_EQ(entry->saved_props, nullptr);
    }
    // Deleting an entry also gives its saved record back, which is why the record pool holds 1
    // afterwards.
    entries[0]->saved_props = CascadedProps::Take();
    // Deletion goes through the entry pool: of the 101 entries, 100 stay there for reuse.
    for (auto* entry : entries) delete entry;
    EXPECT_EQ(CascadeEntry::PoolSize(), 100);
    EXPECT_EQ(CascadedProps::PoolSize(), 1);
    CascadeEntry* reused = AllocateCascadeEntry();
    EXPECT_EQ(CascadeEntry::PoolSize(), 99);
    delete reused;
    // Both pools must be empty before the manager goes, since their blocks are counted by it; the
    // zero total proves nothing is left.
    CascadeEntry::FreePool();
    CascadedProps::FreePool();
    EXPECT_EQ(manager->DocumentMemory(), 0u);
    delete manager;
    GlobalMemoryManager = nullptr;
}

}  // namespace
}  // namespace velka
