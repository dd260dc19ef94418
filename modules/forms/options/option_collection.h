#pragma once

#include <cstdint>
#include <vector>

#include "forms/options/option_item.h"

namespace velka {

class Widget;

// The items behind the list box and the drop-down: options with their
// texts and states, and option groups kept as a group-start row (the label)
// and a group-end mark. Forms and scripts count options only (the visible
// index); the real index counts every item. The collection measures its
// rows (every row is as tall as the tallest item), and implements single
// and multiple selection, type-ahead by first letters and range selection.
//
// A drop-down's popup list shares the drop-down's items through a second
// collection that does not own them. Index lookups, counts and heights
// are kept up to date as items come and go, so that filling and emptying
// a list of many options stays linear.
class OptionCollection {
public:
    explicit OptionCollection(bool multiple);
    // Deletes the items it owns.
    ~OptionCollection();
    OptionCollection(const OptionCollection&) = delete;
    OptionCollection& operator=(const OptionCollection&) = delete;

    // Takes the other's state and item pointers: 0 or -2 (unchanged). With
    // take_ownership this collection owns the items and the other stops
    // owning them; otherwise this one does not own them.
    [[nodiscard]] int CopyFrom(const OptionCollection& other, bool take_ownership);

    // Inserts an option before the one at the visible index (the count or
    // -1 appends): 0, -2, or the text's status; real_index is where it went.
    // A single-select drop-down keeps its selection on the current position.
    [[nodiscard]] int InsertItem(const char16_t* text, int visible_index, int& real_index, Widget* widget,
                                 std::int32_t value);
    [[nodiscard]] int SetItemText(const char16_t* text, int visible_index, Widget* widget);
    // Takes the option out; the current position follows the item it was
    // on. Indices outside the options are ignored.
    void RemoveItem(int visible_index);
    // A group label row and, after its members, the group's end mark;
    // EndGroup answers -1 and adds nothing when no group is open.
    [[nodiscard]] int BeginGroup(const char16_t* label, Widget* widget);
    [[nodiscard]] int EndGroup(Widget* widget);

    // Measures every item again, members of groups indented.
    void RecomputeSizes(Widget* widget);
    void MeasureItem(int real_index, Widget* widget);

    // State by visible index; indices outside the options are ignored.
    void SetSelected(int visible_index, bool selected);
    void SetEnabled(int visible_index, bool enabled);
    bool IsSelected(int visible_index) const;
    // Enabled and not a separator.
    bool IsEnabled(int visible_index) const;
    // Every enabled row that is not a separator.
    void SelectAll(bool selected);

    bool IsMultiple() const { return multiple_; }
    bool HasGroups() const { return has_groups_; }
    bool OwnsItems() const { return owns_items_; }
    int GetCurrent() const { return current_; }
    void SetCurrent(int visible_index) { current_ = visible_index; }
    int GetItemWidth() const { return item_width_; }
    int GetItemHeight() const { return item_height_; }
    int GetVisibleCount() const { return visible_count_; }
    // Every item, group rows included.
    int GetRealCount() const { return static_cast<int>(items_.size()); }
    int GetRealIndex(int visible_index) const;
    OptionItem* GetItemAt(int real_index) const {
        return real_index >= 0 && real_index < GetRealCount() ? items_[real_index] : nullptr;
    }
    // Null outside the options.
    OptionItem* GetVisibleItem(int visible_index) const;

    // Rows are every item but group ends.
    int GetTotalHeight() const;
    // The top of the option's row; the total height past the last.
    int GetItemOffset(int visible_index) const;

    // The next option after the current one, wrapping once, whose text
    // starts with the typed character, or with held then typed while another
    // key is held; -1 when none.
    int FindByKey(char16_t typed, char16_t held) const;
    // The nearest choosable option after (or before) the index; -1 when none.
    int NextEnabled(int visible_index, bool forward) const;
    // Clears every selection and walks from the anchor to the target, which
    // becomes current: the target is selected (when choosable), and with
    // extend in a multiple collection every choosable option on the way.
    int SelectRange(int anchor, int target, bool extend);

private:
    // Appends a group row (start or end) that takes part in no option index.
    [[nodiscard]] int AppendGroupItem(const char16_t* label, std::uint8_t flag, Widget* widget);
    // Builds the option index of a collection that has just got its first
    // group: 0 or -2.
    [[nodiscard]] int BuildIndex();

    bool multiple_;
    int current_ = 0;
    int item_width_ = 0;
    int item_height_ = 0;
    int depth_ = 0;
    bool owns_items_ = true;
    bool has_groups_ = false;
    int visible_count_ = 0;
    int group_end_count_ = 0;
    // A standard vector rather than the core's pointer vector, whose
    // shrinking step makes emptying a long list quadratic.
    std::vector<OptionItem*> items_;
    // With groups: for each option its real index and its row.
    std::vector<std::int32_t> real_of_visible_;
    std::vector<std::int32_t> row_of_visible_;
};

}  // namespace velka
