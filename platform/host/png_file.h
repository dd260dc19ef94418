#pragma once

#include <string>

#include "platform/host/surface.h"

namespace host {

// Writes the surface as an 8-bit RGB PNG file (libpng); false when it cannot
// be written.
bool WritePng(const std::string& path, const Surface& surface);

}  // namespace host
