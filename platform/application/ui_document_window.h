#pragma once

#include <memory>

#include "core/containers/list_link.h"
#include "core/messages/timer_port.h"
#include "core/text/uni_string.h"
#include "platform/application/progress_bar.h"
#include "platform/timer.h"
#include "platform/windows/top_level_window_listener.h"
#include "platform/windows/window_listeners.h"

namespace velka {

class Application;
class TopLevelWindow;
class WindowController;

// The user-interface side of one browser window: its top-level window with
// the menu bar and the progress bar, and the title that carries the
// window's number ("2:Example" for window 2). It listens to the core window
// through its controller: loading progress, titles, the image mode, script
// dialogs, authentication requests and content that cannot be shown. The
// core window's view of its documents fills the top-level window's inner
// area and follows its size.
class UiDocumentWindow : public TimerListener,
                         public WindowLoadingListener,
                         public WindowUiListener,
                         public TopLevelWindowListener,
                         public ListLink {
public:
    UiDocumentWindow() = default;
    // Closes the core window, releases the controller and numbers the other
    // windows of the list anew.
    ~UiDocumentWindow() override;

    // -1 without a controller or factory or when the menu bar cannot be
    // made, the status of a failed step, else 0.
    [[nodiscard]] int Init(Application* application, WindowController* controller);

    TopLevelWindow* GetTopLevelWindow() const { return top_level_.get(); }
    WindowController* Controller() const { return controller_; }
    int WindowNumber() const { return number_; }
    // The last title the core gave, without the number.
    const UniString& Title() const { return title_; }
    ProgressBar* GetProgressBar() const { return progress_bar_.get(); }
    bool ShowingTemporaryTitle() const { return temporary_title_; }
    // Keeps the title and shows "number:title" unless a temporary text is
    // shown.
    void SetTitle(const char16_t* title);
    // Shows the text in the title bar for that long, then the title again.
    void ShowTemporaryTitle(const char16_t* text, std::uint32_t milliseconds);
    void SetSoftKeyText(unsigned command, const char16_t* text);

    // TimerListener: the temporary text's time is over.
    void OnTimeOut(TimerPort* timer) override;

    // TopLevelWindowListener: a new size goes to the core window's view.
    void OnResize(int width, int height) override;
    void OnMoved() override {}
    void OnActivate(int) override {}
    int CanClose() override { return 1; }
    void OnDestroyed(int) override {}
    void OnVisibilityChanged(int) override {}

    // WindowLoadingListener
    void OnLoadingStarted(WindowController*) override;
    void OnProgress(WindowController*, const WindowProgressRecord* record) override;
    void OnLoadingFinished(WindowController*, int status) override;
    void AskCredentials(WindowController*, void* request, const char16_t*, const AuthRequestInfo& info) override;

    // WindowUiListener
    void OnImageModeChanged(WindowController*, int mode) override;
    void OnTitleChanged(WindowController*, const char16_t* title) override { SetTitle(title); }
    void GetInnerSize(WindowController*, int& width, int& height) override;
    // The top-level window's outer size and position, as scripts move and
    // size it.
    void GetOuterSize(WindowController*, int& width, int& height) override;
    void SetOuterSize(WindowController*, int width, int height) override;
    void GetOuterPosition(WindowController*, int& x, int& y) override;
    void SetOuterPosition(WindowController*, int x, int y) override;
    void OnUnhandledContent(WindowController*, const char16_t*, int, int, int) override;
    void Alert(WindowController*, const char16_t* text, ScriptDialogReply* reply) override;
    void Confirm(WindowController*, const char16_t* text, ScriptDialogReply* reply) override;
    void Prompt(WindowController*, const char16_t* text, const char16_t* default_text, ScriptDialogReply* reply) override;

    // The number the next window takes.
    inline static int next_window_number = 1;

private:
    // Numbers the other windows of the list 1, 2, 3 ... and shows their
    // titles again.
    void RenumberOthers();
    void CheckLoadImages();

    std::unique_ptr<TopLevelWindow> top_level_;
    std::unique_ptr<ProgressBar> progress_bar_;
    bool bar_full_screen_ = false;
    int image_mode_ = 2;
    int number_ = 0;
    UniString title_;
    std::unique_ptr<Timer> timer_;
    bool temporary_title_ = false;
    WindowController* controller_ = nullptr;
};

}  // namespace velka
