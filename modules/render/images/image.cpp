/*
 * Counts references to a shared image and passes questions and requests on to it. Size, rows and
 * bitmaps come from the shared image's current content, while frame timing and stepping go to its
 * animation when it has one. An empty handle answers with fixed values instead. After a decoding
 * step the feeding methods check for failure and have the users told.
 */
#include "render/images/image.h"

#include "render/images/animated_image.h"
#include "render/images/decoded_image.h"
#include "render/images/image_data_source.h"
#include "render/images/shared_image.h"

namespace velka {

Image::Image(SharedImage* shared) : shared_(shared) {
    if (shared_) shared_->AddReference();
}

Image::Image(const Image& other) : Image(other.shared_) {}

// The new reference is taken before the old one is released, so assigning a handle to itself
// cannot drop the last reference in between.
Image& Image::operator=(const Image& other) {
    if (other.shared_) other.shared_->AddReference();
    if (shared_) shared_->Release();
    shared_ = other.shared_;
    return *this;
}

Image::~Image() {
    if (shared_) shared_->Release();
}

int Image::Width() const {
    return shared_ ? shared_->GetContent()->Width() : 0;
}

int Image::Height() const {
    return shared_ ? shared_->GetContent()->Height() : 0;
}

int Image::GetDecodedLineCount() const {
    return shared_ ? shared_->GetContent()->GetDecodedLineCount() : 0;
}

bool Image::HasUnorderedRows() const {
    return shared_ ? shared_->GetContent()->HasUnorderedRows() : true;
}

bool Image::IsLoaded() const {
    return shared_ && shared_->IsLoaded();
}

bool Image::HasFailed() const {
    return shared_ && shared_->HasFailed();
}

bool Image::IsAnimated() const {
    return shared_ && shared_->GetAnimation();
}

bool Image::LoopsForever() const {
    // IsAnimated also rules out an empty handle, so the animation can be used unchecked.
    return IsAnimated() && shared_->GetAnimation()->LoopsForever();
}

int Image::AddVisibleUser(ImageUser* user) {
    return shared_ ? shared_->AddVisibleUser(user) : 0;
}

void Image::RemoveVisibleUser(ImageUser* user) {
    if (shared_) shared_->RemoveVisibleUser(user);
}

void Image::FeedData(ImageDataSource* source) {
    if (!shared_) return;
    shared_->FeedData(source, false);
    if (shared_->HasFailed()) shared_->NotifyFailure();
}

int Image::FeedRemainingData(ImageDataSource* source) {
    // While data is still arriving nothing is decoded here; such steps go through FeedData.
    if (!shared_ || !source->IsComplete()) return 0;
    shared_->FeedRemainingData(source);
    if (shared_->HasFailed()) shared_->NotifyFailure();
    return 0;
}

void Image::PeekHeader() {
    if (shared_) static_cast<void>(shared_->PeekHeader());
}

PlatformBitmap* Image::GetBitmap(ImageUser* user) {
    if (!shared_) return nullptr;
    PlatformBitmap* bitmap = shared_->GetContent()->GetBitmap(user);
    // Locked only when there is a bitmap to hand out, so ReleaseBitmap must follow a non-null
    // answer and no other.
    if (bitmap) shared_->Lock();
    return bitmap;
}

void Image::ReleaseBitmap() {
    if (shared_) shared_->Unlock();
}

PlatformBitmap* Image::GetTileBitmap(ImageUser* user) {
    return shared_ ? shared_->GetContent()->GetTileBitmap(user) : nullptr;
}

void Image::ReleaseTileBitmap() {
    if (shared_) shared_->GetContent()->ReleaseTileBitmap();
}

PlatformPoint Image::GetFramePosition() const {
    return shared_ ? shared_->GetContent()->GetFramePosition() : PlatformPoint{};
}

int Image::GetFrameDelay(ImageUser* user) {
    AnimatedImage* animation = shared_ ? shared_->GetAnimation() : nullptr;
    return animation ? animation->GetDelay(user) : 0;
}

PlatformRect Image::GetUpdateRect(ImageUser* user) {
    AnimatedImage* animation = shared_ ? shared_->GetAnimation() : nullptr;
    return animation ? animation->GetUpdateRect(user) : PlatformRect{};
}

int Image::AdvanceFrame(ImageUser* user) {
    if (!shared_) return 0;
    // The lock keeps cache trimming from dropping the frames while the animation moves on.
    shared_->Lock();
    AnimatedImage* animation = shared_->GetAnimation();
    int moved = animation ? animation->Advance(user) : 0;
    shared_->Unlock();
    return moved;
}

void Image::SyncAnimation(ImageUser* user, ImageUser* other) {
    if (shared_) shared_->GetContent()->SyncUser(user, other);
}

}  // namespace velka
