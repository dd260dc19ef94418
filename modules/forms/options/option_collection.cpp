/*
 * Keeps the options of a list box or drop-down in one vector of item pointers, where group labels
 * and group ends sit between the options. Callers name an option by its visible index; once there
 * are groups, two parallel tables turn that into a real index and a row, and before that all three
 * are equal. Insertion and removal must therefore update items, tables, counts and the current
 * position together. Groups are built by appending: BeginGroup, the members, then EndGroup.
 */
#include "forms/options/option_collection.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/status.h"
#include "core/text/uni_case.h"
#include "forms/painter/widget_metrics.h"
#include "forms/widgets/widget.h"

namespace velka {

namespace {

bool StartsWith(const OptionItem& item, char16_t first, char16_t second) {
    const char16_t* text = item.GetValueText();
    if (UniCharToUpper(text[0]) != first) return false;
    return second == 0 || (text[1] != 0 && UniCharToUpper(text[1]) == second);
}

// Room for one more element, growing by doubling: after it an insertion
// cannot fail.
template <typename T>
void ReserveOneMore(std::vector<T>& vector) {
    // An empty vector gets room for 16 elements, a full one of 16 gets 32. Reserving just one more
    // would move every element at each insertion.
    if (vector.size() == vector.capacity()) vector.reserve(std::max<std::size_t>(16, 2 * vector.capacity()));
}

}  // namespace

OptionCollection::OptionCollection(bool multiple) : multiple_(multiple) {}

OptionCollection::~OptionCollection() {
    if (!owns_items_) return;
    for (OptionItem* item : items_) delete item;
}

// The vectors are copied into locals first, because only these copies can run out of memory; the
// moves and assignments after them cannot. The other collection keeps its item pointers even when
// it gives up ownership.
int OptionCollection::CopyFrom(const OptionCollection& other, bool take_ownership) try {
    if (&other == this) return kStatusOk;
    std::vector<OptionItem*> items = other.items_;
    std::vector<std::int32_t> real_of_visible = other.real_of_visible_;
    std::vector<std::int32_t> row_of_visible = other.row_of_visible_;
    if (owns_items_)
        for (OptionItem* item : items_) delete item;
    items_ = std::move(items);
    real_of_visible_ = std::move(real_of_visible);
    row_of_visible_ = std::move(row_of_visible);
    multiple_ = other.multiple_;
    current_ = other.current_;
    item_width_ = other.item_width_;
    item_height_ = other.item_height_;
    has_groups_ = other.has_groups_;
    depth_ = other.depth_;
    visible_count_ = other.visible_count_;
    group_end_count_ = other.group_end_count_;
    owns_items_ = take_ownership;
    if (take_ownership) const_cast<OptionCollection&>(other).owns_items_ = false;
    return kStatusOk;
} catch (const std::bad_alloc&) {
    return kStatusOutOfMemory;
}

// Adding and removing.

int OptionCollection::InsertItem(const char16_t* text, int visible_index, int& real_index, Widget* widget,
                                 std::int32_t value) try {
    real_index = -1;
    auto* item = new (std::nothrow) OptionItem;
    if (!item) return kStatusOutOfMemory;
    int status = item->SetText(text, widget);
    if (status < 0) {
        delete item;
        return status;
    }
    item->SetValue(value);
    int position = visible_index < 0 ? visible_count_ : std::min(visible_count_, visible_index);
    bool append = position == visible_count_;
    int real = append ? GetRealCount() : GetRealIndex(position);
    // Room first, so that a failure changes nothing.
    std::unique_ptr<OptionItem> owned(item);
    ReserveOneMore(items_);
    if (has_groups_) {
        ReserveOneMore(real_of_visible_);
        ReserveOneMore(row_of_visible_);
    }
    items_.insert(items_.begin() + real, owned.release());
    if (has_groups_) {
        // A row is the real index less the group ends above it, and an append has all of them
        // above. After a label, one option and the end mark, a new option gets real index 3 and
        // row 2. An inserted option takes the row of the one it pushes down.
        int row = append ? real - group_end_count_ : row_of_visible_[position];
        real_of_visible_.insert(real_of_visible_.begin() + position, real);
        row_of_visible_.insert(row_of_visible_.begin() + position, row);
        for (std::size_t i = position + 1; i < real_of_visible_.size(); ++i) {
            ++real_of_visible_[i];
            ++row_of_visible_[i];
        }
    }
    // Asked before the count grows: in an empty collection a current_ of 0 stands on no item, and
    // must not move on when the first option arrives.
    bool had_current = current_ < visible_count_;
    ++visible_count_;
    bool dropdown = widget && widget->GetType() == kWidgetTypeDropdown;
    if (!multiple_ && position == current_ && dropdown) {
        // Here the selection keeps its position, so it passes from the old item, now one further
        // down, to the new one.
        item->SetItemFlag(kOptionSelected, true);
        if (OptionItem* after = GetVisibleItem(position + 1)) after->SetItemFlag(kOptionSelected, false);
    } else if (had_current && position <= current_) {
        // The current position stays on its item.
        ++current_;
    }
    MeasureItem(real, widget);
    real_index = real;
    return kStatusOk;
} catch (const std::bad_alloc&) {
    return kStatusOutOfMemory;
}

int OptionCollection::SetItemText(const char16_t* text, int visible_index, Widget* widget) {
    OptionItem* item = GetVisibleItem(visible_index);
    if (!item) return kStatusOk;
    int status = item->SetText(text, widget);
    if (status < 0) return status;
    // Only this item is measured again: a longer text can widen the list, but a shorter one does
    // not narrow it.
    MeasureItem(GetRealIndex(visible_index), widget);
    return kStatusOk;
}

void OptionCollection::RemoveItem(int visible_index) {
    if (visible_index < 0 || visible_index >= visible_count_) return;
    // The current position stays on its item; when that item goes, on the
    // one that takes its place, or the new last one.
    if (visible_index < current_ || (visible_index == current_ && current_ == visible_count_ - 1 && current_ > 0))
        --current_;
    // Looked up before the count drops, since with groups GetRealIndex answers -1 for an index
    // that is no longer below visible_count_.
    int real = GetRealIndex(visible_index);
    delete items_[real];
    items_.erase(items_.begin() + real);
    --visible_count_;
    if (has_groups_) {
        real_of_visible_.erase(real_of_visible_.begin() + visible_index);
        row_of_visible_.erase(row_of_visible_.begin() + visible_index);
        for (std::size_t i = visible_index; i < real_of_visible_.size(); ++i) {
            --real_of_visible_[i];
            --row_of_visible_[i];
        }
    }
    if (!multiple_ && visible_count_ > 0) SetSelected(current_, true);
}

int OptionCollection::AppendGroupItem(const char16_t* label, std::uint8_t flag, Widget* widget) try {
    std::unique_ptr<OptionItem> item(new (std::nothrow) OptionItem);
    if (!item) return kStatusOutOfMemory;
    VELKA_RETURN_IF_FAILED(item->SetText(label, widget));
    item->SetItemFlag(flag, true);
    item->SetItemFlag(kOptionEnabled, false);
    // Released only after push_back has succeeded; if that throws, the unique_ptr still deletes
    // the item.
    items_.push_back(item.get());
    item.release();
    return kStatusOk;
} catch (const std::bad_alloc&) {
    return kStatusOutOfMemory;
}

int OptionCollection::BuildIndex() try {
    real_of_visible_.clear();
    row_of_visible_.clear();
    real_of_visible_.reserve(visible_count_);
    row_of_visible_.reserve(visible_count_);
    int ends = 0;
    for (int i = 0; i < GetRealCount(); ++i) {
        OptionItem* item = GetItemAt(i);
        // Group ends take no row, so each option's row is its real index less the ends passed so
        // far.
        if (item->IsGroupEnd()) ++ends;
        if (!item->IsOption()) continue;
        real_of_visible_.push_back(i);
        row_of_visible_.push_back(i - ends);
    }
    return kStatusOk;
} catch (const std::bad_alloc&) {
    return kStatusOutOfMemory;
}

int OptionCollection::BeginGroup(const char16_t* label, Widget* widget) {
    if (!has_groups_) {
        VELKA_RETURN_IF_FAILED(BuildIndex());
        // Set only once the tables exist, because GetRealIndex reads them as soon as the flag is
        // on. If adding the label then fails, the tables still fit the unchanged items.
        has_groups_ = true;
    }
    VELKA_RETURN_IF_FAILED(AppendGroupItem(label, kOptionGroupStart, widget));
    // Measured before depth_ grows, so the label is indented like the level around its group and
    // the members one step more.
    MeasureItem(GetRealCount() - 1, widget);
    ++depth_;
    return kStatusOk;
}

int OptionCollection::EndGroup(Widget* widget) {
    if (!has_groups_ || depth_ == 0) return kStatusFailed;
    VELKA_RETURN_IF_FAILED(AppendGroupItem(u"", kOptionGroupEnd, widget));
    ++group_end_count_;
    --depth_;
    return kStatusOk;
}

// Measuring.

void OptionCollection::MeasureItem(int real_index, Widget* widget) {
    OptionItem* item = GetItemAt(real_index);
    if (!item || item->IsGroupEnd()) return;
    (void)widget;
    item->SetFlag(kStringNeedsMeasuring, true);
    int width = WidgetMetrics::GetListItemSpacing(kSideLeft) + WidgetMetrics::GetListItemSpacing(kSideRight) +
                kGroupIndent * depth_ + item->GetWidth();
    if (WidgetString* second = item->GetSecondText()) width += kSecondTextGap + second->GetWidth();
    int height = item->GetHeight() + WidgetMetrics::GetListRowExtra() + WidgetMetrics::GetListItemSpacing(kSideTop) +
                 WidgetMetrics::GetListItemSpacing(kSideBottom);
    item_width_ = std::max(item_width_, width);
    item_height_ = std::max(item_height_, height);
}

void OptionCollection::RecomputeSizes(Widget* widget) {
    int depth = depth_;
    // MeasureItem indents by depth_, so the nesting is replayed from the top to measure each item
    // at the depth of its place. The saved depth comes back afterwards, as a group may still be
    // open for more members.
    depth_ = 0;
    item_width_ = 0;
    for (int i = 0; i < GetRealCount(); ++i) {
        OptionItem* item = GetItemAt(i);
        MeasureItem(i, widget);
        if (item->IsGroupStart()) ++depth_;
        if (item->IsGroupEnd() && depth_ > 0) --depth_;
    }
    depth_ = depth;
}

// Selection and state.

void OptionCollection::SetSelected(int visible_index, bool selected) {
    OptionItem* item = GetVisibleItem(visible_index);
    if (!item) return;
    if (selected) {
        // The old option is cleared while current_ still points to it. Deselecting an option
        // leaves current_ where it is.
        if (!multiple_ && visible_index != current_)
            if (OptionItem* previous = GetVisibleItem(current_)) previous->SetItemFlag(kOptionSelected, false);
        current_ = visible_index;
    }
    item->SetItemFlag(kOptionSelected, selected);
}

void OptionCollection::SetEnabled(int visible_index, bool enabled) {
    if (OptionItem* item = GetVisibleItem(visible_index)) item->SetItemFlag(kOptionEnabled, enabled);
}

bool OptionCollection::IsSelected(int visible_index) const {
    OptionItem* item = GetVisibleItem(visible_index);
    return item && item->IsSelected();
}

bool OptionCollection::IsEnabled(int visible_index) const {
    OptionItem* item = GetVisibleItem(visible_index);
    return item && item->IsChoosable();
}

void OptionCollection::SelectAll(bool selected) {
    for (int i = 0; i < GetRealCount(); ++i) {
        OptionItem* item = GetItemAt(i);
        if (item->IsChoosable()) item->SetItemFlag(kOptionSelected, selected);
    }
}

// Indices and heights.

int OptionCollection::GetRealIndex(int visible_index) const {
    if (!has_groups_) return visible_index;
    if (visible_index < 0 || visible_index >= visible_count_) return -1;
    return real_of_visible_[visible_index];
}

OptionItem* OptionCollection::GetVisibleItem(int visible_index) const {
    if (visible_index < 0 || visible_index >= visible_count_) return nullptr;
    return GetItemAt(GetRealIndex(visible_index));
}

int OptionCollection::GetTotalHeight() const {
    return item_height_ * (GetRealCount() - group_end_count_);
}

int OptionCollection::GetItemOffset(int visible_index) const {
    if (visible_index <= 0) return 0;
    if (visible_index >= visible_count_) return GetTotalHeight();
    // For a label, A, B, the end mark and C, option C has visible index 2 but row 3: with rows of
    // 18 it starts at 54, not 36.
    return item_height_ * (has_groups_ ? row_of_visible_[visible_index] : visible_index);
}

// Keyboard.

int OptionCollection::FindByKey(char16_t typed, char16_t held) const {
    typed = UniCharToUpper(typed);
    held = UniCharToUpper(held);
    // With nothing held, or the same key held, one letter is searched. Holding H and typing E
    // looks for texts that start with HE.
    char16_t first = held == 0 || held == typed ? typed : held;
    char16_t second = first == typed ? 0 : typed;
    int start = std::clamp(current_, 0, std::max(visible_count_ - 1, 0));
    // The first pass runs from the current option to the end, the second from the top. The current
    // option is skipped in both, so typing a letter again goes on to the next match, and a sole
    // match that is already current gives -1.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = pass == 0 ? start : 0; i < visible_count_; ++i) {
            if (i == current_) continue;
            OptionItem* item = GetVisibleItem(i);
            if (item->IsChoosable() && StartsWith(*item, first, second)) return i;
        }
    }
    return -1;
}

int OptionCollection::NextEnabled(int visible_index, bool forward) const {
    int step = forward ? 1 : -1;
    for (int i = visible_index + step; i >= 0 && i < visible_count_; i += step)
        if (GetVisibleItem(i)->IsChoosable()) return i;
    return -1;
}

int OptionCollection::SelectRange(int anchor, int target, bool extend) {
    // Without options the bounds below would be 0 and -1, and std::clamp needs them in order.
    if (visible_count_ == 0) return 0;
    anchor = std::clamp(anchor, 0, visible_count_ - 1);
    target = std::clamp(target, 0, visible_count_ - 1);
    // Group rows and disabled options lose a selection too.
    for (int i = 0; i < GetRealCount(); ++i) GetItemAt(i)->SetItemFlag(kOptionSelected, false);
    int step = target >= anchor ? 1 : -1;
    // The walk uses current_ itself and so leaves it on the target. As all selections were cleared
    // before, a range can also shrink: in a multiple collection anchor 2 and target 5 select 2 to
    // 5, and a following target of 4 leaves 2 to 4.
    for (current_ = anchor;; current_ += step) {
        OptionItem* item = GetVisibleItem(current_);
        if (item->IsChoosable() && ((multiple_ && extend) || current_ == target))
            item->SetItemFlag(kOptionSelected, true);
        if (current_ == target) break;
    }
    // Also returned when the selection ends up as it was; ListWidget compares the states itself
    // for single lists.
    return 1;
}

}  // namespace velka
