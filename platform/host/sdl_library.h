#pragma once

#include <SDL.h>

namespace host {

// The SDL functions the window backend calls, looked up in SDL's shared
// library the first time a window is to be shown. A run without a display
// (headless, a screenshot) so loads neither SDL nor the X11, Wayland, sound
// and D-Bus libraries SDL itself needs, which cost a start-up of a blank
// page more time and memory than the rest of the program.
struct SdlLibrary {
    decltype(&SDL_InitSubSystem) init_sub_system = nullptr;
    decltype(&SDL_QuitSubSystem) quit_sub_system = nullptr;
    decltype(&SDL_CreateWindow) create_window = nullptr;
    decltype(&SDL_DestroyWindow) destroy_window = nullptr;
    decltype(&SDL_CreateRenderer) create_renderer = nullptr;
    decltype(&SDL_DestroyRenderer) destroy_renderer = nullptr;
    decltype(&SDL_CreateTexture) create_texture = nullptr;
    decltype(&SDL_DestroyTexture) destroy_texture = nullptr;
    decltype(&SDL_UpdateTexture) update_texture = nullptr;
    decltype(&SDL_RenderClear) render_clear = nullptr;
    decltype(&SDL_RenderCopy) render_copy = nullptr;
    decltype(&SDL_RenderPresent) render_present = nullptr;
    decltype(&SDL_GetRendererOutputSize) get_renderer_output_size = nullptr;
    decltype(&SDL_RenderReadPixels) render_read_pixels = nullptr;
    decltype(&SDL_RegisterEvents) register_events = nullptr;
    decltype(&SDL_StartTextInput) start_text_input = nullptr;
    decltype(&SDL_PollEvent) poll_event = nullptr;
    decltype(&SDL_WaitEventTimeout) wait_event_timeout = nullptr;
    decltype(&SDL_PushEvent) push_event = nullptr;
};

// SDL's functions, the library loaded on the first call and kept to the
// end; null when SDL is not installed or lacks one of them.
[[nodiscard]] const SdlLibrary* LoadSdlLibrary();

}  // namespace host
