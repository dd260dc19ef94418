/*
 * Builds and dismantles the font environment of the layout tests and measures an element's font on
 * a drawing device. SetUp publishes the platform factory and font cache through global pointers,
 * which TearDown clears. The metrics object borrows the device, so it must not outlive it.
 */
#include "test_fonts.h"

#include <utility>

#include "platform/graphics/font_manager.h"
#include "platform/platform_factory.h"
#include "style/stack/element_style_reads.h"

namespace velka {

// The getters take no font, so the record's font must be on the device before they are read.
StyleFontMetrics DeviceFontMetrics::ApplyFont(const CascadedProps& record) {
    ApplySavedFontToDevice(record, device_);
    StyleFontMetrics metrics;
    metrics.ascent = device_->GetFontAscent();
    metrics.descent = device_->GetFontDescent();
    metrics.internal_leading = device_->GetFontInternalLeading();
    metrics.average_char_width = device_->GetFontAverageCharWidth();
    return metrics;
}

bool TestFonts::SetUp(Families families) {
    windows = std::make_unique<host::WindowSystem>(host::DeviceConfig{});
    GlobalPlatformFactory = &platform;
    styles.reset(StyleTable::Create());
    // The window system and global factory are already set here, so a failed SetUp still needs
    // TearDown.
    if (!styles) return false;
    const std::pair<int, const char16_t*> generic[] = {{kGenericSerif, u"serif"},
                                                       {kGenericSansSerif, u"sans-serif"},
                                                       {kGenericCursive, u"cursive"},
                                                       {kGenericFantasy, u"fantasy"}};
    for (const auto& [family, name] : generic) {
        const char16_t* face = families == Families::kAllMonospace
                                   ? u"DejaVu Sans Mono"
                                   : styles->GetFontManager()->GetGenericFamilyFace(family);
        // Without a face, the family keeps whatever the style table gave it.
        if (face) styles->SetGenericFamily(name, face);
    }
    styles->SetGenericFamily(u"monospace", u"DejaVu Sans Mono");
    GlobalFontCache = &cache;
    device = std::make_unique<DrawingDevice>(nullptr, kScrollbarsNever);
    metrics = std::make_unique<DeviceFontMetrics>(device.get());
    return true;
}

// Undoes SetUp in reverse, so the metrics go before the device they point to.
void TestFonts::TearDown() {
    metrics.reset();
    device.reset();
    cache.Clear();
    GlobalFontCache = nullptr;
    styles.reset();
    GlobalPlatformFactory = nullptr;
    windows.reset();
}

}  // namespace velka
