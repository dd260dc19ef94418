/*
 * Turns menu commands and the hardware Back key into work on the active browser window.
 * HandleMenuCommand pairs the window whose menu was used, which owns the dialogs, with the
 * controller of the globally active top-level window, which loads, stops or goes back; the two
 * need not belong together. A command then runs directly, through a dialog whose answer is read
 * after Run, through an optional application hook, or as a user action sent to the input router.
 * HandleBackKey keeps a count of presses between calls to tell a held key from a short press.
 */
#include "platform/application/menu_commands.h"

#include <memory>
#include <new>
#include <string>

#include "platform/application/application.h"
#include "platform/application/dialogs/go_to_dialog.h"
#include "platform/application/dialogs/page_info_dialog.h"
#include "platform/application/dialogs/window_list_dialog.h"
#include "platform/application/ui_document_window.h"
#include "platform/bookmarks/bookmark.h"
#include "platform/bookmarks/bookmark_folder.h"
#include "platform/bookmarks/dialogs/bookmark_properties_dialog.h"
#include "platform/bookmarks/dialogs/manage_bookmarks_dialog.h"
#include "platform/dialogs/language_text.h"
#include "platform/host/message_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/input/focused_widget.h"
#include "platform/input/input_router.h"
#include "platform/input/user_action.h"
#include "platform/shell_windows.h"
#include "platform/windows/core_window.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/window_controller.h"

namespace velka {

namespace {

constexpr int kUrlForm = 1;
constexpr char16_t kVersion[] = u"0.1";
constexpr char16_t kBuild[] = u"1";

// What a command works on: the window whose menu it came from and the
// active browser window's controller (null without one).
struct CommandContext {
    TopLevelWindow* window;
    WindowController* controller;
};

// Without an input router the action is dropped silently, so callers get no sign of whether it
// ran.
void Invoke(int action) {
    if (GlobalInputRouter) GlobalInputRouter->InvokeAction(action, 0, nullptr, nullptr, nullptr, kInvokePreCheck, kInvokeInputType);
}

host::WindowHandle OwnerOf(const CommandContext& context) {
    return context.window ? context.window->GetWindow() : nullptr;
}

// Yes or No to the question of the two language strings.
bool Ask(const CommandContext& context, int text, int caption) {
    return host::MessageBox(OwnerOf(context), LanguageString(text).c_str(), LanguageString(caption).c_str(),
                            host::kMbYesNo | host::kMbIconQuestion) == host::kIdYes;
}

// Hooks are optional: a command whose hook is not set does nothing here.
void RunHook(void (*hook)()) {
    if (hook) hook();
}

void GoTo(const CommandContext& context) {
    GoToDialog dialog;
    dialog.Prepare();
    // An accepted but empty address counts as no address, so the current page stays.
    if (dialog.Run(OwnerOf(context)) == kRunAccepted && !dialog.Address().empty())
        GlobalApplication.GoToAddress(dialog.Address().c_str(), context.controller);
}

void ShowWindowList(const CommandContext& context) {
    WindowListDialog dialog;
    dialog.SetWindows(&GlobalApplication.Windows(), GlobalApplication.CurrentWindow());
    if (dialog.Run(OwnerOf(context)) != kRunAccepted || !dialog.Chosen()) return;
    // The chosen window may have no top-level window; the current and the remembered window are
    // then both cleared and nothing is activated.
    TopLevelWindow* window = dialog.Chosen()->GetTopLevelWindow();
    GlobalApplication.SetCurrentWindowByHandle(window ? window->GetWindow() : nullptr);
    GlobalRememberedActiveWindow = window ? window->GetWindow() : nullptr;
    if (window) window->Activate(1);
}

void AddBookmark(const CommandContext& context) {
    if (!context.controller) return;
    UniString url;
    context.controller->GetCurrentUrl(kUrlForm, url);
    // The dialog starts with the page's title and address, but the bookmark is built from what it
    // holds after Run, so the user's edits count.
    BookmarkPropertiesDialog dialog(nullptr);
    dialog.SetBookmark(context.controller->GetTitle(), url.Text());
    if (dialog.Run(OwnerOf(context)) != kRunAccepted) return;
    // The allocation answers null instead of throwing, hence the check on the next line. The
    // pointer owns the bookmark until a folder has taken it.
    std::unique_ptr<Bookmark> bookmark(new (std::nothrow) Bookmark());
    if (!bookmark || bookmark->SetAll(dialog.GetName().c_str(), u"", dialog.Address().c_str(), u"") < 0) return;
    // Ownership passes to the folder only when AddChild succeeds. Without a chosen folder, or when
    // adding fails, the bookmark is deleted on return.
    if (dialog.ChosenFolder() && dialog.ChosenFolder()->AddChild(bookmark.get()) >= 0) bookmark.release();
}

void ManageBookmarks(const CommandContext& context) {
    ManageBookmarksDialog dialog;
    if (dialog.Run(OwnerOf(context)) == kRunAccepted && !dialog.ChosenAddress().IsEmpty())
        GlobalApplication.GoToAddress(dialog.ChosenAddress().Text(), context.controller);
}

void CloseWindow(const CommandContext& context) {
    CoreWindow* window = context.controller ? context.controller->GetWindow() : nullptr;
    // The last window stays.
    if (window && GlobalCoreWindowHost && GlobalCoreWindowHost->GetWindowCount() > 1)
        (void)GlobalCoreWindowHost->CloseWindow(window);
}

void ShowAbout() {
    std::u16string text = u"Version " + std::u16string(kVersion) + u"\nBuild " + kBuild +
                          u"\nA small-screen web browser.";
    host::MessageBox(nullptr, text.c_str(), LanguageString(70778).c_str(), host::kMbIconInformation);
}

}  // namespace

int HandleMenuCommand(TopLevelWindow* window, int command) {
    // The controller is looked up anew for each command and may be null, so the cases below test
    // it or pass it on as null.
    CommandContext context{window, FindControllerOfTopLevelWindow(GlobalActiveTopLevelWindow)};
    WindowController* controller = context.controller;
    switch (command) {
        case kCommandLeftSoftKey:
            // One soft key has two jobs: it stops a running load and otherwise opens the address
            // entry. This matches the stop and go-to texts that the browser window puts on the key
            // as loading starts and finishes.
            if (controller && controller->IsLoading()) controller->Stop();
            else Invoke(kActionOpenUrl);
            break;
        case kCommandGoTo: GoTo(context); break;
        case kCommandNewWindow:
            if (GlobalCoreWindowHost) (void)GlobalCoreWindowHost->OpenWindow(controller ? controller->GetWindow() : nullptr);
            break;
        case kCommandCloseWindow: CloseWindow(context); break;
        case kCommandNextWindow: Invoke(kActionCycleToNextWindow); break;
        case kCommandPreviousWindow: Invoke(kActionCycleToPreviousWindow); break;
        case kCommandWindowList: ShowWindowList(context); break;
        case kCommandBack:
            if (controller) (void)controller->GoBack();
            break;
        case kCommandForward:
            if (controller) (void)controller->GoForward();
            break;
        case kCommandReload:
            if (controller) controller->Reload();
            break;
        case kCommandGoToTop: Invoke(kActionGoToStart); break;
        case kCommandHomePage: {
            // Without a hook the address is empty, and an empty address opens nothing.
            std::u16string home = GlobalApplicationHooks.home_page_url ? GlobalApplicationHooks.home_page_url() : u"";
            if (!home.empty()) GlobalApplication.GoToAddress(home.c_str(), nullptr);
            break;
        }
        case kCommandAddBookmark: AddBookmark(context); break;
        case kCommandManageBookmarks: ManageBookmarks(context); break;
        case kCommandToggleFullScreen:
            // The present state picks the action, so the command toggles. Without an active window
            // it asks to enter full screen.
            Invoke(GlobalActiveTopLevelWindow && GlobalActiveTopLevelWindow->IsFullScreen() ? kActionLeaveFullscreen : kActionEnterFullscreen);
            break;
        case kCommandToggleFitToScreen:
            Invoke(controller && controller->IsLayoutMode2() ? kActionDisableHandheldMode : kActionEnableHandheldMode);
            break;
        case kCommandLoadImages: Invoke(kActionToggleImages); break;
        case kCommandClearCache:
            if (Ask(context, 70963, 70962)) RunHook(GlobalApplicationHooks.clear_cache);
            break;
        case kCommandDeleteCookies:
            if (Ask(context, 70965, 70964)) RunHook(GlobalApplicationHooks.clear_cookies);
            break;
        case kCommandDeleteHistory:
            // Answering No leaves both the stored histories and the active window's history
            // untouched. After Yes the window's history is forgotten even when no hook is set.
            if (!Ask(context, 70780, 70781)) break;
            RunHook(GlobalApplicationHooks.clear_histories);
            GlobalApplication.ForgetActiveWindowHistory();
            break;
        case kCommandPageInfo: {
            PageInfoDialog dialog(controller ? controller->GetWindow() : nullptr);
            (void)dialog.Run(OwnerOf(context));
            break;
        }
        case kCommandAbout: ShowAbout(); break;
        case kCommandExit:
            // Posted rather than sent, so this handler returns before the main window deals with
            // the close message.
            if (GlobalMainWindowHandle) host::PostMessage(GlobalMainWindowHandle, host::kWmClose, 0, 0);
            break;
        default: break;
    }
    return 1;
}

namespace {

constexpr unsigned kBackKey = 0x1B;
constexpr unsigned kKeyReleased = 0x1000;
constexpr int kWidgetLineEdit = 17;
constexpr int kWidgetTextArea = 18;
constexpr int kWidgetLineEditLike = 37;
constexpr int kHeldPressesToClear = 3;

// Presses of the Back key since its last release or since the field was last cleared; it lives
// across calls because each call sees a single message.
int GlobalBackPresses = 0;

}  // namespace

int HandleBackKey(host::WindowHandle, host::WParam, host::LParam lparam) {
    // The shift binds tighter than the mask, so this is the high word. For lParam 0x001B1000 the
    // key is 0x1B, and the 0x1000 bit in the low word marks a release.
    unsigned key = static_cast<unsigned>(lparam >> 16 & 0xFFFF);
    bool released = (lparam & kKeyReleased) != 0;
    if (key != kBackKey) return 0;
    FocusTarget* widget = GetFocusedWidget();
    if (!widget) {
        // The press is reported as not handled and the release alone goes back, so holding the key
        // does not run through the history.
        if (!released) return 0;
        Invoke(kActionBack);
        return 1;
    }
    // Counted before the widget's type is looked at. A release resets the count to 0, which the
    // one-line case below uses as its sign of a release.
    GlobalBackPresses = released ? 0 : GlobalBackPresses + 1;
    switch (widget->GetType()) {
        case kWidgetLineEdit:
        case kWidgetLineEditLike:
            // Presses one to three do nothing yet. The fourth makes the count 4, clears the field
            // and starts the count again. A short press goes 1, then 0 on release, and that
            // release deletes one character.
            if (GlobalBackPresses > kHeldPressesToClear) {
                Invoke(kActionClear);
                GlobalBackPresses = 0;
            } else if (GlobalBackPresses == 0) {
                Invoke(kActionBackspace);
            }
            return 1;
        case kWidgetTextArea:
            // Acts on the press, so a held key that repeats goes on deleting. The release is still
            // answered as handled, although it does nothing.
            if (!released) Invoke(kActionBackspace);
            return 1;
        default:
            return 0;
    }
}

}  // namespace velka
