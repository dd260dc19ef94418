/*
 * Resolves SDL's functions by name at run time into one table of pointers, which callers use in
 * place of direct SDL calls. The load is all or nothing: the first missing symbol ends the lookups
 * and fails the whole load. Its outcome is worked out once and then shared.
 */
#include "platform/host/sdl_library.h"

#include <dlfcn.h>

#include <optional>

namespace host {

namespace {

// The name SDL 2's shared library is installed under (its soname).
constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

// Function is deduced from the table field, but the cast itself is unchecked: name and field must
// belong together.
template <typename Function>
bool Find(void* module, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(module, name));
    return out != nullptr;
}

std::optional<SdlLibrary> OpenSdlLibrary() {
    void* module = dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!module) return std::nullopt;
    SdlLibrary sdl;
    // A field added to SdlLibrary needs its lookup here, else it stays null although the load
    // succeeds.
    bool found = Find(module, "SDL_InitSubSystem", sdl.init_sub_system) &&
                 Find(module, "SDL_QuitSubSystem", sdl.quit_sub_system) &&
                 Find(module, "SDL_CreateWindow", sdl.create_window) &&
                 Find(module, "SDL_DestroyWindow", sdl.destroy_window) &&
                 Find(module, "SDL_CreateRenderer", sdl.create_renderer) &&
                 Find(module, "SDL_DestroyRenderer", sdl.destroy_renderer) &&
                 Find(module, "SDL_CreateTexture", sdl.create_texture) &&
                 Find(module, "SDL_DestroyTexture", sdl.destroy_texture) &&
                 Find(module, "SDL_UpdateTexture", sdl.update_texture) &&
                 Find(module, "SDL_RenderClear", sdl.render_clear) &&
                 Find(module, "SDL_RenderCopy", sdl.render_copy) &&
                 Find(module, "SDL_RenderPresent", sdl.render_present) &&
                 Find(module, "SDL_GetRendererOutputSize", sdl.get_renderer_output_size) &&
                 Find(module, "SDL_RenderReadPixels", sdl.render_read_pixels) &&
                 Find(module, "SDL_RegisterEvents", sdl.register_events) &&
                 Find(module, "SDL_StartTextInput", sdl.start_text_input) &&
                 Find(module, "SDL_PollEvent", sdl.poll_event) &&
                 Find(module, "SDL_WaitEventTimeout", sdl.wait_event_timeout) &&
                 Find(module, "SDL_PushEvent", sdl.push_event);
    if (!found) {
        dlclose(module);
        return std::nullopt;
    }
    // The library stays open and its handle is not kept: the pointers would dangle after a
    // dlclose.
    return sdl;
}

}  // namespace

const SdlLibrary* LoadSdlLibrary() {
    // The static is initialised once even when threads race here, and a failed load is remembered,
    // not tried again.
    static const std::optional<SdlLibrary> library = OpenSdlLibrary();
    return library ? &*library : nullptr;
}

}  // namespace host
