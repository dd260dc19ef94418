#pragma once

#include <memory>

#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "render/device/drawing_device.h"
#include "render/fonts/font_cache.h"
#include "style/cascade/style_document_facts.h"
#include "style/fonts/style_table.h"

namespace velka {

// Puts an element's font on the drawing device and reads the metrics back.
class DeviceFontMetrics : public StyleFontDevice {
public:
    explicit DeviceFontMetrics(DrawingDevice* device) : device_(device) {}
    StyleFontMetrics ApplyFont(const CascadedProps& record) override;

private:
    DrawingDevice* device_;
};

// The fonts a test lays text out in: the host's window system and the
// platform factory, a style table whose generic families have faces, the
// global font cache, and a drawing device without scrollbars whose font
// metrics the cascade reads. Monospace is DejaVu Sans Mono, whose characters
// all have one width; the other families get the font manager's faces as
// the preferences give them at start-up, or DejaVu Sans Mono as well.
class TestFonts {
public:
    enum class Families { kFontManager, kAllMonospace };

    // False when the style table cannot be made.
    [[nodiscard]] bool SetUp(Families families);
    void TearDown();
    // The font number of DejaVu Sans Mono.
    int MonospaceFont() const { return styles->FindFontNumber(u"DejaVu Sans Mono"); }

    std::unique_ptr<host::WindowSystem> windows;
    HostPlatformFactory platform;
    std::unique_ptr<StyleTable> styles;
    FontCache cache;
    std::unique_ptr<DrawingDevice> device;
    std::unique_ptr<DeviceFontMetrics> metrics;
};

}  // namespace velka
