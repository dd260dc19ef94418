/*
 * Turns the stored bytes of an image into frames, one decoding step at a time. FeedData gets a
 * chunk from the source and passes it to the decoder, which reports back through OnSize,
 * OnFrameStart, OnLineReady and OnDone. The first frame belongs to the shared image as soon as it
 * is set, whereas a later one stays with the loader until the next frame starts or decoding ends.
 * Errors inside callbacks are kept in status_, which FeedData answers after the step.
 */
#include "render/images/image_loader.h"

#include <cstring>
#include <new>

#include "core/status.h"
#include "platform/platform_factory.h"
#include "render/bitmap/bitmap.h"
#include "render/images/image_data_source.h"
#include "render/images/image_manager.h"
#include "render/images/image_memory.h"
#include "render/images/shared_image.h"

namespace velka {

namespace {

// The indexed depth of a frame bitmap: the fewest bits that hold the
// palette, or 0 (32-bit colour) without one.
int IndexedDepth(const ImageFrameInfo& info) {
    if (!info.palette) return 0;
    // A palette of 5 colours gives 3 bits, since 4 < 5 <= 8; 2 or fewer give 1, and the depth
    // stops at 8.
    int bits = 1;
    while (bits < 8 && (1 << bits) < info.palette_size) ++bits;
    return bits;
}

}  // namespace

std::unique_ptr<ImageLoader> ImageLoader::Create(SharedImage* image, ImageDataSource* source) {
    std::unique_ptr<ImageLoader> loader(new (std::nothrow) ImageLoader(image, source));
    if (!loader) return nullptr;
    ImageDecoderFactory* factory = image->GetManager()->FindFactory(source->GetContentType());
    if (!factory) return nullptr;
    loader->decoder_.reset(factory->CreateDecoder(loader.get()));
    if (!loader->decoder_) return nullptr;
    return loader;
}

ImageLoader::~ImageLoader() {
    source_->ReleaseData();
    decoder_.reset();
    // With one frame started, frame_ only points at the bitmap the shared image holds.
    if (frames_started_ > 1) delete frame_;
}

int ImageLoader::FeedData(ImageDataSource* source) {
    int previous_length = 0;
    for (;;) {
        if (status_ < 0) return status_;
        const std::uint8_t* chunk = nullptr;
        int length = 0;
        int more_follows = 0;
        if (int status = source->GetData(chunk, length, more_follows); status < 0) {
            // Nothing to read is no failure while data may still arrive; once the source is
            // complete the decoder is told of the end.
            if (status == kStatusOutOfMemory)
                Fail(status);
            else if (source->IsComplete())
                FinishData();
            return status_;
        }
        int unconsumed = length;
        if (length > 0) {
            // Joining made the chunk no longer, so the step ends here with the bytes still
            // unconsumed.
            if (length == previous_length) return kStatusOk;
            int more_coming = more_follows || !source->IsComplete() ? 1 : 0;
            int answer = decoder_->Decode(chunk, length, more_coming);
            image_->NotifyProgress();
            if (answer < 0) {
                Fail(answer);
                return status_;
            }
            unconsumed = answer > length ? length : answer;
            // With 100 bytes and an answer of 30, 70 are consumed and the 30 come again before
            // newer data; after the last chunk all 100 go.
            source->Consume(more_coming ? length - unconsumed : length);
        }
        if (source->IsComplete() && !more_follows) image_->SetAllFed();
        // Another round is made only when the decoder took nothing and more stored data can be
        // joined.
        if (!more_follows || length <= 0 || unconsumed != length) return status_;
        // The decoder needs a longer contiguous piece than the source had.
        VELKA_RETURN_IF_FAILED(source->JoinMoreData());
        previous_length = length;
    }
}

void ImageLoader::FinishData() {
    static constexpr std::uint8_t kNoData[1] = {};
    int answer = decoder_->Decode(kNoData, 0, 0);
    image_->NotifyProgress();
    if (answer < 0)
        Fail(answer);
    else
        image_->SetAllFed();
}

int ImageLoader::OnSize(int width, int height) {
    if (status_ >= 0) status_ = image_->SetSize(width, height);
    // The decoder is always told to go on; a failed SetSize shows in status_, which makes later
    // callbacks return early.
    return 1;
}

int ImageLoader::CreateFirstFrame(const ImageFrameInfo& info) {
    int depth = IndexedDepth(info);
    std::int64_t bytes = EstimatePlatformBitmapMemory(info.width, info.height, info.transparent, info.alpha, depth);
    if (!IsAffordableImageMemory(bytes)) return kStatusOutOfMemory;
    if (!GlobalPlatformFactory) return kStatusFailed;
    PlatformBitmap* bitmap = nullptr;
    int status = GlobalPlatformFactory->CreateBitmap(bitmap, info.width, info.height, info.transparent, info.alpha,
                                                     info.transparent_index, depth, 0);
    if (status < 0 || !bitmap) {
        delete bitmap;
        return status < 0 ? status : kStatusOutOfMemory;
    }
    frames_memory_ = bytes;
    image_->CountMemory(bytes);
    if (status = image_->SetStillFrame(bitmap, info); status < 0) {
        delete bitmap;
        return status;
    }
    frame_ = bitmap;
    return kStatusOk;
}

int ImageLoader::CreateLaterFrame(const ImageFrameInfo& info) {
    int depth = IndexedDepth(info);
    std::int64_t bytes = EstimateMemoryBitmapMemory(info.width, info.height, depth);
    if (!IsAffordableImageMemory(frames_memory_ + bytes)) return kStatusOutOfMemory;
    Bitmap* bitmap = Bitmap::Create(info.width, info.height, info.transparent, info.alpha, info.transparent_index, depth);
    if (!bitmap) return kStatusOutOfMemory;
    // Rows the data never reaches stay transparent.
    std::memset(bitmap->GetPixels(), 0, static_cast<std::size_t>(bitmap->GetRowStride()) * info.height);
    frames_memory_ += bytes;
    frame_ = bitmap;
    frame_rect_ = {info.x, info.y, info.width, info.height};
    return kStatusOk;
}

int ImageLoader::HandOverFrame() {
    PlatformBitmap* frame = frame_;
    // Cleared first, so that the destructor cannot meet a bitmap that was handed over or deleted
    // below.
    frame_ = nullptr;
    if (int status = image_->AddFrame(frame, frame_rect_, delay_, disposal_); status < 0) {
        delete frame;
        return status;
    }
    return kStatusOk;
}

void ImageLoader::OnFrameStart(const ImageFrameInfo& info) {
    if (status_ < 0) return;
    if (info.width <= 0 || info.height <= 0) {
        Fail(kStatusFailed);
        return;
    }
    if (frames_started_ == 0) {
        Fail(CreateFirstFrame(info));
    } else if (frames_started_ == 1) {
        // The second frame turns the image into an animation.
        frame_ = nullptr;
        if (int status = CreateLaterFrame(info); status < 0) {
            Fail(status);
            return;
        }
        image_->CountMemory(EstimateMemoryBitmapMemory(info.width, info.height, IndexedDepth(info)));
        if (int status = image_->MakeAnimated(loop_count_, disposal_, delay_); status < 0) {
            // The loader still counts one started frame, so its destructor would not delete this
            // bitmap.
            delete frame_;
            frame_ = nullptr;
            Fail(status);
            return;
        }
    } else {
        if (int status = HandOverFrame(); status < 0) {
            Fail(status);
            return;
        }
        Fail(CreateLaterFrame(info));
    }
    // Stored last, because the calls above still need the delay and disposal of the frame that
    // just ended.
    disposal_ = info.disposal;
    delay_ = info.delay;
    ++frames_started_;
}

void ImageLoader::OnLineReady(const std::uint32_t* row, int row_number, int repeat) {
    if (status_ < 0 || !frame_ || row_number < 0) return;
    // Repeats are written only into the first frame.
    if (frames_started_ > 1 && repeat > 1) repeat = 1;
    int rows_left = frame_->Height() - row_number;
    // In a frame 10 rows high, row 8 with repeat 4 leaves 2 rows to write; a row past the bottom
    // leaves none.
    if (repeat > rows_left) repeat = rows_left;
    if (repeat < 1) return;
    for (int i = 0; i < repeat; ++i)
        if (int status = frame_->WriteRow(row, row_number + i); status < 0) Fail(status);
    if (frames_started_ == 1) image_->SetDecodedLines(row_number + repeat);
}

void ImageLoader::OnDone() {
    if (status_ < 0) return;
    // The last frame of an animation has no successor to push it out, so it is handed over here.
    if (frames_started_ > 1) {
        if (int status = HandOverFrame(); status < 0) {
            Fail(status);
            return;
        }
    }
    frame_ = nullptr;
    image_->SetLoaded();
}

}  // namespace velka
