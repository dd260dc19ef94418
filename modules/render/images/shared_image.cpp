/*
 * Carries an image from stored data to pixels while counting its users, references and memory.
 * FeedData is the centre: without users it only peeks at type and size, otherwise it creates the
 * loader and runs one step, which builds the content through SetSize, SetStillFrame, MakeAnimated
 * and AddFrame. The content thus moves from empty to sized to still to animated, and falls back to
 * sized when the pixels are dropped. The flags decide whether another step may run, and the
 * manager is told of changes in use and memory so that it can file the image.
 */
#include "render/images/shared_image.h"

#include <new>

#include "core/status.h"
#include "render/images/animated_image.h"
#include "render/images/decoded_image.h"
#include "render/images/image_data_source.h"
#include "render/images/image_loader.h"
#include "render/images/image_manager.h"
#include "render/images/image_user.h"
#include "render/images/still_image.h"

namespace velka {

// Links one user into users_. The user is not owned: deleting an entry leaves it alone.
class SharedImage::UserEntry final : public ListLink {
public:
    explicit UserEntry(ImageUser* user) : user(user) {}
    ImageUser* user;
};

SharedImage::SharedImage(ImageManager* manager, ImageDataSource* source, DecodedImage* content)
    : manager_(manager), source_(source), content_(content) {
    // Bitmap content has nothing to decode, so the loaded flag makes FeedData and StartDecoding
    // return early.
    if (content_->GetKind() == DecodedImageKind::kBitmap) flags_ = kImageLoaded;
}

SharedImage::~SharedImage() {
    loader_.reset();
    users_.DeleteAll();
    // Deletes any content of its own and leaves the manager's shared empty one, so the manager
    // must outlive its images.
    ReplaceContent(manager_->GetEmptyContent());
}

AnimatedImage* SharedImage::GetAnimation() const {
    return content_->GetKind() == DecodedImageKind::kAnimated ? static_cast<AnimatedImage*>(content_) : nullptr;
}

void SharedImage::Release() {
    if (--references_ > 0) return;
    // The order matters: Reset gives back the counted memory and refiles the image, so Forget has
    // to follow it, or the deleted image would still be in a list.
    if (content_->GetKind() != DecodedImageKind::kBitmap) manager_->Unqueue(this);
    Reset();
    manager_->Forget(this);
    delete this;
}

bool SharedImage::HasSize() const {
    return content_->Width() > 0 && content_->Height() > 0;
}

void SharedImage::ReplaceContent(DecodedImage* content) {
    // The empty content is recognised by its pointer, as all images share it. Passing the current
    // content again is allowed only for that one, since any other is deleted here.
    if (content_ != manager_->GetEmptyContent()) delete content_;
    content_ = content;
}

int SharedImage::PeekHeader() {
    // A size that is already held also answers kPeekSizeUnknown: kPeekSizeKnown means that this
    // call found it.
    if ((flags_ & (kImageNotAnImage | kImageBadHeader)) || HasSize()) return kPeekSizeUnknown;
    int answer = kPeekSizeUnknown;
    for (;;) {
        const std::uint8_t* chunk = nullptr;
        int length = 0;
        int more_follows = 0;
        if (int status = source_->GetData(chunk, length, more_follows); status < 0) {
            if (status == kStatusOutOfMemory) answer = kStatusOutOfMemory;
            break;
        }
        if (!DetectType(chunk, length)) {
            // A sniffer that needs more bytes than the first stored block
            // holds gets the blocks after it once they are all there.
            if (!(flags_ & kImageNotAnImage) && more_follows && source_->IsComplete() &&
                source_->JoinMoreData() >= 0)
                continue;
            break;
        }
        flags_ |= kImageTypeKnown;
        PeekSize(chunk, length);
        // The size may lie beyond the first block. Once the source is complete, its blocks are
        // joined and the next round reads the longer chunk; a failed join ends the loop.
        bool look_further = !(flags_ & kImageBadHeader) && !HasSize() && more_follows && source_->IsComplete() &&
                            source_->JoinMoreData() >= 0;
        if (HasSize()) answer = kPeekSizeKnown;
        if (!look_further) break;
    }
    source_->ReleaseData();
    return answer;
}

int SharedImage::DetectType(const std::uint8_t* chunk, int length) {
    if (flags_ & kImageTypeKnown) return 1;
    // The content type the source claims is tried first. If its factory needs more data the answer
    // stays open; if it says no, every sniffable factory gets a try, then the source itself. Only
    // when all of these decline is the image marked as not an image.
    if (ImageDecoderFactory* factory = manager_->FindFactory(source_->GetContentType())) {
        int answer = factory->Sniff(chunk, length);
        if (answer == kSniffYes) return 1;
        if (answer == kSniffNeedMore) return 0;
    }
    int code = manager_->SniffImageType(chunk, length);
    if (code == -1) {
        code = source_->SniffType(chunk, length);
        if (code == -1) {
            flags_ |= kImageNotAnImage;
            return 0;
        }
    }
    if (code < 1) return 0;
    source_->SetContentType(code);
    return 1;
}

void SharedImage::PeekSize(const std::uint8_t* chunk, int length) {
    ImageDecoderFactory* factory = manager_->FindFactory(source_->GetContentType());
    if (!factory) return;
    int width = 0;
    int height = 0;
    int answer = factory->PeekSize(chunk, length, width, height);
    if (answer == kSniffNo) {
        flags_ |= kImageBadHeader;
    } else if (answer == kSniffYes) {
        // Without memory for the record the size simply stays unknown; no failure flag is set.
        if (auto* sized = new (std::nothrow) SizedImage(width, height)) ReplaceContent(sized);
    }
}

void SharedImage::FeedData(ImageDataSource* source, bool remaining) {
    if (users_.IsEmpty()) {
        if (PeekHeader() == kStatusOutOfMemory) flags_ |= kImageOutOfMemory;
        return;
    }
    if (IsLoaded() || HasFailed()) return;
    if (!(flags_ & kImageTypeKnown)) {
        int answer = PeekHeader();
        if (answer != kPeekSizeKnown) {
            if (answer == kStatusOutOfMemory) flags_ |= kImageOutOfMemory;
            return;
        }
    }
    if (flags_ & kImageNotAnImage) return;
    if (!loader_ && !(loader_ = ImageLoader::Create(this, source))) {
        flags_ |= kImageOutOfMemory;
        return;
    }
    // The users hear of progress during the step and may let go of the
    // image: it stays until the step has ended.
    AddReference();
    // While this is set, RemoveVisibleUser leaves StopDecoding to the end of the step, because
    // that would destroy the loader whose FeedData is still running.
    feeding_ = true;
    Lock();
    int status = loader_->FeedData(source);
    feeding_ = false;
    // A failure or a finished image ends the loader. When all data is fed the image only leaves
    // the queue and keeps its loader. Otherwise a complete source gets the image queued for its
    // next step, unless the caller asked for the remaining data.
    if (status < 0) {
        flags_ |= status == kStatusOutOfMemory ? kImageOutOfMemory : kImageDecodeError;
        loader_.reset();
    } else if (IsLoaded()) {
        loader_.reset();
    } else if (flags_ & kImageAllFed) {
        manager_->Unqueue(this);
    } else if (!remaining && source->IsComplete() && manager_->Queue(this) < 0) {
        flags_ |= kImageOutOfMemory;
        loader_.reset();
    }
    Unlock();
    if (users_.IsEmpty()) StopDecoding();
    // This may delete the image, so no member may be touched after it.
    Release();
}

void SharedImage::FeedRemainingData(ImageDataSource* source) {
    if (source->IsComplete()) FeedData(source, true);
}

int SharedImage::AddVisibleUser(ImageUser* user) {
    auto* entry = new (std::nothrow) UserEntry(user);
    if (!entry) return kStatusOutOfMemory;
    AnimatedImage* animation = GetAnimation();
    if (animation) {
        // The animation is asked before the entry is linked, so a failure here leaves the user
        // list unchanged.
        if (int status = animation->AddUser(user); status < 0) {
            delete entry;
            return status;
        }
    }
    bool first = users_.IsEmpty();
    entry->AppendTo(&users_);
    if (HasFailed()) {
        // The failure may predate every user (a header rejected while the
        // data arrived unseen): the newcomer hears of it at once.
        if (first) manager_->Refile(this);
        user->OnImageFailed(FailureStatus());
        return kStatusOk;
    }
    // Only the first user starts decoding; later ones join what is already under way.
    if (!first) return kStatusOk;
    int status = StartDecoding();
    if (status >= 0) {
        manager_->Refile(this);
        return kStatusOk;
    }
    // Undoes both registrations, so a user that got an error is not called later.
    if (animation) animation->RemoveUser(user);
    entry->Unlink();
    delete entry;
    loader_.reset();
    return status;
}

int SharedImage::StartDecoding() {
    // An incomplete source is no error: FeedData queues the image once a step finds the source
    // complete.
    if (IsLoaded() || HasFailed() || !source_ || !source_->IsComplete()) return kStatusOk;
    return manager_->Queue(this);
}

void SharedImage::RemoveVisibleUser(ImageUser* user) {
    for (ListLink* link = users_.First(); link; link = link->Next()) {
        auto* entry = static_cast<UserEntry*>(link);
        // Only the first match goes, so a user added twice must be removed twice.
        if (entry->user != user) continue;
        entry->Unlink();
        delete entry;
        if (AnimatedImage* animation = GetAnimation()) animation->RemoveUser(user);
        break;
    }
    if (users_.IsEmpty() && !feeding_) StopDecoding();
}

void SharedImage::StopDecoding() {
    manager_->Unqueue(this);
    loader_.reset();
    // A complete picture keeps its pixels for the next user; only a partial one is dropped.
    if (!IsLoaded()) DropDecodedData();
    manager_->Refile(this);
}

void SharedImage::Lock() {
    if (locks_++ == 0 && content_->GetKind() != DecodedImageKind::kBitmap) manager_->Refile(this);
}

void SharedImage::DropDecodedData() {
    manager_->SubtractMemory(memory_);
    memory_ = 0;
    manager_->Refile(this);
    loader_.reset();
    DecodedImageKind kind = content_->GetKind();
    if (kind != DecodedImageKind::kEmpty && kind != DecodedImageKind::kSized) {
        // The size is read before ReplaceContent deletes the old content. If memory runs out, the
        // empty content steps in and the size is lost.
        auto* sized = new (std::nothrow) SizedImage(content_->Width(), content_->Height());
        ReplaceContent(sized ? static_cast<DecodedImage*>(sized) : manager_->GetEmptyContent());
    }
    // The type and the header verdicts stay, as the data has not changed. Memory and decoding
    // failures are cleared, so decoding can be tried again.
    flags_ &= ~(kImageLoaded | kImageOutOfMemory | kImageDecodeError | kImageAllFed);
}

void SharedImage::Reset() {
    manager_->SubtractMemory(memory_);
    // Cleared before Refile, which files the image by its memory, and so that the same bytes are
    // not subtracted twice.
    memory_ = 0;
    loader_.reset();
    flags_ = 0;
    ReplaceContent(manager_->GetEmptyContent());
    manager_->Refile(this);
}

void SharedImage::NotifyProgress() {
    for (ListLink* link = users_.First(); link;) {
        // Read before the call, because a user may remove itself in it, which deletes this entry.
        ListLink* next = link->Next();
        static_cast<UserEntry*>(link)->user->OnImageProgress();
        link = next;
    }
}

int SharedImage::FailureStatus() const {
    return (flags_ & kImageOutOfMemory) ? kStatusOutOfMemory : kStatusFailed;
}

void SharedImage::NotifyFailure() {
    const int status = FailureStatus();
    for (ListLink* link = users_.First(); link;) {
        ListLink* next = link->Next();
        static_cast<UserEntry*>(link)->user->OnImageFailed(status);
        link = next;
    }
}

int SharedImage::SetSize(int width, int height) {
    // A size found earlier by PeekHeader is kept; only the empty content is replaced.
    if (content_ != manager_->GetEmptyContent()) return kStatusOk;
    auto* sized = new (std::nothrow) SizedImage(width, height);
    if (!sized) return kStatusOutOfMemory;
    ReplaceContent(sized);
    return kStatusOk;
}

void SharedImage::CountMemory(std::int64_t bytes) {
    // Both counts rise together, since dropping the pixels later subtracts exactly memory_ from
    // the manager's total.
    memory_ += bytes;
    manager_->AddMemory(bytes);
    manager_->Refile(this);
}

int SharedImage::SetStillFrame(PlatformBitmap* frame, const ImageFrameInfo& info) {
    // The old content still supplies the image size here. When the allocation fails, the frame
    // stays with the caller.
    auto* still = new (std::nothrow) StillImage(frame, info, content_->Width(), content_->Height());
    if (!still) return kStatusOutOfMemory;
    ReplaceContent(still);
    return kStatusOk;
}

int SharedImage::MakeAnimated(int loop_count, int first_disposal, int first_delay) {
    if (content_->GetKind() != DecodedImageKind::kStill) return kStatusFailed;
    auto* still = static_cast<StillImage*>(content_);
    auto* animation = new (std::nothrow) AnimatedImage(manager_, content_->Width(), content_->Height(), loop_count);
    if (!animation) return kStatusOutOfMemory;
    // The users' cursors first: until the first frame is added, deleting
    // the animation cannot touch the still content's bitmap.
    for (ListLink* link = users_.First(); link; link = link->Next()) {
        if (int status = animation->AddUser(static_cast<UserEntry*>(link)->user); status < 0) {
            delete animation;
            return status;
        }
    }
    if (int status = animation->AddFrame(still->GetBitmap(nullptr), still->FrameRect(), first_delay, first_disposal);
        status < 0) {
        delete animation;
        return status;
    }
    // The animation holds the bitmap now. The still content must let go of it first, or
    // ReplaceContent would delete the bitmap along with it.
    static_cast<void>(still->TakeFrame());
    ReplaceContent(animation);
    return kStatusOk;
}

int SharedImage::AddFrame(PlatformBitmap* bitmap, const PlatformRect& rect, int delay, int disposal) {
    AnimatedImage* animation = GetAnimation();
    return animation ? animation->AddFrame(bitmap, rect, delay, disposal) : kStatusFailed;
}

void SharedImage::SetDecodedLines(int count) {
    if (content_->GetKind() == DecodedImageKind::kStill) static_cast<StillImage*>(content_)->RaiseDecodedLines(count);
}

void SharedImage::SetLoaded() {
    flags_ |= kImageLoaded;
    if (AnimatedImage* animation = GetAnimation()) animation->SetComplete();
}

}  // namespace velka
