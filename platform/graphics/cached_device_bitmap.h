#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "platform/graphics/platform_bitmap.h"
#include "platform/host/bitmap.h"

namespace velka {

class DibBitmap;

// A bitmap whose pixels live in the program's heap in any of the platform
// formats (the indexed bits, or 32 bits for direct colour) and which makes a
// DibBitmap copy of itself only when it is drawn. The copies of all such
// bitmaps sit in one list, most recently drawn first; after each new copy
// the list keeps at most the preference "Max Number Cached Bitmaps" and at
// most one, so in effect only the copy just drawn survives. Writing a row
// drops the copy. Main thread only.
class CachedDeviceBitmap : public PlatformBitmap {
public:
    CachedDeviceBitmap(int width, int height, int has_transparent_index, int has_alpha, int transparent_index,
                       int indexed_bits);
    ~CachedDeviceBitmap() override;

    // The number of device copies that exist.
    static int DeviceCopyCount();

    [[nodiscard]] int GetInitStatus() override;
    int SupportsAccess(int kind) override;
    PlatformBitmap* CreateTiledCopy(int width, int height) override;
    PlatformBitmap* GetTiledForRepeat(int x_count, int y_count) override;
    std::uint8_t* GetPixels() override;
    int GetRowStride() override;
    [[nodiscard]] int WriteRow(const std::uint32_t* pixels, int row) override;
    int ClearToTransparent(int clear, const PlatformRect* rect) override;
    [[nodiscard]] int ReadRow(std::uint32_t* out, int row) override;
    int Width() override;
    int Height() override;
    int GetBitsPerPixel() override;
    bool HasAlpha() override;
    bool HasTransparentIndex() override;
    int GetTransparentIndex() override;
    void MarkAlphaSeen() override;
    void Blit(host::DeviceContext* context, const PlatformRect& source, const PlatformRect& destination) override;
    bool HasMask() override;
    [[nodiscard]] int WriteIndexedRow(const std::uint8_t* indices, int row) override;
    int SetPalette(const std::uint8_t* triples, int count) override;
    int GetIndexedBits() override;

    // The device copy, or null while there is none.
    DibBitmap* GetDeviceCopy() const { return device_copy_.get(); }

private:
    // The bitmap's place in the list of device copies.
    struct CopyLink : ListLink {
        explicit CopyLink(CachedDeviceBitmap* bitmap) : owner(bitmap) {}
        CachedDeviceBitmap* owner;
    };

    static ListHead& DeviceCopies();
    bool RowInRange(int row) const { return row >= 0 && row < height_; }
    bool SawAlpha() const { return alpha_seen_ || row_alpha_.Any(); }
    // Makes the device copy or moves it to the front: the copy, or null.
    DibBitmap* RefreshDeviceCopy();
    void DropDeviceCopy();
    // Draws a large direct-colour image straight from memory, clipped to the
    // destination.
    void BlitFromMemory(host::DeviceContext* context, const PlatformRect& source, const PlatformRect& destination);

    CopyLink link_{this};
    int bits_per_pixel_ = 32;
    int status_ = 0;
    std::unique_ptr<host::Bitmap> pixels_;
    std::unique_ptr<host::Bitmap> mask_;
    int indexed_bits_ = 0;
    bool transparency_ = false;
    bool alpha_seen_ = false;
    int transparent_index_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<DibBitmap> device_copy_;
};

}  // namespace velka
