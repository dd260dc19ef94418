#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "platform/graphics/platform_bitmap.h"
#include "platform/graphics/platform_rect.h"

namespace velka {

class AnimatedImage;
class DecodedImage;
class ImageDataSource;
class ImageLoader;
class ImageManager;
class ImageUser;
struct ImageFrameInfo;

// Flags of a shared image.
inline constexpr std::uint32_t kImageLoaded = 0x01;
inline constexpr std::uint32_t kImageTypeKnown = 0x02;
inline constexpr std::uint32_t kImageOutOfMemory = 0x04;
inline constexpr std::uint32_t kImageNotAnImage = 0x08;
inline constexpr std::uint32_t kImageBadHeader = 0x10;
inline constexpr std::uint32_t kImageDecodeError = 0x20;
inline constexpr std::uint32_t kImageAllFed = 0x80;
inline constexpr std::uint32_t kImageFailureFlags =
    kImageOutOfMemory | kImageNotAnImage | kImageBadHeader | kImageDecodeError;

// Answers of SharedImage::PeekHeader.
inline constexpr int kPeekSizeUnknown = 2;
inline constexpr int kPeekSizeKnown = 3;

// The one record behind every Image handle of a resource: where the data
// comes from, what is decoded so far (its content), who shows it, how far
// decoding got and how much memory its frame bitmaps take. An image nobody
// shows is only sniffed and sized; the first visible user starts decoding,
// one chunk of data per step; the last user leaving an image that is not
// complete drops its bitmaps again and keeps its size.
class SharedImage final : public ListLink {
public:
    // Made by the image manager with no reference; the content is the
    // manager's empty one or a bitmap content (then it is loaded).
    SharedImage(ImageManager* manager, ImageDataSource* source, DecodedImage* content);
    ~SharedImage() override;

    void AddReference() { ++references_; }
    // Drops a reference; the last one forgets and deletes the image.
    void Release();

    DecodedImage* GetContent() const { return content_; }
    // The content when it is animated, else null.
    AnimatedImage* GetAnimation() const;
    ImageDataSource* GetSource() const { return source_; }
    ImageManager* GetManager() const { return manager_; }
    std::uint32_t GetFlags() const { return flags_; }
    bool IsLoaded() const { return (flags_ & kImageLoaded) != 0; }
    bool HasFailed() const { return (flags_ & kImageFailureFlags) != 0; }
    bool HasVisibleUser() const { return !users_.IsEmpty(); }
    bool IsLocked() const { return locks_ > 0; }
    std::int64_t GetMemory() const { return memory_; }

    // Decoding steps: with no visible user only the header is read.
    void FeedData(ImageDataSource* source, bool remaining);
    // When the source is complete: a step that may take the rest of it.
    void FeedRemainingData(ImageDataSource* source);
    // Type and size from the stored data: kPeekSizeKnown, kPeekSizeUnknown
    // or -2.
    [[nodiscard]] int PeekHeader();
    // 0, or a negative status when the user could not be added; a user
    // added to a failed image hears of the failure before this returns.
    [[nodiscard]] int AddVisibleUser(ImageUser* user);
    void RemoveVisibleUser(ImageUser* user);
    void Lock();
    void Unlock() { --locks_; }
    // Frees the pixels and keeps the size.
    void DropDecodedData();
    // Forgets everything: empty content, no flags.
    void Reset();
    void NotifyProgress();
    void NotifyFailure();

    // Content building by the loader: 0 or a negative status.
    [[nodiscard]] int SetSize(int width, int height);
    // Adds a frame bitmap's memory to the image's and the manager's count.
    void CountMemory(std::int64_t bytes);
    // The first frame; takes the bitmap when it succeeds.
    [[nodiscard]] int SetStillFrame(PlatformBitmap* frame, const ImageFrameInfo& info);
    // The start of a second frame turns the still content into an
    // animation whose first frame has that delay and disposal.
    [[nodiscard]] int MakeAnimated(int loop_count, int first_disposal, int first_delay);
    // Takes the bitmap when it succeeds.
    [[nodiscard]] int AddFrame(PlatformBitmap* bitmap, const PlatformRect& rect, int delay, int disposal);
    void SetDecodedLines(int count);
    void SetLoaded();
    void SetAllFed() { flags_ |= kImageAllFed; }

private:
    class UserEntry;

    bool HasSize() const;
    // What users hear of a failure: -2 when memory ran out, else -1.
    int FailureStatus() const;
    // 1 when the type is known, 0 when not (yet).
    int DetectType(const std::uint8_t* chunk, int length);
    void PeekSize(const std::uint8_t* chunk, int length);
    [[nodiscard]] int StartDecoding();
    // No visible user is left: stop decoding and free a partial picture.
    void StopDecoding();
    // Installs the content, deleting the old one unless it is the empty one.
    void ReplaceContent(DecodedImage* content);

    ImageManager* manager_;
    ListHead users_;
    ImageDataSource* source_;
    DecodedImage* content_;
    std::unique_ptr<ImageLoader> loader_;
    std::uint32_t flags_ = 0;
    std::int32_t references_ = 0;
    std::int32_t locks_ = 0;
    std::int64_t memory_ = 0;
    // A decoding step is running: users who leave during it are dealt with
    // when it ends.
    bool feeding_ = false;
};

}  // namespace velka
