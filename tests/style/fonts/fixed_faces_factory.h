#pragma once

#include <vector>

#include "platform/graphics/font_manager.h"
#include "platform/host_platform_factory.h"

namespace velka {

// A platform whose font manager offers a fixed list of faces: 0 DejaVu
// Sans, 1 DejaVu Serif, 2 DejaVu Sans Mono and 3 a vertical face.
class FixedFacesFactory : public HostPlatformFactory {
public:
    [[nodiscard]] int CreateFontManager(FontManager*& out) override {
        out = new FontManager(std::vector<host::FontFamily>{
            {u"DejaVu Sans", host::kVariablePitch | host::kFamilySwiss},
            {u"DejaVu Serif", host::kVariablePitch | host::kFamilyRoman},
            {u"DejaVu Sans Mono", host::kFixedPitch | host::kFamilyModern},
            {u"@Vertical Mincho", host::kVariablePitch | host::kFamilyRoman},
        });
        return 0;
    }
};

}  // namespace velka
