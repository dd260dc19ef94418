#pragma once

#include <cstdint>
#include <memory>

#include "forms/options/option_collection.h"
#include "forms/widgets/widget.h"

namespace velka {

class ScrollbarWidget;

// The list box: a framed column of option rows with a vertical scrollbar
// that shows only while the rows do not fit, single or multiple selection,
// option groups whose members stand indented, keyboard moves with Shift
// ranges and type-ahead by one letter or by two (the second typed while the
// first is held). It serves SELECT elements shown as lists and the popup
// of the drop-down. Its keys come from the key setup section "List
// Widget"; a keyboard change of the selection reports OnChange (list, 0).
class ListWidget : public Widget {
public:
    explicit ListWidget(bool multiple);
    ~ListWidget() override;

    // Row edits; indices are option indices (group rows not counted).
    // AddItem inserts before index (-1 appends) and answers where the row
    // went: 0 or -2 (nothing added).
    [[nodiscard]] int AddItem(const char16_t* text, int index, int& out_index, std::int32_t value, bool select);
    void RemoveItem(int index);
    [[nodiscard]] int SetItemText(const char16_t* text, int index);
    [[nodiscard]] int BeginGroup(const char16_t* label);
    // -1 when no group is open.
    [[nodiscard]] int EndGroup();
    // -1 makes row 0 current and unselects it; otherwise the row's state,
    // and a single-selection list scrolls to its current row.
    void SelectItem(int index, bool select);
    void SetItemEnabled(int index, bool enabled);
    bool IsItemEnabled(int index) const { return options_.IsEnabled(index); }
    bool IsItemSelected(int index) const { return options_.IsSelected(index); }
    int GetItemCount() const { return options_.GetVisibleCount(); }
    // The current row when it is selected, else -1.
    int GetSelectedIndex() const;
    OptionCollection& Options() { return options_; }

    // The scrollbar's range follows the rows; it shows exactly when they do
    // not fit. Then the current row is scrolled into view.
    void UpdateScrollbar();
    void ScrollToCurrent();
    bool IsScrollbarVisible() const;
    ScrollbarWidget* GetScrollbar() const { return scrollbar_; }
    // Inside the frame; the rows' area when the scrollbar is hidden.
    PlatformRect GetContentRect() const;
    // The rows' area: the content less the scrollbar when it shows.
    PlatformRect GetRowArea() const;
    int GetScrollPosition() const;

    int IsChecked() override { return GetSelectedIndex(); }
    void GetPreferredSize(int& width, int& height, int columns, int rows) override;

    int GetType() override { return kWidgetTypeListBox; }
    const char16_t* GetContextName() const override { return u"List Widget"; }
    int OnUserAction(UserAction* action) override;
    void OnFocus(bool gained, int reason) override;

protected:
    void OnPaint(WidgetPainterRegistry* registry, const PlatformRect& rect) override;
    void OnResize(int width, int height) override;
    void OnAttached() override;

private:
    class ScrollbarListener;

    // The next choosable row in a direction: selects up to it (a range with
    // Shift in a multiple list), or only selects the current row of a
    // single list that has none selected. Answers whether anything ran.
    bool MoveBy(int direction, bool range);
    // One action of the key table: whether it was handled; changed tells
    // whether the selection may have changed.
    int RunAction(UserAction* action, bool& changed);
    int TypeAhead(UserAction* action, bool& changed);
    void OnScrollbarMoved(int old_value, int new_value, int reason);
    // A band of the row height + 2 across the list around a row.
    void InvalidateRow(int index);

    int anchor_ = -1;
    char16_t first_key_ = 0;
    ScrollbarWidget* scrollbar_ = nullptr;
    std::unique_ptr<ScrollbarListener> scrollbar_listener_;
    OptionCollection options_;
};

// Allocates and constructs: 0, or -2 (out null).
[[nodiscard]] int CreateListWidget(ListWidget*& out, bool multiple);

}  // namespace velka
