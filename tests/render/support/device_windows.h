#pragma once

#include <memory>

#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/platform_factory.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/view_window.h"

namespace velka::test {

// A headless device (null backend, 400 x 400 pixels unless another size is
// given) with a browser frame window shown on it, in which drawing devices
// make their view windows; views paint when the window messages are
// handled.
class DeviceWindows {
public:
    explicit DeviceWindows(int screen_width = 400, int screen_height = 400)
        : system_(Config(screen_width, screen_height)) {
        GlobalPlatformFactory = &factory_;
        TopLevelWindow* frame = nullptr;
        if (factory_.CreateTopLevelWindow(frame) == 0 && frame) {
            frame_.reset(frame);
            if (frame_->Init(kWindowTypeFrame, 68, nullptr, nullptr, nullptr) == 0)
                frame_->Show({}, kPlacementNormal, 0, 0, 0);
        }
        Drain();
    }
    ~DeviceWindows() {
        frame_.reset();
        GlobalPlatformFactory = nullptr;
    }
    DeviceWindows(const DeviceWindows&) = delete;
    DeviceWindows& operator=(const DeviceWindows&) = delete;

    TopLevelWindow* GetFrame() const { return frame_.get(); }

    // Handles window messages until none is left; timers are fired by the
    // tests themselves.
    static void Drain() {
        host::Message message;
        while (host::PeekMessage(message, nullptr, 0, 0, true)) {
            if (message.id == host::kWmTimer) continue;
            host::TranslateMessage(message);
            host::DispatchMessage(message);
        }
    }

    // What a view shows: its area of the screen.
    static host::Surface ViewSurface(ViewWindow* view) {
        host::Rect rect;
        host::WindowSystem::Current()->GetScreenRect(view->GetWindow(), rect);
        return ScreenArea(rect);
    }

    // An area of the screen.
    static host::Surface ScreenArea(const host::Rect& rect) {
        host::Surface screen = host::WindowSystem::Current()->GetFramebuffer().GetSurface();
        screen.pixels += static_cast<std::ptrdiff_t>(rect.top) * screen.stride + 4 * rect.left;
        screen.width = rect.right - rect.left;
        screen.height = rect.bottom - rect.top;
        return screen;
    }

private:
    static host::DeviceConfig Config(int screen_width, int screen_height) {
        host::DeviceConfig config;
        config.screen_width = screen_width;
        config.screen_height = screen_height;
        return config;
    }

    host::WindowSystem system_;
    HostPlatformFactory factory_;
    std::unique_ptr<TopLevelWindow> frame_;
};

}  // namespace velka::test
