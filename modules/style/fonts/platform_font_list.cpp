/*
 * Copies the font manager's face descriptions into one array whose index is the font number.
 */
#include "style/fonts/platform_font_list.h"

#include <new>

#include "core/status.h"
#include "platform/graphics/font_manager.h"

namespace velka {

int PlatformFontList::Fill(FontManager* manager) {
    int faces = manager->GetFaceCount();
    if (faces <= 0) return kStatusOk;
    entries_.reset(new (std::nothrow) PlatformFontInfo[faces]);
    if (!entries_) return kStatusOutOfMemory;
    for (int index = 0; index < faces; ++index) {
        int status = manager->GetFaceInfo(index, entries_[index]);
        if (status < 0) return status;
        // Raising the count only after a successful read keeps an unread entry out of reach.
        count_ = index + 1;
    }
    return kStatusOk;
}

}  // namespace velka
