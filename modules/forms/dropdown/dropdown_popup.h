#pragma once

#include "forms/widgets/popup_window.h"
#include "platform/graphics/platform_rect.h"

namespace velka {

class DropdownWidget;
class ListWidget;
class Widget;

// The popup window of a drop-down: a list box over the drop-down's items in
// a window of its own, framed by one black pixel, drawn at the drop-down's
// zoom. It never takes the focus: keys keep going to the drop-down.
class DropdownPopup : public PopupWindow {
public:
    explicit DropdownPopup(DropdownWidget* owner);
    // Tells the drop-down, which undoes a choice not confirmed.
    ~DropdownPopup() override;

    // The window, the list over the owner's items and its colours and
    // font: 0 or a failure status.
    [[nodiscard]] int Build();
    // The list takes the owner's items again.
    [[nodiscard]] int TakeItems();
    // Where the popup goes on the screen.
    PlatformRect ComputeRect() const;
    // Shows the popup there, the list filling it inside the frame.
    void ShowAt(const PlatformRect& rect);
    ListWidget* GetList() const { return list_; }
    // The drop-down goes first: the popup closes without telling it.
    void ForgetOwner() { owner_ = nullptr; }
    int GetZoom() const { return zoom_; }

    void OnResize(int width, int height) override;

private:
    // The list inside the one-pixel frame of a window of that size.
    void PlaceList(int width, int height);

    DropdownWidget* owner_;
    int zoom_ = 100;
    ListWidget* list_ = nullptr;
};

// The height of a popup list of that many rows (screen pixels): at most
// the largest popup height in whole rows, plus the frame.
int PopupListHeight(int rows, int row_height, int zoom);

// Places a popup of that size (screen pixels) for a widget whose bottom-
// left corner is at the point and which is widget_height tall on the
// screen, inside the work area: below, else above, else at the top of the
// work area as tall as the room above (at least 40, at most the area);
// too wide a popup is cut to three quarters of the area and moved left.
PlatformRect PlacePopupInWorkArea(const PlatformRect& work, PlatformPoint bottom_left, int widget_height, int width,
                                  int height, bool force_above);
// The same for a widget on the screen it is shown on.
PlatformRect PlacePopup(Widget* widget, int width, int height, bool force_above);

}  // namespace velka
