/*
 * Gives backends a default screenshot, the framebuffer written as a PNG.
 */
#include "platform/host/backend.h"

#include "platform/host/framebuffer.h"

namespace host {

bool Backend::WriteScreenshot(const Framebuffer& screen, const std::string& path) {
    return screen.WritePng(path);
}

}  // namespace host
