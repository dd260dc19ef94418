/*
 * Keeps the items and the choice of a closed list, and drives the popup that shows them. While the
 * popup is closed, keys change the choice here; while it is open, most actions are passed to its
 * list. The index selected at opening is saved: Enter compares the popup's row with it and reports
 * a change, and any other close goes back to it. Closing usually takes two steps, hiding now and
 * destroying on a posted message, so the popup pointer stays set in between.
 */
#include "forms/dropdown/dropdown_widget.h"

#include <algorithm>
#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "forms/dropdown/dropdown_popup.h"
#include "forms/list/list_widget.h"
#include "forms/painter/widget_metrics.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/widgets/widget_factory.h"
#include "forms/widgets/widget_messages.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"

namespace velka {

int CreateDropdownWidget(DropdownWidget*& out, bool) {
    return CreateConstructedWidget<DropdownWidget>(out);
}

DropdownWidget::DropdownWidget() {
    SetFocusable(true);
    auto id = reinterpret_cast<std::uintptr_t>(this);
    // Both messages are subscribed under this widget's address, which OnMessage checks. A
    // constructor cannot return a status, so a failure is kept in a field.
    if (!GlobalDispatcher || GlobalDispatcher->Subscribe(this, MSG_CLOSE_POPUP, id) < 0 ||
        GlobalDispatcher->Subscribe(this, MSG_NOTIFY_CHANGE, id) < 0)
        construction_status_ = kStatusOutOfMemory;
}

DropdownWidget::~DropdownWidget() {
    ClosePopup(true);
    // A window that closes later must not find this widget.
    if (popup_) {
        popup_->ForgetOwner();
        popup_ = nullptr;
    }
}

// Items.

int DropdownWidget::InsertItem(const char16_t* text, int index, int& out_index, std::int32_t value) {
    int real = -1;
    out_index = -1;
    VELKA_RETURN_IF_FAILED(items_.InsertItem(text, index, real, this, value));
    int count = items_.GetVisibleCount();
    // The answer counts visible items after the insertion: asking for index 10 in a list that now
    // has 4 items gives 3.
    out_index = index < 0 ? count - 1 : std::min(index, count - 1);
    Invalidate();
    RefreshPopup();
    return kStatusOk;
}

void DropdownWidget::RemoveItem(int index) {
    items_.RemoveItem(index);
    Invalidate();
    RefreshPopup();
}

int DropdownWidget::SetItemText(const char16_t* text, int index) {
    int status = items_.SetItemText(text, index, this);
    Invalidate();
    RefreshPopup();
    return status;
}

int DropdownWidget::BeginGroup(const char16_t* label) {
    int status = items_.BeginGroup(label, this);
    RefreshPopup();
    return status;
}

int DropdownWidget::EndGroup() {
    int status = items_.EndGroup(this);
    RefreshPopup();
    return status;
}

void DropdownWidget::SetItemEnabled(int index, bool enabled) {
    items_.SetEnabled(index, enabled);
    RefreshPopup();
}

// Selection.

int DropdownWidget::GetSelectedIndex() const {
    int current = items_.GetCurrent();
    return items_.GetVisibleCount() > 0 && items_.IsSelected(current) ? current : -1;
}

void DropdownWidget::SetSelectedIndex(int index, bool selected) {
    if (index == -1) {
        // The current item loses its mark and item 0 becomes current without being marked, so
        // GetSelectedIndex answers -1.
        if (OptionItem* item = items_.GetVisibleItem(items_.GetCurrent())) item->SetItemFlag(kOptionSelected, false);
        items_.SetCurrent(0);
    } else {
        items_.SetSelected(index, selected);
    }
    Invalidate();
    RefreshPopup();
}

void DropdownWidget::SelectItem(int index, bool selected) {
    // While a popup exists the choice is compared with the one saved at opening, because browsing
    // in the popup must not hide the change from the listener.
    int before = popup_ ? saved_index_ : GetSelectedIndex();
    items_.SetSelected(index, selected);
    if (GetSelectedIndex() != before) NotifyChange();
}

void DropdownWidget::NotifyChange() {
    if (WidgetListener* listener = GetListener()) listener->OnChange(this, 0);
}

OptionItem* DropdownWidget::GetDisplayedItem() const {
    if (items_.GetVisibleCount() == 0) return nullptr;
    int selected = GetSelectedIndex();
    if (selected < 0 && popup_) selected = saved_index_;
    return items_.GetVisibleItem(selected);
}

void DropdownWidget::GetTextRect(PlatformRect& rect) {
    int left = WidgetMetrics::GetListItemSpacing(kSideLeft);
    int top = WidgetMetrics::GetListItemSpacing(kSideTop);
    rect = {rect.x + left, rect.y + top, rect.width - left - WidgetMetrics::GetListItemSpacing(kSideRight),
            rect.height - top - WidgetMetrics::GetListItemSpacing(kSideBottom)};
}

int DropdownWidget::SetText(const char16_t* text) {
    if (!text) return kStatusOk;
    std::u16string_view wanted(text);
    for (int i = 0; i < items_.GetVisibleCount(); ++i) {
        if (i == items_.GetCurrent()) continue;
        if (wanted == items_.GetVisibleItem(i)->GetValueText()) {
            SetSelectedIndex(i, true);
            break;
        }
    }
    return kStatusOk;
}

int DropdownWidget::GetText(UniString&) {
    return kStatusFailed;
}

void DropdownWidget::GetPreferredSize(int& width, int& height, int columns, int rows) {
    WidgetMetrics::GetPreferredSize(this, kWidgetTypeDropdown, width, height, columns, rows);
}

// The popup.

void DropdownWidget::OpenPopup() {
    if (popup_) {
        ClosePopup(false);
        return;
    }
    // The listener is called before the items are counted, so items it adds at this point still
    // get a popup.
    if (WidgetListener* listener = GetListener()) listener->OnPopup(this, true);
    if (items_.GetVisibleCount() == 0) return;
    saved_index_ = GetSelectedIndex();
    auto* popup = new (std::nothrow) DropdownPopup(this);
    // The pointer is stored only after Build succeeds. Deleting a popup that failed therefore does
    // not run OnPopupClosed, which would undo a choice and notify the listener.
    if (!popup || popup->Build() < 0) {
        delete popup;
        ReportOutOfMemory();
        return;
    }
    popup_ = popup;
    popup->ShowAt(popup->ComputeRect());
    Invalidate();
}

void DropdownWidget::ClosePopup(bool immediate) {
    if (!popup_) return;
    if (immediate) {
        popup_->Close(true, false);
        return;
    }
    popup_->Show(false, nullptr);
    // The message comes back to OnMessage, which closes the popup for good. Callers may still use
    // the popup pointer and the saved index after this returns.
    if (GlobalDispatcher) GlobalDispatcher->PostMessage(MSG_CLOSE_POPUP, reinterpret_cast<std::uintptr_t>(this), 0);
}

void DropdownWidget::OnPopupClosed(int list_current) {
    // Differing rows mean a choice that was not confirmed. With 2 saved and the popup's list left
    // on 5, the items' current is still 2, so 5 loses its mark and 2 is selected again. After
    // Enter both are 5 and nothing is undone. The items are changed directly, so no OnChange is
    // sent.
    if (list_current != items_.GetCurrent()) {
        if (OptionItem* item = items_.GetVisibleItem(list_current)) item->SetItemFlag(kOptionSelected, false);
        items_.SetSelected(saved_index_, true);
    }
    popup_ = nullptr;
    if (WidgetListener* listener = GetListener()) listener->OnPopup(this, false);
    Invalidate();
}

void DropdownWidget::RefreshPopup() {
    if (!popup_) return;
    // The popup is placed again after taking the items because its height follows their number. If
    // the copy fails it is closed at once rather than left with outdated rows.
    if (popup_->TakeItems() < 0) {
        ReportOutOfMemory();
        ClosePopup(true);
        return;
    }
    popup_->ShowAt(popup_->ComputeRect());
    popup_->GetList()->Invalidate();
}

// Painting, focus and messages.

void DropdownWidget::OnPaint(WidgetPainterRegistry* registry, const PlatformRect&) {
    registry->DrawDropdown(GetBounds());
}

void DropdownWidget::OnAttached() {
    // Items may have been added before the widget was attached, so their sizes are computed again
    // here.
    items_.RecomputeSizes(this);
}

void DropdownWidget::OnDispose() {
    ClosePopup(true);
}

void DropdownWidget::OnFocus(bool gained, int) {
    Invalidate();
    // Losing the focus is not a confirmation: OnPopupClosed later restores the saved choice.
    if (!gained) ClosePopup(false);
}

int DropdownWidget::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (first == reinterpret_cast<std::uintptr_t>(this)) {
        if (message == MSG_CLOSE_POPUP) {
            ClosePopup(true);
            return 0;
        }
        if (message == MSG_NOTIFY_CHANGE) {
            NotifyChange();
            return 0;
        }
    }
    return Widget::OnMessage(message, first, second);
}

// The keyboard.

int DropdownWidget::PassToPopup(UserAction* action) {
    return popup_ ? popup_->GetList()->OnUserAction(action) : 0;
}

int DropdownWidget::Step(int number) {
    int count = items_.GetVisibleCount();
    if (count == 0) return 1;
    int target = 0;
    // With nothing selected, each of the four actions picks item 0. Otherwise the search for an
    // enabled item starts just outside the list for start and end (-1 or the count) and at the
    // current item for next and previous. A negative result means there is nowhere to go; the key
    // still counts as handled.
    if (GetSelectedIndex() >= 0) {
        int current = items_.GetCurrent();
        switch (number) {
            case kActionGoToStart: target = items_.NextEnabled(-1, true); break;
            case kActionGoToEnd: target = items_.NextEnabled(count, false); break;
            case kActionNextItem: target = items_.NextEnabled(current, true); break;
            default: target = items_.NextEnabled(current, false); break;
        }
        if (target < 0) return 1;
    }
    SelectItem(target, true);
    Invalidate();
    return 1;
}

int DropdownWidget::OnKey(UserAction* action) {
    auto key = static_cast<unsigned>(action->data());
    if (action->Number() == kActionKeyDown) {
        if (popup_) return PassToPopup(action);
        // Only the first key held down is remembered, until a key-up in the pre-check clears it.
        // Answering 0 leaves the action unhandled.
        if (held_key_ == 0) held_key_ = static_cast<char16_t>(key);
        return 0;
    }
    if (popup_) return PassToPopup(action);
    // The limit keeps the cast to one char16_t from cutting off bits. A plain character is
    // reported as handled even when no item matches it.
    if (action->Modifiers() != 0 || IsInternalKey(key) || key > 0xFFFF) return 0;
    int found = items_.FindByKey(static_cast<char16_t>(key), held_key_);
    if (found >= 0) {
        SelectItem(found, true);
        Invalidate();
    }
    return 1;
}

int DropdownWidget::OnUserAction(UserAction* action) {
    if (!action) return 0;
    switch (action->Number()) {
        case kActionGoToStart:
        case kActionGoToEnd:
        case kActionNextItem:
        case kActionPreviousItem: return popup_ ? PassToPopup(action) : Step(action->Number());
        case kActionShowDropdown: OpenPopup(); return 1;
        case kActionCloseDropdown:
            if (!popup_) return 0;
            ClosePopup(false);
            return 1;
        case kActionKeyDown:
        case kActionKeyPress: return OnKey(action);
        case kActionPreCheck: {
            UserAction* inner = action->Carried();
            if (!inner) return 0;
            if (inner->Number() == kActionKeyUp) {
                if (popup_) return PassToPopup(action);
                held_key_ = 0;
                return 0;
            }
            if (inner->Number() != kActionKeyPress || static_cast<unsigned>(inner->data()) != kKeyEnter) return 0;
            if (!popup_) return 0;
            // The row is read before closing. With 2 saved and row 4 chosen, the popup is hidden
            // but still set, so SelectItem compares 4 with 2 and reports one change. An unchanged
            // row reports none. With no popup open, Enter is left unhandled.
            int chosen = popup_->GetList()->Options().GetCurrent();
            ClosePopup(false);
            if (chosen != saved_index_) SelectItem(chosen, true);
            return 1;
        }
        // These stay unhandled even while the popup is open, unlike the actions in the default
        // case.
        case kActionGo:
        case kActionClear:
        case kActionSearch: return 0;
        default: return PassToPopup(action);
    }
}

}  // namespace velka
