#pragma once

#include <memory>

#include "platform/graphics/platform_font_info.h"

namespace velka {

class FontManager;

// The faces of the device as the font manager describes them, filled once;
// a face is named by its index, its font number.
class PlatformFontList {
public:
    // Enumerates the font manager's faces: 0, -2 when memory runs out, or
    // the negative status of the enumeration, with the list as far as it
    // got.
    [[nodiscard]] int Fill(FontManager* manager);

    int Count() const { return count_; }
    // The entry of a font number, null outside the list.
    PlatformFontInfo* Get(int number) const {
        return number >= 0 && number < count_ ? &entries_[number] : nullptr;
    }

private:
    int count_ = 0;
    std::unique_ptr<PlatformFontInfo[]> entries_;
};

}  // namespace velka
