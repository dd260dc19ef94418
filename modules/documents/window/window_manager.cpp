/*
 * Keeps the list of browser windows, makes and removes them, answers whether their pages are done
 * and passes changes such as the image mode or the blink phase on to them. A window opened by the
 * program takes a round trip: OpenWindow calls CreateWindowThroughUi, which has the user-interface
 * listener build a window around a fresh controller, then looks in the list for the browser window
 * holding that controller. Windows in the list are owned here; RemoveWindow and CloseAll unlink
 * one before deleting it.
 */
#include "documents/window/window_manager.h"

#include <new>
#include <string_view>

#include "core/memory/memory_manager.h"
#include "core/messages/delayed_message_queue.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "documents/window/browser_window.h"
#include "documents/document/document_base.h"
#include "documents/holder/document_holder.h"
#include "documents/document/top_level_document.h"
#include "platform/platform_message_queue.h"
#include "platform/timer.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_controller_manager.h"
#include "render/device/drawing_device.h"

namespace velka {

WindowManager::WindowManager() {
    // Each global is taken only when it is still free, so a second manager does not displace the
    // first; the destructor clears only those that point to itself.
    if (!GlobalCoreWindowHost) GlobalCoreWindowHost = this;
    if (!GlobalNewWindowMessageTarget) GlobalNewWindowMessageTarget = this;
}

WindowManager::~WindowManager() {
    // The windows go first, while the two globals still lead to this manager.
    CloseAll();
    if (GlobalCoreWindowHost == this) GlobalCoreWindowHost = nullptr;
    if (GlobalNewWindowMessageTarget == this) GlobalNewWindowMessageTarget = nullptr;
}

BrowserWindow* WindowManager::FirstWindow() const {
    return static_cast<BrowserWindow*>(windows_.First());
}

BrowserWindow* WindowManager::NextWindow(BrowserWindow* window) {
    return static_cast<BrowserWindow*>(window->Next());
}

BrowserWindow* WindowManager::PreviousWindow(BrowserWindow* window) {
    return static_cast<BrowserWindow*>(window->Prev());
}

bool WindowManager::AreAllPagesDone() const {
    // Without a window there is no page that could be done, so the answer is false and not true by
    // default.
    if (!FirstWindow()) return false;
    for (BrowserWindow* window = FirstWindow(); window; window = NextWindow(window)) {
        if (window->IsLoading()) return false;
        // New rows of a decoding image, a new frame of an animation, wait
        // for the view's update delay before they are painted.
        if (DrawingDevice* device = window->GetDrawingDevice(); device && device->IsUpdateTimerRunning()) return false;
        DocumentBase* document = window->GetCurrentDocument();
        // The kind is checked before the cast: other kinds of document are not a TopLevelDocument
        // and count as done here.
        if (document && document->GetKind() == DocumentBase::kKindTopLevel &&
            !static_cast<TopLevelDocument*>(document)->IsShowingDone())
            return false;
    }
    return true;
}

bool WindowManager::AreAllPagesDoneAndIdle(std::uint32_t horizon_ms) const {
    if (GlobalMessageQueue && GlobalMessageQueue->HasWaitingMessage()) return false;
    // The delayed messages' timer runs for a marquee's steps too, which go
    // on for as long as it is shown: the queue says whether work is due.
    const DelayedMessageQueue* delayed = GlobalDelayedMessageQueue;
    if (delayed && delayed->HasWorkDueWithin(horizon_ms)) return false;
    // The queue's own timer is handed over separately because HasWorkDueWithin has already
    // answered for it.
    return !IsTimerDueWithin(horizon_ms, delayed ? delayed->GetTimer() : nullptr) && AreAllPagesDone();
}

void WindowManager::CloseAll() {
    // The first window is taken anew on each pass, since the previous one is gone. The controller
    // is fetched before the delete and released after it, so the window is detached and destroyed
    // while its controller still exists.
    while (BrowserWindow* window = FirstWindow()) {
        WindowController* controller = window->Controller();
        window->DetachController();
        window->Unlink();
        delete window;
        if (GlobalWindowControllerManager && controller) GlobalWindowControllerManager->ReleaseController(controller);
    }
    remembered_window_ = nullptr;
}

BrowserWindow* WindowManager::CreateBrowserWindow(TopLevelWindow* ui_window, WindowController* controller) {
    // Finds the lowest free id. The list is not sorted by id, so each hit raises the id and starts
    // the search over. With ids 2, 1 in the list: 1 is taken, then 2 is taken, and a full pass for
    // 3 finds nothing, so the new window gets 3.
    int id = 1;
    for (BrowserWindow* window = FirstWindow(); window;) {
        if (window->Id() == id) {
            ++id;
            window = FirstWindow();
        } else {
            window = NextWindow(window);
        }
    }
    auto* window = new (std::nothrow) BrowserWindow(id, ui_window, controller);
    if (!window) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return nullptr;
    }
    try {
        // Init reports failure by throwing an int status. The window joins the list only after it
        // succeeds, so a failed one can be deleted without unlinking.
        window->Init();
    } catch (int status) {
        delete window;
        MemoryManager::ReportStatus(status);
        return nullptr;
    }
    window->AppendTo(&windows_);
    return window;
}

CoreWindow* WindowManager::CreateWindow(TopLevelWindow* ui_window, WindowController* controller, int, int) {
    return CreateBrowserWindow(ui_window, controller);
}

int WindowManager::RemoveWindow(CoreWindow* window) {
    for (BrowserWindow* candidate = FirstWindow(); candidate; candidate = NextWindow(candidate)) {
        // Compares addresses only, so a pointer that is not in the list is never followed and
        // yields kStatusFailed. The loop must end after the removal because candidate has been
        // deleted.
        if (static_cast<CoreWindow*>(candidate) != window) continue;
        RemoveWindow(candidate);
        return kStatusOk;
    }
    return kStatusFailed;
}

void WindowManager::RemoveWindow(BrowserWindow* window) {
    if (window == remembered_window_) remembered_window_ = nullptr;
    // Other windows may name this one as their target or opener; both links are cleared before the
    // delete so that none is left dangling.
    for (BrowserWindow* other = FirstWindow(); other; other = NextWindow(other)) {
        if (other->TargetWindowId() == window->Id()) other->SetTargetWindow(nullptr);
        if (other->Opener() == window) other->SetOpener(nullptr, -1);
    }
    window->Unlink();
    delete window;
    if (GlobalMemoryManager) GlobalMemoryManager->CheckLimit();
}

BrowserWindow* WindowManager::CreateWindowThroughUi(BrowserWindow* opener, int, int, int, int, bool activate,
                                                    int feature_flag) {
    if (!GlobalWindowControllerManager) return nullptr;
    WindowController* controller = nullptr;
    if (GlobalWindowControllerManager->CreateController(controller) < 0 || !controller) return nullptr;
    WindowController* opener_controller = opener ? opener->Controller() : nullptr;
    // The values 0 and -1 both mean no feature and become 0; another value, such as 1, is passed
    // on unchanged.
    int flags = feature_flag != 0 && feature_flag != -1 ? feature_flag : 0;
    (void)activate;
    int status = GlobalWindowControllerManager->GetUiListener()->CreateUiWindow(controller, opener_controller, flags);
    if (status < 0) {
        GlobalWindowControllerManager->ReleaseController(controller);
        return nullptr;
    }
    // The listener returns only a status, so the new window is recognised by the controller
    // created above. Null means that no window was made for it.
    for (BrowserWindow* window = FirstWindow(); window; window = NextWindow(window))
        if (window->Controller() == controller) return window;
    return nullptr;
}

BrowserWindow* WindowManager::OpenWindow(int feature_flag, int x, int y, int width, int height,
                                         BrowserWindow* opener) {
    BrowserWindow* window = CreateWindowThroughUi(opener, x, y, width, height, true, feature_flag);
    // The -1 stands for no particular frame of the opener; OnMessage later replaces it when a
    // frame is known.
    if (window && opener) window->SetOpener(opener, -1);
    return window;
}

BrowserWindow* WindowManager::OpenUrlInNewWindow(const char16_t* url_text, int check_expiry, int, int) {
    BrowserWindow* window = OpenWindow(-1, 0, 0, -1, -1, nullptr);
    if (!window) return nullptr;
    // Any other failure of the load still returns the window.
    if (window->OpenUrlText(url_text, check_expiry) == kStatusOutOfMemory) return nullptr;
    return window;
}

BrowserWindow* WindowManager::FindWindowById(int id) const {
    for (BrowserWindow* window = FirstWindow(); window; window = NextWindow(window))
        if (window->Id() == id) return window;
    return nullptr;
}

void WindowManager::UpdateLinksToUrl(const UrlHandle& url, BrowserWindow* except) {
    for (BrowserWindow* window = FirstWindow(); window; window = NextWindow(window))
        if (window != except && window->Holder()) window->Holder()->UpdateLinksToUrl(url);
}

void WindowManager::SetImageModeAll(int mode) {
    for (BrowserWindow* window = FirstWindow(); window; window = NextWindow(window)) window->SetImageMode(mode);
}

void WindowManager::SetLinkText(const char16_t* text, int value, int kind) {
    std::u16string_view wanted(text ? text : u"");
    // Cut to 4095 units, which leaves room for the closing zero. Cutting comes before the
    // comparison so that an overlong text set twice is recognised as unchanged.
    wanted = wanted.substr(0, kLinkTextUnits - 1);
    if (wanted == std::u16string_view(link_text_)) return;
    link_text_kind_ = kind;
    link_text_value_ = value;
    wanted.copy(link_text_, wanted.size());
    link_text_[wanted.size()] = 0;
}

int WindowManager::SetWindowOptions(const char* text) {
    // Null clears the options and succeeds; otherwise the result is the status of storing the
    // text.
    if (!text) {
        window_options_.Empty();
        return 0;
    }
    return window_options_.SetText(text);
}

void WindowManager::ToggleBlinkPhase() {
    // The phase flips between 0 and 1 before the repaint, so that BlinkPhase already gives the new
    // value while the documents paint.
    blink_phase_ = !blink_phase_;
    for (BrowserWindow* window = FirstWindow(); window; window = NextWindow(window)) {
        DocumentBase* document = window->GetCurrentDocument();
        if (document && document->HasBlinkingText()) document->RepaintBlinkingText();
    }
}

}  // namespace velka
