/*
 * Draws the host's small icon of a file: the constructor fetches it once, and both the init status
 * and Blit depend on whether that gave an icon.
 */
#include "platform/graphics/file_icon_bitmap.h"

#include "core/status.h"
#include "platform/host/device_context.h"

namespace velka {

FileIconBitmap::FileIconBitmap(const char16_t* file_name) : icon_(host::GetSmallFileIcon(file_name)) {}

int FileIconBitmap::GetInitStatus() {
    return icon_ ? kStatusOk : kStatusFailed;
}

int FileIconBitmap::Width() {
    return host::kSmallIconSize;
}

int FileIconBitmap::Height() {
    return host::kSmallIconSize;
}

int FileIconBitmap::GetBitsPerPixel() {
    return 32;
}

void FileIconBitmap::Blit(host::DeviceContext* context, const PlatformRect& source,
                          const PlatformRect& destination) {
    if (!context || !icon_) return;
    if (context->GetDeviceCaps(host::DeviceCap::kTechnology) == host::kTechnologyRasterPrinter) {
        PrinterBlit(context, source, destination);
        return;
    }
    // Only the destination is passed on, as edges: {10, 20, 16, 16} becomes 10, 20, 26, 36. The
    // source rectangle counts for raster printers alone.
    host::DrawIcon(*context, *icon_,
                   {destination.x, destination.y, destination.x + destination.width,
                    destination.y + destination.height});
}

}  // namespace velka
