#pragma once

#include <cstdint>

#include "render/images/image_decoder.h"

namespace velka {

// A listener for size peeks: it records the size a decoder reports and
// stops the decoder there; everything else is ignored.
class SizeRecordingListener final : public ImageDecoderListener {
public:
    void OnLineReady(const std::uint32_t* row, int row_number, int repeat) override {
        (void)row;
        (void)row_number;
        (void)repeat;
    }
    int OnSize(int w, int h) override {
        width = w;
        height = h;
        return 0;
    }
    void OnFrameStart(const ImageFrameInfo& info) override { (void)info; }
    void OnLoopCount(int count) override { (void)count; }
    void OnDone() override {}

    int width = 0;
    int height = 0;
};

}  // namespace velka
