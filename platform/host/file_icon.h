#pragma once

#include <memory>

#include "platform/host/bitmap.h"
#include "platform/host/device_context.h"

namespace host {

inline constexpr int kSmallIconSize = 16;

// A small icon: a 32-bit image whose transparent pixels are black and a
// monochrome mask set where the icon is transparent.
struct Icon {
    std::unique_ptr<Bitmap> image;
    std::unique_ptr<Bitmap> mask;
};

// The folder picture of the shell's icons (see IconFromPicture).
extern const char* const kFolderPicture[kSmallIconSize];

// The shell's small icon of a file or folder (16 x 16): a folder for a
// folder, a page for any other file; null when the path names nothing.
std::unique_ptr<Icon> GetSmallFileIcon(const char16_t* device_path);

// Draws the icon into the rectangle, scaled to it, leaving the destination
// where the icon is transparent.
void DrawIcon(DeviceContext& context, const Icon& icon, const Rect& destination);

}  // namespace host
