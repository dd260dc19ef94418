

#include "page_shooter.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "documents/window/browser_window.h"
#include "documents/holder/document_holder.h"
#include "documents/document/top_level_document.h"
#include "documents/window/window_manager.h"
#include "platform/application/menu_commands.h"
#include "platform/host/clock.h"
#include "platform/host/dialog_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/shell_windows.h"
#include "platform/startup/module_startup.h"
#include "platform/startup/start_routine.h"
#include "render/device/drawing_device.h"

namespace velka::reftest {

namespace {

// CSS's reference of 96 pixels to the inch, in place of the profile's own.
constexpr int kReferenceDpi = 96;
// A true-colour screen: the references draw with images what the tests draw
// with colour fills, and a screen reporting 16 bits would keep images (as
// bitmaps of its own depth) a shade off the fills' exact colours.
constexpr int kTrueColourBits = 32;
constexpr char16_t kDriverClass[] = u"VelkaReftestDriver";
constexpr unsigned kLookTimer = 1;
// A start that has not shown the first window by then ends the run:
// generous, for a sanitized build on a loaded machine.
constexpr std::uint32_t kLongestStartMs = 60000;
// The page of the first window, while the rendering is switched.
constexpr char16_t kStartPage[] = u"data:text/html,";

class Drive {
public:
    Drive(const PageShooter::UrlSource& next_url, const PageShooter::PictureTaker& take,
          const ShootOptions& options)
        : next_url_(next_url), take_(take), options_(options) {}

    // One look at the program, on each tick of the timer.
    void Look();
    [[nodiscard]] bool Finished() const { return finished_; }

private:
    static BrowserWindow* Window() { return GlobalWindowManager ? GlobalWindowManager->FirstWindow() : nullptr; }
    [[nodiscard]] bool Settled(BrowserWindow* window) const;
    // Copies the page area of the screen into the picture.
    static void Capture(PagePicture& picture);
    void ShowNext(BrowserWindow* window);
    void End();

    const PageShooter::UrlSource& next_url_;
    const PageShooter::PictureTaker& take_;
    const ShootOptions& options_;
    // The number of pages asked for so far.
    std::size_t next_ = 0;
    bool started_ = false;
    bool desktop_asked_ = false;
    bool ended_ = false;
    bool finished_ = false;
    bool repainted_ = false;
    // The document shown before the page was asked for: the page has come
    // when another one is shown.
    const TopLevelDocument* previous_document_ = nullptr;
    std::uint32_t since_ = host::TickCount();
    // What the screen showed when the page was taken.
    PagePicture last_look_;
};

bool Drive::Settled(BrowserWindow* window) const {
    // The window has ended its load and told its user interface so (the
    // progress bar is lowered then).
    if (!window || window->WindowState() != BrowserWindow::kNotLoading || window->Busy()) return false;
    DocumentHolder* holder = window->Holder();
    if (!holder || holder->LoadState() != DocumentHolder::kIdle) return false;
    TopLevelDocument* document = holder->GetCurrentTopLevelDocument();
    if (!document || document == previous_document_) return false;
    if (!document->LoadFinished() || document->IsLayoutPending() || document->Reflowing()) return false;
    const DrawingDevice* device = window->GetDrawingDevice();
    return !device || (device->GetUpdateLockCount() == 0 && !device->IsUpdateTimerRunning() &&
                       device->GetPendingUpdate().IsEmpty());
}

void Drive::Capture(PagePicture& picture) {
    host::WindowSystem* system = host::WindowSystem::Current();
    const host::DeviceConfig& config = system->Config();
    const host::Framebuffer& screen = system->GetFramebuffer();
    const int top = config.taskbar_height;
    const int bottom = std::max(top, screen.Height() - config.menu_bar_height);
    picture.width = screen.Width();
    picture.height = bottom - top;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t* row = screen.GetRow(y);
        // The screen's top byte is not colour (image blits set it, fills
        // do not): only the colour counts.
        std::transform(row, row + picture.width, picture.pixels.data() + static_cast<std::size_t>(y - top) * picture.width,
                       [](std::uint32_t pixel) { return pixel & 0x00FFFFFFu; });
    }
}

void Drive::ShowNext(BrowserWindow* window) {
    for (;;) {
        const std::optional<std::u16string> url = next_url_();
        if (!url) {
            finished_ = true;
            End();
            return;
        }
        ++next_;
        previous_document_ = window->Holder() ? window->Holder()->GetCurrentTopLevelDocument() : nullptr;
        repainted_ = false;
        since_ = host::TickCount();
        if (window->OpenUrlText(url->c_str(), 1) >= 0) return;
        // A URL the window refuses shows nothing new.
        Capture(last_look_);
        take_(next_ - 1, last_look_, false);
    }
}

void Drive::Look() {
    // The look timer fires inside a modal dialog's loop too (a script error's
    // message box, an alert), while the page's script waits for the answer:
    // a picture taken then holds the dialog, and the next page shown from
    // there would replace the document under that script. The dialog is
    // answered once the program is idle; the page is looked at after.
    if (ended_ || host::IsModalLoopRunning()) return;
    BrowserWindow* window = Window();
    const std::uint32_t waited = host::TickCount() - since_;
    if (!started_) {
        if (!Settled(window)) {
            if (waited > kLongestStartMs) End();
            return;
        }
        // The desktop rendering, as the user picks it from the menu.
        if (window->GetLayoutMode() != 0) {
            if (!desktop_asked_) {
                host::PostMessage(host::WindowSystem::Current()->GetForegroundWindow(), host::kWmCommand,
                                  kCommandToggleFitToScreen, 0);
                desktop_asked_ = true;
            } else if (waited > kLongestStartMs) {
                End();
            }
            return;
        }
        // A test and its reference are compared without scrollbars: one
        // taller than the view would otherwise differ by the bar alone.
        window->SetShowScrollbars(0);
        started_ = true;
        ShowNext(window);
        return;
    }
    // The page is done as the screenshot option sees it: loaded, laid out,
    // nothing queued for the program and none of its timers due soon.
    const bool settled =
        Settled(window) && (!options_.wait_until_idle || host::WindowSystem::Current()->IsPageDone());
    if (!settled && waited < options_.longest_page_wait_ms) return;
    // Whatever the program still holds back, the whole page is painted once
    // more; paints go before timers, so the next look sees that paint done.
    if (settled && !repainted_) {
        // Not waiting for the program's own later reflow, the page is laid
        // out now, as that reflow would (a failure shows in the picture).
        if (!options_.wait_until_idle) (void)window->Holder()->GetCurrentTopLevelDocument()->Reflow(0, 1, 0);
        if (DrawingDevice* device = window->GetDrawingDevice(); device && options_.repaint_whole_page)
            device->RequestUpdate();
        repainted_ = true;
        return;
    }
    Capture(last_look_);
    take_(next_ - 1, last_look_, settled);
    ShowNext(window);
}

void Drive::End() {
    ended_ = true;
    if (GlobalMainWindowHandle) host::PostMessage(GlobalMainWindowHandle, host::kWmClose, 0, 0);
}

host::LResult DriverProcedure(host::WindowHandle window, unsigned message, host::WParam wparam,
                              host::LParam lparam) {
    if (message == host::kWmTimer && wparam == kLookTimer) {
        if (auto* drive = reinterpret_cast<Drive*>(host::GetWindowUserData(window))) drive->Look();
        return 0;
    }
    return host::DefWindowProc(window, message, wparam, lparam);
}

}  // namespace

bool PageShooter::Shoot(const std::vector<std::u16string>& urls, const PictureTaker& take) {
    std::size_t next = 0;
    return Shoot(
        [&]() -> std::optional<std::u16string> {
            if (next == urls.size()) return std::nullopt;
            return urls[next++];
        },
        take);
}

bool PageShooter::Shoot(const UrlSource& next_url, const PictureTaker& take) {
    std::error_code error;
    std::filesystem::create_directories(device_root_, error);
    host::DeviceConfig config;
    config.headless = true;
    config.root = device_root_;
    config.SelectProfile("vga");
    config.dpi = kReferenceDpi;
    config.bits_per_pixel = kTrueColourBits;
    config.start_url = std::string(std::begin(kStartPage), std::end(kStartPage) - 1);
    auto system = std::make_unique<host::WindowSystem>(config);

    Drive drive(next_url, take, options_);
    if (!host::RegisterWindowClass({0, &DriverProcedure, kDriverClass})) return false;
    host::WindowHandle driver = host::CreateWindow(0, kDriverClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr);
    if (!driver) return false;
    host::SetWindowUserData(driver, reinterpret_cast<host::LParam>(&drive));
    host::SetTimer(driver, kLookTimer, options_.look_interval_ms);

    RegisterModuleStartup();
    (void)RunStartRoutine();

    host::DestroyWindow(driver);
    host::UnregisterWindowClass(kDriverClass);
    return drive.Finished();
}

}  // namespace velka::reftest
