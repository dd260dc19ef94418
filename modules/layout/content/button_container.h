#pragma once

#include <cstdint>

#include "layout/content/container_content.h"
#include "platform/graphics/platform_rect.h"

namespace velka {

class DrawingDevice;
class LayoutDocument;
class PageButton;

// The content of a BUTTON: its text, images and blocks are laid out like
// any container whose automatic width shrinks to its content, and drawn
// over a push button. The button gives the face, the pressed state and the
// focus; while it is held down the content is drawn one pixel right and
// one pixel down. Without a widget toolkit the content shows alone.
class ButtonContainer : public ShrinkToFitContainer {
public:
    explicit ButtonContainer(LayoutBox* owner) : ShrinkToFitContainer(owner) {}
    // Hands the button to the deferred widget deletion.
    ~ButtonContainer() override;

    ButtonContainer* GetButtonContainer() override { return this; }
    // An automatic width shrinks to the content; a given width is kept
    // (and never changes the size).
    [[nodiscard]] int ComputeSize(CascadeEntry* level, LayoutContext* context) override;
    // Makes the button at the first layout (3 when that fails).
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) override;
    // Walks the content, moved by a pixel while the button is pressed.
    int Traverse(BoxWalker* walker, CascadeEntry* level) override;

    // Places the button at the box whose corner is at the device's origin,
    // inside a border the page draws itself, gives it the element's colours
    // and state (highlighted while the document's keyboard highlight is on
    // it) and draws it.
    void PlaceWidget(DrawingDevice* device, const CascadedProps& props, LayoutDocument* document);
    // Whether the page draws a border around the button (which then
    // replaces the button's frame).
    static bool HasPageBorder(const CascadedProps& props);
    // 1 while the button is drawn pressed, else 0.
    bool IsPressed() const;
    PageButton* GetWidget() const { return widget_; }

private:
    PageButton* widget_ = nullptr;
    std::int32_t document_x_ = 0;
    std::int32_t document_y_ = 0;
    // The button's last place in the document.
    PlatformRect placed_;
};

}  // namespace velka
