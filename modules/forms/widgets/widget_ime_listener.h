#pragma once

#include "platform/graphics/platform_rect.h"
#include "platform/windows/ime_listener.h"

namespace velka {

class Widget;

// The input-method listener of every view window: a composition goes to
// the widget that holds the focus when it begins, which shows it and
// answers where it stands; the rectangles are turned into screen pixels
// at the zoom of the widget's drawing device.
class WidgetImeListener : public ImeListener {
public:
    ImeCaretRecord* BeginComposition(ImeCaretRecord* caret, ImeCompositionText* composition) override;
    ImeCaretRecord* UpdateComposition(ImeCaretRecord* caret) override;
    void CommitComposition() override;
    void EndComposition(int cancelled) override;

    Widget* GetComposingWidget() const { return composing_; }
    // A widget being freed leaves the composition.
    void Forget(const Widget* widget) {
        if (composing_ == widget) composing_ = nullptr;
    }
    // A rectangle of the widget (its own coordinates, document units) on
    // the screen: moved by the widget's place, scaled by its edges, moved
    // by the view's origin on the screen.
    static PlatformRect ToScreen(const Widget* widget, const PlatformRect& rect);

private:
    Widget* composing_ = nullptr;
};

}  // namespace velka
