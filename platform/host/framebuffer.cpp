#include "platform/host/framebuffer.h"

#include "platform/host/png_file.h"

namespace host {

bool Framebuffer::WritePng(const std::string& path) {
    return host::WritePng(path, surface());
}

}  // namespace host
