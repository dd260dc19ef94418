#pragma once

#include <cstdint>
#include <memory>

#include "core/messages/message_target.h"
#include "platform/graphics/platform_rect.h"
#include "platform/input/focus_target.h"
#include "platform/windows/top_level_window_listener.h"

namespace velka {

class TopLevelWindow;
class WidgetContainer;

// A top-level window of its own holding a widget container: the list of a
// drop-down. It is made hidden, placed and shown by Show, and closes either
// at once or, from inside its own widgets' handlers, through a posted core
// message. When its platform window is destroyed it deletes itself. It
// never takes the focus itself; the widgets in it do.
class PopupWindow : public MessageTarget, public TopLevelWindowListener, public FocusTarget {
public:
    PopupWindow();
    ~PopupWindow() override;

    // The window (of that type, owned by the owner window) and its
    // container: 0 or a failure status.
    [[nodiscard]] int Create(int window_type, TopLevelWindow* owner_window);
    // Hides, or places at the rectangle (when it has a size) and shows.
    void Show(bool show, const PlatformRect* rect);
    // Now, or after the current message; with ask the window's listener is
    // asked first.
    void Close(bool now, bool ask);
    WidgetContainer* GetContainer() const { return container_.get(); }
    TopLevelWindow* GetWindow() const { return window_.get(); }

    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    // TopLevelWindowListener.
    void OnResize(int width, int height) override;
    void OnMoved() override {}
    void OnActivate(int) override {}
    int CanClose() override { return 1; }
    void OnDestroyed(int value) override;
    void OnVisibilityChanged(int) override {}

    int AcceptsFocus(int) override { return 0; }

private:
    std::unique_ptr<WidgetContainer> container_;
    std::unique_ptr<TopLevelWindow> window_;
};

}  // namespace velka
