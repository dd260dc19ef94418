/*
 * Shows the framebuffer in an SDL window and feeds the window's events to the window system.
 * Create builds the window, renderer and texture in that order, and Present copies the whole
 * framebuffer through them. Poll and Wait fetch events and pass them to Handle, which injects
 * keys, text and pointer moves; Wake ends a Wait by pushing an event of its own. SDL is called
 * through a table of functions loaded at run time.
 */
#include "platform/host/sdl_backend.h"

#include "platform/host/clock.h"
#include "platform/host/framebuffer.h"
#include "platform/host/message_box.h"
#include "platform/host/sdl_library.h"
#include "platform/host/utf16.h"
#include "platform/host/virtual_keys.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"

namespace host {

namespace {

struct SdlKeyRow {
    SDL_Keycode sdl;
    unsigned virtual_key;
};

// Keys that letter, digit and function key ranges do not cover. Left and right modifiers share one
// virtual key, as do both Enter keys.
constexpr SdlKeyRow kSdlKeys[] = {
    {SDLK_BACKSPACE, kVkBack},
    {SDLK_TAB, kVkTab},
    {SDLK_RETURN, kVkReturn},
    {SDLK_KP_ENTER, kVkReturn},
    {SDLK_ESCAPE, kVkEscape},
    {SDLK_SPACE, kVkSpace},
    {SDLK_PAGEUP, kVkPrior},
    {SDLK_PAGEDOWN, kVkNext},
    {SDLK_END, kVkEnd},
    {SDLK_HOME, kVkHome},
    {SDLK_LEFT, kVkLeft},
    {SDLK_UP, kVkUp},
    {SDLK_RIGHT, kVkRight},
    {SDLK_DOWN, kVkDown},
    {SDLK_INSERT, kVkInsert},
    {SDLK_DELETE, kVkDelete},
    {SDLK_LSHIFT, kVkShift},
    {SDLK_RSHIFT, kVkShift},
    {SDLK_LCTRL, kVkControl},
    {SDLK_RCTRL, kVkControl},
    {SDLK_LALT, kVkMenu},
    {SDLK_RALT, kVkMenu},
    {SDLK_APPLICATION, kVkApps},
    {SDLK_KP_MULTIPLY, kVkMultiply},
    {SDLK_KP_PLUS, kVkAdd},
    {SDLK_KP_MINUS, kVkSubtract},
    {SDLK_KP_PERIOD, kVkDecimal},
    {SDLK_KP_DIVIDE, kVkDivide},
    {SDLK_SEMICOLON, kVkOemSemicolon},
    {SDLK_EQUALS, kVkOemPlus},
    {SDLK_COMMA, kVkOemComma},
    {SDLK_MINUS, kVkOemMinus},
    {SDLK_PERIOD, kVkOemPeriod},
    {SDLK_SLASH, kVkOemSlash},
    {SDLK_BACKQUOTE, kVkOemBackquote},
    {SDLK_LEFTBRACKET, kVkOemLeftBracket},
    {SDLK_BACKSLASH, kVkOemBackslash},
    {SDLK_RIGHTBRACKET, kVkOemRightBracket},
    {SDLK_QUOTE, kVkOemQuote},
};

constexpr std::uint32_t kPresentInterval = 30;

}  // namespace

// Keys in runs of consecutive codes are mapped by their distance from the first, so SDLK_c gives
// 'C'. Keypad 0 is tested apart because SDL numbers it after keypad 9. A key without a mapping
// gives 0, which Handle drops.
unsigned VirtualKeyOfSdlKey(int sdl_key) {
    if (sdl_key >= SDLK_a && sdl_key <= SDLK_z) return 'A' + (sdl_key - SDLK_a);
    if (sdl_key >= SDLK_0 && sdl_key <= SDLK_9) return '0' + (sdl_key - SDLK_0);
    if (sdl_key >= SDLK_F1 && sdl_key <= SDLK_F12) return kVkF1 + (sdl_key - SDLK_F1);
    if (sdl_key >= SDLK_KP_1 && sdl_key <= SDLK_KP_9) return kVkNumpad1 + (sdl_key - SDLK_KP_1);
    if (sdl_key == SDLK_KP_0) return kVkNumpad0;
    for (const SdlKeyRow& row : kSdlKeys)
        if (row.sdl == sdl_key) return row.virtual_key;
    return 0;
}

std::unique_ptr<SdlBackend> SdlBackend::Create(WindowSystem& system) {
    const SdlLibrary* sdl = LoadSdlLibrary();
    // A failure up to here returns before a backend exists; after this line the destructor undoes
    // the initialisation and whatever was already made.
    if (!sdl || sdl->init_sub_system(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return nullptr;
    std::unique_ptr<SdlBackend> backend(new SdlBackend(system, *sdl));
    const DeviceConfig& config = system.Config();
    // A small device screen is shown at twice its size.
    backend->scale_ = config.screen_width <= 320 ? 2 : 1;
    backend->window_ =
        sdl->create_window("Velka", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                           config.screen_width * backend->scale_, config.screen_height * backend->scale_, 0);
    if (!backend->window_) return nullptr;
    // The first try leaves the choice of driver to SDL; the software renderer is the fallback.
    backend->renderer_ = sdl->create_renderer(backend->window_, -1, 0);
    if (!backend->renderer_)
        backend->renderer_ = sdl->create_renderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!backend->renderer_) return nullptr;
    // The texture has the device screen's size, not the window's: at 240 pixels across, the window
    // is 480 wide and the renderer does the enlarging.
    backend->texture_ =
        sdl->create_texture(backend->renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                            config.screen_width, config.screen_height);
    if (!backend->texture_) return nullptr;
    backend->wake_event_ = sdl->register_events(1);
    // SDL returns this value when it has no event numbers left; without one, Wake could not end a
    // wait.
    if (backend->wake_event_ == static_cast<std::uint32_t>(-1)) return nullptr;
    sdl->start_text_input();
    return backend;
}

SdlBackend::~SdlBackend() {
    // Released in the reverse order of creation, since the texture belongs to the renderer and the
    // renderer to the window. Each is tested because Create can give up halfway.
    if (texture_) sdl_.destroy_texture(texture_);
    if (renderer_) sdl_.destroy_renderer(renderer_);
    if (window_) sdl_.destroy_window(window_);
    sdl_.quit_sub_system(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::Present() {
    const Framebuffer& screen = system_.GetFramebuffer();
    // The last argument is the length of a row in bytes, at 4 bytes a pixel.
    sdl_.update_texture(texture_, nullptr, screen.Pixels(), screen.Width() * 4);
    sdl_.render_clear(renderer_);
    sdl_.render_copy(renderer_, texture_, nullptr, nullptr);
    sdl_.render_present(renderer_);
    last_present_ = TickCount();
}

void SdlBackend::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            system_.RequestQuit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL repeats the key-down event while a key is held, and the repeats are injected as
            // further presses.
            if (unsigned key = VirtualKeyOfSdlKey(event.key.keysym.sym))
                system_.InjectKey(key, event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            // Finished text: the end of a composition, or typed characters.
            system_.InjectCompositionResult(FromUtf8(event.text.text));
            break;
        case SDL_TEXTEDITING:
            system_.InjectComposition(FromUtf8(event.edit.text), event.edit.start);
            break;
        case SDL_MOUSEMOTION:
            // Window positions go back to device pixels: at scale 2, a pointer at 301, 100 is
            // injected as 150, 50.
            system_.InjectMouse(kWmMouseMove, event.motion.x / scale_, event.motion.y / scale_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                system_.InjectMouse(event.type == SDL_MOUSEBUTTONDOWN ? kWmLButtonDown : kWmLButtonUp,
                                    event.button.x / scale_, event.button.y / scale_);
            break;
        default:
            break;  // wake-ups and window events only end the wait
    }
}

void SdlBackend::Poll() {
    SDL_Event event;
    while (sdl_.poll_event(&event)) Handle(event);
    // Limits the redraws of a busy program: after one at tick 1000, the next from here comes no
    // earlier than 1030. The events above are handled on every call.
    if (!TickReached(TickCount(), last_present_ + kPresentInterval)) return;
    Present();
}

void SdlBackend::Wait(std::uint32_t timeout_ms) {
    // Drawn before blocking, whatever the interval says, so that the last changes do not stay
    // unseen while the program sleeps.
    Present();
    SDL_Event event;
    // SDL takes a signed timeout in which -1 means no limit, so larger values are capped to keep
    // them from turning negative.
    int timeout =
        timeout_ms == kWaitForever ? -1 : static_cast<int>(std::min<std::uint32_t>(timeout_ms, 0x7FFFFFFF));
    // The first event ends the wait; those queued behind it are handled before returning.
    if (sdl_.wait_event_timeout(&event, timeout)) Handle(event);
    while (sdl_.poll_event(&event)) Handle(event);
}

bool SdlBackend::WriteScreenshot(const Framebuffer& screen, const std::string& path) {
    Present();
    int width = 0;
    int height = 0;
    // When the output's size or pixels cannot be had, the base class's way of writing the
    // framebuffer is used instead.
    if (sdl_.get_renderer_output_size(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
        return Backend::WriteScreenshot(screen, path);
    // The picture takes the size of the renderer's output, so an enlarged screen is saved
    // enlarged.
    Framebuffer shown(width, height);
    if (sdl_.render_read_pixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, shown.GetRow(0), width * 4) != 0)
        return Backend::WriteScreenshot(screen, path);
    return shown.WritePng(path);
}

// Can be called from another thread, as SDL's event queue has its own lock. Handle ignores the
// event; its arrival alone ends the wait.
void SdlBackend::Wake() {
    SDL_Event event{};
    event.type = wake_event_;
    sdl_.push_event(&event);
}

}  // namespace host
