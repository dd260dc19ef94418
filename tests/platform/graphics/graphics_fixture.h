#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/host/device_context.h"
#include "platform/host/framebuffer.h"
#include "platform/host/window_system.h"

// The alpha of a fully opaque 0xAARRGGBB pixel.
inline constexpr std::uint32_t kOpaque = 0xFF000000;

// A headless device of a chosen colour depth with a canvas to draw on: a
// white framebuffer of its own and a context covering it.
class GraphicsTest : public ::testing::Test {
protected:
    void MakeDevice(int bits_per_pixel) {
        host::DeviceConfig config;
        config.bits_per_pixel = bits_per_pixel;
        system_.reset();
        system_ = std::make_unique<host::WindowSystem>(config);
    }
    void SetUp() override { MakeDevice(16); }
    void TearDown() override { system_.reset(); }

    void MakeCanvas(int width, int height) {
        canvas_ = std::make_unique<host::Framebuffer>(width, height);
        context_ = std::make_unique<host::DeviceContext>(*canvas_, host::Rect{0, 0, width, height});
    }
    // The canvas pixel as 0x00RRGGBB.
    std::uint32_t Pixel(int x, int y) const { return canvas_->GetSurface().GetPixel(x, y); }
    // Vertical stripes of yellow and white, to show what a copy leaves.
    void Stripe() {
        for (int x = 0; x < canvas_->Width(); x += 4)
            context_->FillRect({x, 0, x + 2, canvas_->Height()}, host::MakeColorRef(255, 220, 0));
    }

    std::unique_ptr<host::WindowSystem> system_;
    std::unique_ptr<host::Framebuffer> canvas_;
    std::unique_ptr<host::DeviceContext> context_;
};
