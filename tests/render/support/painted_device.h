#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "encodings/tables/char_table_store.h"
#include "render/device/drawing_device.h"
#include "render/fonts/font_cache.h"
#include "style/fonts/style_table.h"
#include "support/device_windows.h"
#include "support/test_document.h"

namespace velka::test {

// A document whose paint is a white page and whatever the test draws.
class SketchDocument : public CheckerDocument {
public:
    int PaintDocument(DrawingDevice* device, int x1, int y1, int x2, int y2) override {
        device->SetBackgroundColor(0xFFFFFF);
        device->FillBackground(x1, y1, x2, y2);
        if (sketch) sketch(device);
        return 0;
    }
    std::function<void(DrawingDevice*)> sketch;
};

// A device view of a chosen size with the device's fonts: the style table
// over the installed faces, the Unicode blocks of the table file, a font
// cache, and DejaVu Sans at 16 pixels as the default font.
class PaintedDeviceTest : public ::testing::Test {
protected:
    explicit PaintedDeviceTest(int screen_width = 400, int screen_height = 400)
        : windows_(screen_width, screen_height) {}

    void SetUp() override {
        ASSERT_EQ(CharTableStore::Create(store_, VELKA_BINARY_DIR "/chartables.bin"), 0);
        SetGlobalCharTableStore(store_);
        table_.reset(StyleTable::Create());
        ASSERT_TRUE(table_);
        table_->SetGenericFamily(u"sans-serif", u"DejaVu Sans");
        FontDescription description = kDefaultFontDescription;
        description.size = 16;
        description.font_number = FontNumber(u"DejaVu Sans");
        const int spacing[6] = {};
        ASSERT_EQ(table_->SetElementStyle(0, ElementStyle::Create(spacing, 0, 0, &description, -1, 0, 0, 0)), 0);
        GlobalFontCache = &cache_;
    }
    void TearDown() override {
        device_.reset();
        cache_.Clear();
        GlobalFontCache = nullptr;
        table_.reset();
        SetGlobalCharTableStore(nullptr);
        delete store_;
    }

    int FontNumber(const char16_t* face) {
        int number = table_->FindFontNumber(face);
        EXPECT_GE(number, 0) << "face not installed";
        return number;
    }
    void MakeDevice(int width, int height) {
        device_.reset(
            DrawingDevice::CreateForWindow(windows_.GetFrame(), nullptr, width, height, &document_, kScrollbarsNever));
        ASSERT_TRUE(device_);
        device_->SetDocumentExtent(width, height);
    }
    // Paints the whole view with the sketch.
    host::Surface Paint(std::function<void(DrawingDevice*)> sketch) {
        document_.sketch = std::move(sketch);
        device_->RequestUpdate();
        DeviceWindows::Drain();
        return DeviceWindows::ViewSurface(device_->GetViewWindow());
    }

    DeviceWindows windows_;
    SketchDocument document_;
    CharTableStore* store_ = nullptr;
    std::unique_ptr<StyleTable> table_;
    FontCache cache_;
    std::unique_ptr<DrawingDevice> device_;
};

}  // namespace velka::test
