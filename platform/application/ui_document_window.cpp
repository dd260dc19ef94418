/*
 * Ties a page's window controller to the top-level window, menu bar and progress bar that show it.
 * Init must succeed before the window is usable: it creates the frame, registers this object as
 * listener on both sides and then builds the bars, whose positions depend on the menu bar's
 * height. From then on the controller reports loading, image mode and script dialogs here, and
 * size changes of the frame are passed on to the page view. The windows are links of one list and
 * share a running number, shown before each title and closed up when a window goes.
 */
#include "platform/application/ui_document_window.h"

#include <string>

#include "core/containers/list_head.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "platform/application/application.h"
#include "platform/application/dialogs/password_dialog.h"
#include "platform/application/dialogs/script_prompt_dialog.h"
#include "platform/application/menu_commands.h"
#include "platform/dialogs/language_text.h"
#include "platform/host/menu.h"
#include "platform/host/menu_bar.h"
#include "platform/host/message_box.h"
#include "platform/host/utf16.h"
#include "platform/host/window_device_context.h"
#include "platform/host/window_system.h"
#include "platform/platform_factory.h"
#include "platform/timer.h"
#include "platform/windows/menu_bar_resources.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/core_window.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_controller_manager.h"

namespace velka {

namespace {

constexpr int kBrowserStyleWord = 75;
constexpr int kUntitledText = 70782;
constexpr int kStopText = 70795;
constexpr int kGoToText = 70796;
constexpr std::uint32_t kImageModeNoticeMs = 2000;

}  // namespace

UiDocumentWindow::~UiDocumentWindow() {
    // Stops size messages first, as OnResize would use the controller that is taken down next.
    if (top_level_) top_level_->SetListener(nullptr);
    if (controller_) {
        controller_->Close();
        if (GlobalWindowControllerManager) GlobalWindowControllerManager->ReleaseController(controller_);
        controller_ = nullptr;
    }
    // Must come before Unlink, because the other windows are found through this one's neighbours.
    RenumberOthers();
    Unlink();
    if (timer_) timer_->Stop();
    timer_.reset();
    // The bar's window is a child of the top-level window, so it is destroyed while its parent
    // still exists.
    progress_bar_.reset();
    if (top_level_) top_level_->SetActivationListener(nullptr);
}

// Numbers the remaining windows from 1 in list order. With windows 1, 2 and 3, closing 2 turns 3
// into 2, and the next new window gets 3.
void UiDocumentWindow::RenumberOthers() {
    // Walks back to the first link; when this window is itself the first, the numbering starts at
    // its successor.
    ListLink* first = Prev();
    while (first && first->Prev()) first = first->Prev();
    if (!first) first = Next();
    if (!first) return;
    int number = 1;
    for (ListLink* link = first; link; link = link->Next()) {
        if (link == this) continue;
        auto* window = static_cast<UiDocumentWindow*>(link);
        window->number_ = number++;
        // Setting the same title again makes the new number appear in the window's caption.
        window->SetTitle(window->title_.Text());
    }
    next_window_number = number;
}

int UiDocumentWindow::Init(Application* application, WindowController* controller) {
    if (!controller || !GlobalPlatformFactory) return kStatusFailed;
    TopLevelWindow* window = nullptr;
    int status = GlobalPlatformFactory->CreateTopLevelWindow(window);
    if (status < 0) return status;
    // Owned from here on, so the early returns below leave the frame to the destructor.
    top_level_.reset(window);
    controller_ = controller;
    window->SetActivationListener(application);
    status = window->Init(kWindowTypeFrame, kBrowserStyleWord, nullptr, nullptr, nullptr);
    if (status < 0) return status;
    // Set up, the window hears of its size changes (its set-up forgets any
    // listener given before), full screen among them.
    window->SetListener(this);

    // Mode 2 loads images and mode 1 does not; without a preference store it starts as 1.
    image_mode_ = GlobalPreferenceStore && GlobalPreferenceStore->GetInterfacePrefs().load_figures ? 2 : 1;
    controller->SetLoadingListener(this);
    controller->SetUiListener(this);
    status = controller->SetUiWindow(window);
    if (status < 0) {
        // Forgotten so that the destructor neither closes nor releases a controller that did not
        // accept this window.
        controller_ = nullptr;
        return status;
    }
    controller->SetLayoutMode2(1);

    host::Rect work = host::System().GetWorkArea();
    window->SetOuterSize(work.right - work.left, work.bottom - work.top);
    window->SetOuterPosition(work.left, work.top);
    window->SetVisible(1);
    if (window->CreateMenuBar() < 0) return kStatusFailed;
    host::WindowHandle bar = host::FindMenuBar(window->GetWindow());
    host::Rect bar_rect;
    // Measured from the first menu bar that can be found and then reused for later windows. It
    // must be known before the progress bar is positioned below.
    if (GlobalMenuBarHeight == 0 && bar && host::System().GetWindowRect(bar, bar_rect)) GlobalMenuBarHeight = bar_rect.bottom - bar_rect.top;
    // Needs the menu bar made above, since the check mark sits in that bar's menu.
    CheckLoadImages();

    progress_bar_ = std::make_unique<ProgressBar>();
    (void)progress_bar_->Create(window->GetWindow(), work.left, work.bottom - GlobalMenuBarHeight - kProgressBarHeight,
                                work.right - work.left, kProgressBarHeight);
    // Nothing loads yet, so the bar starts behind the page view.
    progress_bar_->Lower();
    // The view fills the inner area as it is now that the menu bar is made.
    OnResize(0, 0);

    // The number is taken before the title is set, as SetTitle puts it in front of the text.
    number_ = next_window_number++;
    SetTitle(LanguageString(kUntitledText).c_str());
    host::System().SetForegroundWindow(window->GetWindow());
    return kStatusOk;
}

void UiDocumentWindow::CheckLoadImages() {
    if (!top_level_) return;
    if (host::Menu* menu = host::GetMenuBarMenu(host::FindMenuBar(top_level_->GetWindow())))
        menu->CheckItem(kCommandLoadImages, image_mode_ == 2);
}

void UiDocumentWindow::SetTitle(const char16_t* title) {
    (void)title_.SetText(title ? title : u"");
    // The new title is already kept at this point, so a title that arrives during a temporary
    // notice appears when the notice ends.
    if (!top_level_ || temporary_title_) return;
    // Window 2 with the title "News" shows "2:News"; a window not yet numbered shows the bare
    // title.
    std::u16string text = number_ >= 1 ? host::DecimalText(number_) + u":" : u"";
    if (title) text += title;
    top_level_->SetTitle(text.c_str());
}

void UiDocumentWindow::ShowTemporaryTitle(const char16_t* text, std::uint32_t milliseconds) {
    if (!timer_) {
        Timer* timer = nullptr;
        // Leaves before the notice is shown: without a timer nothing would bring the real title
        // back.
        if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateTimer(timer) < 0 || !timer) return;
        timer_.reset(timer);
        timer_->SetListener(this);
    }
    temporary_title_ = true;
    if (top_level_) top_level_->SetTitle(text ? text : u"");
    // Restarted, so a second notice gets its full time instead of what was left of the first.
    timer_->Stop();
    timer_->Start(milliseconds);
}

void UiDocumentWindow::OnTimeOut(TimerPort*) {
    // Cleared first, because SetTitle does not touch the caption while the flag is set.
    temporary_title_ = false;
    SetTitle(title_.Text());
}

void UiDocumentWindow::SetSoftKeyText(unsigned command, const char16_t* text) {
    if (top_level_) host::SetMenuBarButtonText(host::FindMenuBar(top_level_->GetWindow()), command, text ? text : u"");
}

void UiDocumentWindow::OnLoadingStarted(WindowController*) {
    SetSoftKeyText(kCommandLeftSoftKey, LanguageString(kStopText).c_str());
    if (progress_bar_ && top_level_) progress_bar_->Place(top_level_->IsFullScreen());
}

void UiDocumentWindow::OnProgress(WindowController*, const WindowProgressRecord* record) {
    if (!record || !progress_bar_ || !top_level_) return;
    bool full_screen = top_level_->IsFullScreen();
    // The room for the menu bar differs between full screen and normal view, so a switch during
    // loading needs a new position.
    if (full_screen != bar_full_screen_) {
        progress_bar_->Lower();
        progress_bar_->Place(full_screen);
        bar_full_screen_ = full_screen;
    }
    progress_bar_->SetProgress(record->loaded_bytes, record->total_bytes, record->first_count, record->second_count,
                               record->status_text);
    host::WindowHandle bar = progress_bar_->GetWindow();
    if (!bar) return;
    if (record->total_bytes != 0) host::System().InvalidateRect(bar, nullptr);
    if (!host::System().IsWindowVisible(bar)) host::System().ShowWindow(bar, true);
}

void UiDocumentWindow::OnLoadingFinished(WindowController*, int status) {
    // Other statuses leave the stop text on the key and the bar in front.
    if (status != 0 && status != 2 && status != 3) return;
    SetSoftKeyText(kCommandLeftSoftKey, LanguageString(kGoToText).c_str());
    if (progress_bar_) progress_bar_->Lower();
}

void UiDocumentWindow::AskCredentials(WindowController* controller, void* request, const char16_t*,
                                      const AuthRequestInfo& info) {
    PasswordDialog dialog(controller, request, info);
    (void)dialog.Run(top_level_ ? top_level_->GetWindow() : nullptr);
}

void UiDocumentWindow::OnImageModeChanged(WindowController*, int mode) {
    // Any mode other than 2 is kept as 1, so the check mark in the menu depends on two values
    // alone.
    image_mode_ = mode == 2 ? 2 : 1;
    ShowTemporaryTitle(LanguageString(mode == 2 ? 70791 : 70793).c_str(), kImageModeNoticeMs);
    CheckLoadImages();
}

void UiDocumentWindow::OnResize(int, int) {
    // The sizes passed in are ignored and the inner size is asked for afresh, which lets Init call
    // this with zeros.
    CoreWindow* core = controller_ ? controller_->GetWindow() : nullptr;
    if (!core || !top_level_) return;
    int width = 0;
    int height = 0;
    top_level_->GetInnerSize(width, height);
    core->OnViewResized(width, height);
}

void UiDocumentWindow::GetInnerSize(WindowController*, int& width, int& height) {
    width = height = 0;
    if (top_level_) top_level_->GetInnerSize(width, height);
}

void UiDocumentWindow::GetOuterSize(WindowController*, int& width, int& height) {
    width = height = 0;
    if (top_level_) top_level_->GetOuterSize(width, height);
}

void UiDocumentWindow::SetOuterSize(WindowController*, int width, int height) {
    if (top_level_) top_level_->SetOuterSize(width, height);
}

void UiDocumentWindow::GetOuterPosition(WindowController*, int& x, int& y) {
    x = y = 0;
    if (top_level_) top_level_->GetOuterPosition(x, y);
}

void UiDocumentWindow::SetOuterPosition(WindowController*, int x, int y) {
    if (top_level_) top_level_->SetOuterPosition(x, y);
}

void UiDocumentWindow::OnUnhandledContent(WindowController*, const char16_t*, int, int, int) {
    host::MessageBox(nullptr, LanguageString(70794).c_str(), u"", host::kMbOk | host::kMbIconExclamation);
}

void UiDocumentWindow::Alert(WindowController*, const char16_t* text, ScriptDialogReply* reply) {
    // The box returns only after the user has closed it, so the reply is told afterwards and the
    // script goes on in the right order.
    host::MessageBox(nullptr, text ? text : u"", LanguageString(70797).c_str(), host::kMbOk | host::kMbIconExclamation);
    if (reply) reply->OnAlertClosed();
}

void UiDocumentWindow::Confirm(WindowController*, const char16_t* text, ScriptDialogReply* reply) {
    int answer = host::MessageBox(nullptr, text ? text : u"", LanguageString(70798).c_str(),
                                  host::kMbOkCancel | host::kMbIconQuestion);
    // Anything but OK counts as a refusal, including a box that could not be shown.
    if (reply) reply->OnConfirmed(answer == host::kIdOk ? 1 : 0);
}

void UiDocumentWindow::Prompt(WindowController*, const char16_t* text, const char16_t* default_text,
                              ScriptDialogReply* reply) {
    // The dialog answers the reply itself, at the latest in its destructor, so this method must
    // not answer it as well.
    ScriptPromptDialog dialog(reply, text, default_text);
    (void)dialog.Run(top_level_ ? top_level_->GetWindow() : nullptr);
}

}  // namespace velka
