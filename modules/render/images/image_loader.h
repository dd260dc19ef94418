#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/platform_bitmap.h"
#include "platform/graphics/platform_rect.h"
#include "render/images/image_decoder.h"

namespace velka {

class ImageDataSource;
class SharedImage;

// Exists while a shared image is being decoded: owns the format's decoder,
// feeds it the stored data one chunk per step, and as its listener turns
// what it reports into the shared image's content (size, frame bitmaps,
// rows, loop count, end). The first negative status sticks: later callbacks
// are ignored and every later step answers it.
class ImageLoader final : public ImageDecoderListener {
public:
    // Null when no factory is registered for the source's content type or no
    // decoder can be made.
    static std::unique_ptr<ImageLoader> Create(SharedImage* image, ImageDataSource* source);
    ~ImageLoader() override;

    // One step: 0 or the status.
    [[nodiscard]] int FeedData(ImageDataSource* source);

    void OnLineReady(const std::uint32_t* row, int row_number, int repeat) override;
    int OnSize(int width, int height) override;
    void OnFrameStart(const ImageFrameInfo& info) override;
    void OnLoopCount(int count) override { loop_count_ = count; }
    void OnDone() override;

private:
    ImageLoader(SharedImage* image, ImageDataSource* source) : image_(image), source_(source) {}
    // Every stored byte was consumed while the resource was still loading,
    // and now it is complete: the decoder hears that no more data comes, so
    // that it ends the image or fails.
    void FinishData();
    // A frame bitmap after the first, made in memory and cleared: 0 or -2.
    [[nodiscard]] int CreateLaterFrame(const ImageFrameInfo& info);
    [[nodiscard]] int CreateFirstFrame(const ImageFrameInfo& info);
    // Hands the pending frame to the animation.
    [[nodiscard]] int HandOverFrame();
    void Fail(int status) {
        if (status_ >= 0) status_ = status;
    }

    SharedImage* image_;
    std::unique_ptr<ImageDecoder> decoder_;
    ImageDataSource* source_;
    // The frame being decoded: owned here only while it is a later frame not
    // yet handed to the animation.
    PlatformBitmap* frame_ = nullptr;
    PlatformRect frame_rect_;
    int frames_started_ = 0;
    int loop_count_ = 1;
    int status_ = 0;
    int disposal_ = kDisposalLeave;
    int delay_ = 0;
    // The bitmaps of every frame made so far, bounded as one image.
    std::int64_t frames_memory_ = 0;
};

}  // namespace velka
