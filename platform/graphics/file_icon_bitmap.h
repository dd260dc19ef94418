#pragma once

#include <memory>

#include "platform/graphics/platform_bitmap.h"
#include "platform/host/file_icon.h"

namespace velka {

// The shell's small icon of a file, 16 x 16 pixels at 32 bits. It has no
// pixel memory and refuses row writes.
class FileIconBitmap : public PlatformBitmap {
public:
    explicit FileIconBitmap(const char16_t* file_name);

    // 0, or -1 when the shell has no icon for the file.
    [[nodiscard]] int GetInitStatus() override;
    int Width() override;
    int Height() override;
    int GetBitsPerPixel() override;
    void Blit(host::DeviceContext* context, const PlatformRect& source, const PlatformRect& destination) override;

private:
    std::unique_ptr<host::Icon> icon_;
};

}  // namespace velka
