/*
 * Turns 16 x 16 character pictures into icons and paints them onto a device context. A path's
 * attributes choose the folder or the page picture, IconFromPicture splits it into a color image
 * and a monochrome mask, and DrawIcon combines both with the destination in two blits. The two
 * must agree: where the mask is set the image has to be black, or the second blit would tint the
 * background.
 */
#include "platform/host/file_icon.h"

#include "platform/host/file_system.h"
#include "platform/host/image_list.h"

namespace host {

namespace {

// The pictures, one character per pixel (see IconFromPicture).
constexpr const char* kPage[kSmallIconSize] = {
    "................", "..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkgk....",
    "..kwwwwwwkggk...", "..kwwwwwwkkkkk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................",
};

}  // namespace

const char* const kFolderPicture[kSmallIconSize] = {
    "................", "................", ".kkkkk..........", "kyyyyyk.........",
    "kyyyyyykkkkkkkk.", "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.",
    "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.",
    "kooooooooooooook", ".kkkkkkkkkkkkkk.", "................", "................",
};

namespace {

// An unlisted character yields black like '.', but only '.' sets the mask, so the others draw as
// solid black.
std::uint32_t PictureColor(char c) {
    switch (c) {
        case 'k': return 0x404040;
        case 'w': return 0xFFFFFF;
        case 'g': return 0xC0C0C0;
        case 'y': return 0xF0D060;
        case 'o': return 0xC0A040;
        case 'b': return 0x2050B0;
        case 'r': return 0xC03020;
        default: return 0;
    }
}

}  // namespace

std::unique_ptr<Icon> GetSmallFileIcon(const char16_t* device_path) {
    unsigned attributes = device_path ? GetFileAttributes(device_path) : kInvalidFileAttributes;
    if (attributes == kInvalidFileAttributes) return nullptr;
    return IconFromPicture((attributes & kFileAttributeDirectory) ? kFolderPicture : kPage);
}

std::unique_ptr<Icon> IconFromPicture(const char* const (&picture)[kSmallIconSize]) {
    auto icon = std::make_unique<Icon>();
    icon->image = Bitmap::Create(kSmallIconSize, kSmallIconSize, 32);
    icon->mask = Bitmap::Create(kSmallIconSize, kSmallIconSize, 1, true);
    // DrawIcon dereferences both bitmaps unchecked, so half an icon is never returned.
    if (!icon->image || !icon->mask) return nullptr;
    for (int y = 0; y < kSmallIconSize; ++y) {
        for (int x = 0; x < kSmallIconSize; ++x) {
            bool clear = picture[y][x] == '.';
            icon->image->GetSurface().SetPixel(x, y, PictureColor(picture[y][x]));
            icon->mask->GetSurface().SetRaw(x, y, clear ? 1 : 0);
        }
    }
    return icon;
}

void DrawIcon(DeviceContext& context, const Icon& icon, const Rect& destination) {
    Rect whole{0, 0, kSmallIconSize, kSmallIconSize};
    // A monochrome source takes the background color for 1 bits and the text color for 0 bits;
    // white and black make the AND keep transparent pixels and clear the rest.
    std::uint32_t background = context.SetBkColor(0xFFFFFF);
    std::uint32_t text = context.SetTextColor(0);
    context.StretchBlt(destination, icon.mask->GetSurface(), whole, kSrcAnd);
    context.SetBkColor(background);
    context.SetTextColor(text);
    // On a cleared pixel the OR gives the image itself, 0 | 0xF0D060 = 0xF0D060; on a transparent
    // one it adds black and changes nothing.
    context.StretchBlt(destination, icon.image->GetSurface(), whole, kSrcPaint);
}

}  // namespace host
