#pragma once

#include <cstdint>

#include "forms/options/option_collection.h"
#include "forms/widgets/widget.h"

namespace velka {

class DropdownPopup;

// The closed single-choice list: a SELECT of size 1 without MULTIPLE. It
// shows the selected item with a drop button beside it, changes the choice
// from the keyboard (keys of the section "Dropdown Widget") and opens a
// popup window below the field (above it near the bottom of the screen)
// with a list box that shares its items. A choice made in the popup is
// kept by Enter, which reports one change, and undone when the popup
// closes otherwise (the focus went elsewhere).
class DropdownWidget : public Widget {
public:
    DropdownWidget();
    ~DropdownWidget() override;

    // Item edits by option index; every change refreshes an open popup.
    // InsertItem answers where the item went (-1 appends).
    [[nodiscard]] int InsertItem(const char16_t* text, int index, int& out_index, std::int32_t value);
    void RemoveItem(int index);
    [[nodiscard]] int SetItemText(const char16_t* text, int index);
    [[nodiscard]] int BeginGroup(const char16_t* label);
    [[nodiscard]] int EndGroup();
    void SetItemEnabled(int index, bool enabled);
    int GetItemCount() const { return items_.GetVisibleCount(); }
    bool IsItemSelected(int index) const { return items_.IsSelected(index); }
    bool IsItemEnabled(int index) const { return items_.IsEnabled(index); }
    OptionCollection& Options() { return items_; }

    // The current item when it is selected, else -1.
    int GetSelectedIndex() const;
    // Without telling the listener: -1 deselects and makes item 0 current.
    void SetSelectedIndex(int index, bool selected);
    // As the user chose: the listener hears OnChange when the selected
    // index then differs from the one before (before the popup opened,
    // while it is open).
    void SelectItem(int index, bool selected);
    void NotifyChange();

    // What the face shows: the selected item; while the popup is open and
    // nothing is selected, the item selected when it opened.
    OptionItem* GetDisplayedItem() const;
    // The rectangle moved in by the list item spacing.
    static void GetTextRect(PlatformRect& rect);

    void OpenPopup();
    // Now, or hidden now and closed after the current message.
    void ClosePopup(bool immediate);
    // The popup takes the items again and is placed again.
    void RefreshPopup();
    bool IsPopupOpen() const { return popup_ != nullptr; }
    DropdownPopup* GetPopup() const { return popup_; }
    int GetSavedIndex() const { return saved_index_; }
    // Called by the popup as it goes: an unconfirmed choice is undone.
    void OnPopupClosed(int list_current);
    // The listener of the popup list, which ignores it.
    WidgetListener* GetQuietListener() { return &quiet_listener_; }

    // Answers 0; selects the first other item of exactly that text.
    [[nodiscard]] int SetText(const char16_t* text) override;
    [[nodiscard]] int GetText(UniString& out) override;
    void SetChecked(int index) override { SelectItem(index, true); }
    int IsChecked() override { return GetSelectedIndex(); }
    void GetPreferredSize(int& width, int& height, int columns, int rows) override;

    int GetType() override { return kWidgetTypeDropdown; }
    const char16_t* GetContextName() const override { return u"Dropdown Widget"; }
    int OnUserAction(UserAction* action) override;
    void OnFocus(bool gained, int reason) override;
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

protected:
    void OnPaint(WidgetPainterRegistry* registry, const PlatformRect& rect) override;
    void OnAttached() override;
    void OnDispose() override;

private:
    // Hears the popup list and ignores it.
    class QuietListener : public WidgetListener {};

    // "Go to start", "Go to end", "Next item", "Previous item" while closed.
    int Step(int number);
    // Key actions: whether handled.
    int OnKey(UserAction* action);
    int PassToPopup(UserAction* action);

    char16_t held_key_ = 0;
    OptionCollection items_{false};
    DropdownPopup* popup_ = nullptr;
    int saved_index_ = -1;
    QuietListener quiet_listener_;
};

// Allocates and constructs: 0, or -2 (out null). The editable variant with
// a text field is not built: forms never ask for it.
[[nodiscard]] int CreateDropdownWidget(DropdownWidget*& out, bool editable);

}  // namespace velka
