#pragma once

#include <memory>

#include "platform/host/backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace host {

class WindowSystem;
struct SdlLibrary;

// Shows the device screen in an SDL window and turns SDL key, text, text
// editing (input-method composition) and mouse events into window messages
// of the window system. Closing the SDL window is a quit request. SDL
// itself is loaded when the first backend is made.
class SdlBackend final : public Backend {
public:
    // Null when SDL cannot open a display.
    static std::unique_ptr<SdlBackend> Create(WindowSystem& system);
    ~SdlBackend() override;

    void Wait(std::uint32_t timeout_ms) override;
    void Wake() override;
    void Poll() override;
    bool DeliversText() const override { return true; }
    // Reads back what the window shows, at the window's size.
    bool WriteScreenshot(const Framebuffer& screen, const std::string& path) override;

private:
    SdlBackend(WindowSystem& system, const SdlLibrary& sdl) : system_(system), sdl_(sdl) {}
    void Handle(const SDL_Event& event);
    void Present();

    WindowSystem& system_;
    const SdlLibrary& sdl_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int scale_ = 1;
    std::uint32_t wake_event_ = 0;
    std::uint32_t last_present_ = 0;
};

// The virtual-key code of an SDL key code; 0 for keys the device lacks.
unsigned VirtualKeyOfSdlKey(int sdl_key);

}  // namespace host
