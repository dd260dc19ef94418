#pragma once

#include <memory>

#include "core/containers/list_link.h"
#include "core/text/uni_string.h"
#include "platform/windows/window_listeners.h"

namespace velka {

class Application;
class TopLevelWindow;
class WindowController;

// The user-interface side of one browser window: its top-level window with
// the menu bar, and the title that carries the window's number ("2:Example"
// for window 2). It listens to the core window through its controller.
//
// Partly built: the progress bar, the temporary titles and the answers to
// script dialogs and authentication requests arrive with the rest of the
// user-interface window; until then the controller's defaults answer them.
class UiDocumentWindow : public WindowLoadingListener, public WindowUiListener, public ListLink {
public:
    UiDocumentWindow() = default;
    // Closes the core window and releases the controller.
    ~UiDocumentWindow() override;

    // -1 without a controller or factory, the status of a failed step, else
    // 0.
    [[nodiscard]] int Init(Application* application, WindowController* controller);

    TopLevelWindow* top_level_window() const { return top_level_.get(); }
    WindowController* controller() const { return controller_; }
    int window_number() const { return number_; }
    // Shows "number:title" in the title bar.
    void SetTitle(const char16_t* title);

    void OnTitleChanged(WindowController*, const char16_t* title) override { SetTitle(title); }
    void OnImageModeChanged(WindowController*, int mode) override { image_mode_ = mode == 2 ? 2 : 1; }

    // The number the next window takes.
    inline static int next_window_number = 1;

private:
    std::unique_ptr<TopLevelWindow> top_level_;
    int image_mode_ = 2;
    int number_ = 0;
    UniString title_;
    WindowController* controller_ = nullptr;
};

}  // namespace velka
