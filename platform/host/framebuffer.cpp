#include "platform/host/framebuffer.h"

#include "platform/host/png_file.h"

namespace host {

bool Framebuffer::WritePng(const std::string& path) const {
    // Writing only reads the pixels.
    return host::WritePng(path, const_cast<Framebuffer*>(this)->GetSurface());
}

}  // namespace host
