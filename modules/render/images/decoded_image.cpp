/*
 * Answers the one bitmap the image owns, whichever user asks.
 */
#include "render/images/decoded_image.h"

namespace velka {

PlatformBitmap* BitmapImage::GetBitmap(ImageUser* user) {
    (void)user;
    return bitmap_.get();
}

}  // namespace velka
