/*
 * Carries out the browser's commands on the active window and keeps the list of its document
 * windows. Page commands find their controller through the active top-level window and that list.
 * The member current_ marks the place for cycling and, unless null, points into the list;
 * creation, cycling, activation and release all move it, and release also clears the global active
 * window. An address entered without a connection waits in waiting_url_ while a posted message
 * comes back to start connecting.
 */
#include "platform/application/application.h"

#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/prefs/integer_pref_table.h"
#include "core/prefs/interface_prefs.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "platform/application/menu_commands.h"
#include "platform/application/ui_document_window.h"
#include "platform/host/menu.h"
#include "platform/host/menu_bar.h"
#include "platform/input/user_action.h"
#include "platform/network/connection_manager.h"
#include "platform/shell_windows.h"
#include "platform/windows/core_window.h"
#include "platform/windows/menu_bar_resources.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/window_controller.h"

namespace velka {

namespace {

constexpr int kFocusReasonUser = 6;
constexpr char16_t kLocalFilePrefix[] = u"file://localhost";

bool ConnectionUsable() {
    // A GPRS setting of 0 counts as usable without asking the connection manager; with no store
    // the manager's status decides.
    if (GlobalPreferenceStore && GlobalPreferenceStore->IntegerPrefValue(kPrefConnectGPRS) == 0) return true;
    return ConnectionManager::Instance()->GetStatus() == kConnectionConnected;
}

UiDocumentWindow* AsWindow(ListLink* link) {
    return static_cast<UiDocumentWindow*>(link);
}

}  // namespace

WindowController* FindControllerOfTopLevelWindow(TopLevelWindow* window) {
    if (!window) return nullptr;
    for (ListLink* link = GlobalApplication.Windows().First(); link; link = link->Next()) {
        UiDocumentWindow* ui = AsWindow(link);
        if (ui->GetTopLevelWindow() == window && ui->Controller() && ui->Controller()->GetWindow())
            return ui->Controller();
    }
    return nullptr;
}

Application::~Application() {
    // Messages for this object must not reach it after its destruction; the dispatcher itself may
    // already be gone.
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
}

int Application::GoToAddress(const char16_t* address, WindowController* controller) {
    // Kept in a member because the address can outlast this call when a connection must come up
    // first.
    waiting_url_ = address ? address : u"";
    if (waiting_url_.empty()) return 0;
    if (!controller) controller = FindControllerOfTopLevelWindow(GlobalActiveTopLevelWindow);
    if (!controller) return 0;
    std::u16string url = waiting_url_;
    if (GlobalApplicationHooks.complete_typed_address)
        GlobalApplicationHooks.complete_typed_address(waiting_url_.c_str(), url);
    // A local file address needs no connection, so the connection is not even checked for it.
    if (StartsWithIgnoringAsciiCase(url, kLocalFilePrefix) || ConnectionUsable()) {
        controller->Stop();
        controller->OpenUrl(waiting_url_.c_str(), 1);
        UniString current;
        // The history gets the address that the controller reports after opening, not the typed
        // text.
        controller->GetCurrentUrl(0, current);
        if (GlobalApplicationHooks.add_typed_url && current.Text())
            GlobalApplicationHooks.add_typed_url(current.Text());
        SaveHistories();
    } else if (ConnectionManager::Instance()->AskToConnect() && GlobalDispatcher) {
        // The address opens when the main window hears that the connection
        // is up.
        GlobalDispatcher->PostDelayedMessage(MSG_CONNECT_RETRY, reinterpret_cast<std::uintptr_t>(this), 0, 0);
    }
    return 1;
}

int Application::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t) {
    // The address sent by GoToAddress marks the retry as this object's own; other messages give 0.
    if (message != MSG_CONNECT_RETRY || first != reinterpret_cast<std::uintptr_t>(this)) return 0;
    return ConnectionManager::Instance()->ConnectAsync();
}

void Application::SaveHistories() {
    if (GlobalApplicationHooks.save_histories) GlobalApplicationHooks.save_histories();
}

void Application::OpenHelp() {
    WindowController* controller = FindControllerOfTopLevelWindow(GlobalActiveTopLevelWindow);
    if (!controller || !GlobalPreferenceStore) return;
    const char16_t* folder = GlobalPreferenceStore->GetHelpFolder().Text();
    std::u16string url = folder ? folder : u"";
    url += u"\\index.html";
    // Help takes over the active window, and unlike a typed address it is not added to the history
    // here.
    controller->Stop();
    controller->OpenUrl(url.c_str(), 1);
}

void Application::ForgetActiveWindowHistory() {
    WindowController* controller = FindControllerOfTopLevelWindow(GlobalActiveTopLevelWindow);
    if (controller && GlobalApplicationHooks.forget_window_history)
        GlobalApplicationHooks.forget_window_history(controller);
}

void Application::SetMenuCheck(unsigned command, bool checked) {
    if (!GlobalActiveTopLevelWindow) return;
    if (host::Menu* menu = host::GetMenuBarMenu(host::FindMenuBar(GlobalActiveTopLevelWindow->GetWindow())))
        menu->CheckItem(command, checked);
}

int Application::OnUserAction(UserAction* action) {
    WindowController* controller = FindControllerOfTopLevelWindow(GlobalActiveTopLevelWindow);
    switch (action->Number()) {
        case kActionBack:
            // Without a page to go back to, the device's own back navigation
            // has nowhere else to go here.
            if (controller && controller->CanGoBack()) controller->GoBack();
            return 1;
        case kActionForward:
            // The key files and the device's forward command name this
            // action; the window goes forward as its menu command does
            // (nothing at the newest page).
            if (controller) (void)controller->GoForward();
            return 1;
        case kActionReload:
            // F5 and Ctrl R in the key files, and the device's refresh
            // command: the window reloads as its menu command does.
            if (controller) controller->Reload();
            return 1;
        case kActionEnableHandheldMode:
        case kActionDisableHandheldMode: {
            if (!controller) return 1;
            // Either action inverts the window's present mode, and the menu check follows the new
            // value: with mode 2 on, both switch it off and clear the check.
            bool handheld = !controller->IsLayoutMode2();
            controller->SetLayoutMode2(handheld);
            SetMenuCheck(kCommandToggleFitToScreen, handheld);
            return 1;
        }
        case kActionEnterFullscreen:
        case kActionLeaveFullscreen: {
            if (!GlobalActiveTopLevelWindow) return 1;
            // Read from the window, not from the menu or the action number: a full-screen window
            // is restored and unchecked, another goes full screen and is checked.
            bool full = !GlobalActiveTopLevelWindow->IsFullScreen();
            if (full) GlobalActiveTopLevelWindow->ShowFullScreen();
            else GlobalActiveTopLevelWindow->Restore();
            SetMenuCheck(kCommandToggleFullScreen, full);
            return 1;
        }
        case kActionOpenUrl:
            HandleMenuCommand(GlobalActiveTopLevelWindow, kCommandGoTo);
            return 1;
        case kActionToggleImages:
            if (GlobalPreferenceStore && controller && controller->GetWindow())
                GlobalPreferenceStore->SetImageMode(controller->GetWindow()->GetImageMode() == kImageModeShowLoaded
                                                        ? kImageModeShowLoaded
                                                        : kImageModeLoadAll);
            return 0;
        case kActionCycleToNextWindow:
        case kActionCycleToPreviousWindow:
            CycleWindows(action->Number() == kActionCycleToNextWindow);
            return 0;
        case kActionShowWindowList:
            HandleMenuCommand(GlobalActiveTopLevelWindow, kCommandWindowList);
            return 1;
        case kActionShowHelp:
            OpenHelp();
            return 1;
        default:
            return 0;
    }
}

void Application::CycleWindows(bool forward) {
    if (!current_) return;
    ListLink* next = forward ? current_->Next() : current_->Prev();
    // Wraps at the ends: with A, B, C and current C, forward gives A; a lone window gives itself.
    // The result cannot be null, as current_ is itself in the list.
    if (!next) next = forward ? windows_.First() : windows_.Last();
    current_ = AsWindow(next);
    TopLevelWindow* window = current_->GetTopLevelWindow();
    // The member current_ and the remembered handle move before Activate, so code run by the
    // activation finds them up to date.
    GlobalRememberedActiveWindow = window ? window->GetWindow() : nullptr;
    if (window) window->Activate(1);
}

int Application::CreateUiWindow(WindowController* controller, WindowController*, int) {
    auto* window = new (std::nothrow) UiDocumentWindow();
    if (!window) return kStatusOutOfMemory;
    int status = window->Init(this, controller);
    // A window that failed to start is not in windows_ yet, so deleting it is all the clean-up
    // needed here.
    if (status < 0) {
        delete window;
        return status;
    }
    window->AppendTo(&windows_);
    current_ = window;
    if (FocusTarget* target = controller->GetWindow()->GetFocusTarget()) {
        target->SetParentContext(this);
        target->SetFocus(kFocusReasonUser);
    }
    // Goes through the new window's own menu, since SetMenuCheck works on the active window, which
    // may be another one. The checks start with full screen off and fit to screen on.
    if (host::Menu* menu = host::GetMenuBarMenu(host::FindMenuBar(window->GetTopLevelWindow()->GetWindow()))) {
        menu->CheckItem(kCommandToggleFullScreen, false);
        menu->CheckItem(kCommandToggleFitToScreen, true);
    }
    return kStatusOk;
}

void Application::ReleaseUiWindow(WindowController* controller) {
    for (ListLink* link = windows_.First(); link; link = link->Next()) {
        UiDocumentWindow* window = AsWindow(link);
        if (window->GetTopLevelWindow() != controller->GetUiWindow()) continue;
        // Pointers to the window are cleared before it is deleted; with current_ null,
        // CycleWindows does nothing until another window becomes current.
        if (current_ == window) current_ = nullptr;
        if (GlobalActiveTopLevelWindow == window->GetTopLevelWindow()) GlobalActiveTopLevelWindow = nullptr;
        delete window;
        // The link is part of the deleted window, so the loop must not go on to read its Next().
        return;
    }
}

void Application::OnWindowActivated(TopLevelWindow* window, int active) {
    // Deactivation is ignored, so the last active window remains the target of commands while none
    // is active.
    if (!active || !window) return;
    GlobalActiveTopLevelWindow = window;
    GlobalRememberedActiveWindow = window->GetWindow();
    SetCurrentWindowByHandle(window->GetWindow());
}

int Application::SetCurrentWindowByHandle(host::WindowHandle handle) {
    // A null handle clears current_ and counts as success, while an unknown handle returns 0 and
    // leaves current_ as it was.
    if (!handle) {
        current_ = nullptr;
        return 1;
    }
    for (ListLink* link = windows_.First(); link; link = link->Next()) {
        UiDocumentWindow* window = AsWindow(link);
        if (window->GetTopLevelWindow() && window->GetTopLevelWindow()->GetWindow() == handle) {
            current_ = window;
            return 1;
        }
    }
    return 0;
}

host::WindowHandle Application::GetCurrentWindowHandle() const {
    return current_ && current_->GetTopLevelWindow() ? current_->GetTopLevelWindow()->GetWindow() : nullptr;
}

}  // namespace velka
