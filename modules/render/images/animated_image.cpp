#include "render/images/animated_image.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/status.h"
#include "platform/platform_factory.h"
#include "render/images/image_decoder.h"
#include "render/images/image_manager.h"
#include "render/images/image_memory.h"
#include "render/images/tile_bitmap.h"

namespace velka {

class AnimatedImage::Frame final : public ListLink {
public:
    Frame(PlatformBitmap* bitmap, const PlatformRect& rect, int delay, int disposal)
        : bitmap(bitmap), rect(rect), delay(delay), disposal(disposal) {}

    std::unique_ptr<PlatformBitmap> bitmap;
    // The image as it looks while this frame is shown; null until needed.
    std::unique_ptr<PlatformBitmap> canvas;
    // How many cursors hold the canvas.
    int canvas_users = 0;
    PlatformRect rect;
    int delay;
    int disposal;
    // What the canvas counts in the image manager's memory.
    std::int64_t canvas_memory = 0;
};

class AnimatedImage::Cursor final : public ListLink {
public:
    explicit Cursor(ImageUser* user) : user(user) {}

    ImageUser* user;
    int current = 0;
    // The frame last handed out for drawing, -1 when none.
    int last_shown = -1;
    int loops_done = 0;
    // The frame whose canvas this cursor holds.
    Frame* held = nullptr;
};

namespace {

PlatformRect UnionRect(const PlatformRect& a, const PlatformRect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    int left = std::min(a.x, b.x);
    int top = std::min(a.y, b.y);
    int right = std::max(a.x + a.width, b.x + b.width);
    int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// A full-size bitmap with a transparent colour, as the platform makes them.
int CreateCanvas(int width, int height, PlatformBitmap*& out) {
    out = nullptr;
    if (!IsAffordableImageMemory(EstimatePlatformBitmapMemory(width, height, 1, 0, 0))) return kStatusOutOfMemory;
    if (!GlobalPlatformFactory) return kStatusFailed;
    int status = GlobalPlatformFactory->CreateBitmap(out, width, height, 1, 0, 0, 0, 0);
    if (status < 0) {
        delete out;
        out = nullptr;
        return status;
    }
    return out ? kStatusOk : kStatusOutOfMemory;
}

// Clears the area (null: the whole bitmap) to transparent pixels.
int ClearArea(PlatformBitmap* bitmap, const PlatformRect* area) {
    if (bitmap->ClearToTransparent(1, area)) return kStatusOk;
    PlatformRect whole{0, 0, bitmap->Width(), bitmap->Height()};
    PlatformRect rect = area ? *area : whole;
    int left = std::max(rect.x, 0);
    int right = std::min(rect.x + rect.width, whole.width);
    int top = std::max(rect.y, 0);
    int bottom = std::min(rect.y + rect.height, whole.height);
    if (left >= right || top >= bottom) return kStatusOk;
    std::vector<std::uint32_t> row;
    try {
        row.resize(static_cast<std::size_t>(whole.width));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    for (int y = top; y < bottom; ++y) {
        if (left > 0 || right < whole.width) VELKA_RETURN_IF_FAILED(bitmap->ReadRow(row.data(), y));
        std::fill(row.begin() + left, row.begin() + right, 0U);
        VELKA_RETURN_IF_FAILED(bitmap->WriteRow(row.data(), y));
    }
    return kStatusOk;
}

// Copies the frame's pixels whose alpha is not 0 onto the canvas at x, y,
// clipped to the canvas; no blending.
int Overlay(PlatformBitmap* canvas, PlatformBitmap* frame, int x, int y) {
    int canvas_width = canvas->Width();
    int canvas_height = canvas->Height();
    int frame_width = frame->Width();
    int first_column = std::max(0, -x);
    int end_column = std::min(frame_width, canvas_width - x);
    int first_row = std::max(0, -y);
    int end_row = std::min(frame->Height(), canvas_height - y);
    if (first_column >= end_column || first_row >= end_row) return kStatusOk;
    std::vector<std::uint32_t> source;
    std::vector<std::uint32_t> target;
    try {
        source.resize(static_cast<std::size_t>(frame_width));
        target.resize(static_cast<std::size_t>(canvas_width));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    for (int row = first_row; row < end_row; ++row) {
        VELKA_RETURN_IF_FAILED(frame->ReadRow(source.data(), row));
        VELKA_RETURN_IF_FAILED(canvas->ReadRow(target.data(), y + row));
        for (int column = first_column; column < end_column; ++column)
            if (source[column] >> 24) target[x + column] = source[column];
        VELKA_RETURN_IF_FAILED(canvas->WriteRow(target.data(), y + row));
    }
    return kStatusOk;
}

int CopyCanvas(PlatformBitmap* from, PlatformBitmap* to) {
    std::vector<std::uint32_t> row;
    try {
        row.resize(static_cast<std::size_t>(to->Width()));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    for (int y = 0; y < to->Height(); ++y) {
        VELKA_RETURN_IF_FAILED(from->ReadRow(row.data(), y));
        VELKA_RETURN_IF_FAILED(to->WriteRow(row.data(), y));
    }
    return kStatusOk;
}

}  // namespace

AnimatedImage::~AnimatedImage() {
    cursors_.DeleteAll();
    for (ListLink* link = frames_.First(); link; link = link->Next()) FreeCanvas(static_cast<Frame*>(link));
    frames_.DeleteAll();
}

AnimatedImage::Cursor* AnimatedImage::FindCursor(ImageUser* user) const {
    for (ListLink* link = cursors_.First(); link; link = link->Next())
        if (static_cast<Cursor*>(link)->user == user) return static_cast<Cursor*>(link);
    return nullptr;
}

AnimatedImage::Frame* AnimatedImage::FrameAt(int index) const {
    ListLink* link = frames_.First();
    for (int i = 0; link && i < index; ++i) link = link->Next();
    return static_cast<Frame*>(link);
}

int AnimatedImage::GetBitsPerPixel() const {
    auto* first = static_cast<Frame*>(frames_.First());
    return first ? first->bitmap->GetBitsPerPixel() & 0xFF : 0;
}

int AnimatedImage::AddFrame(PlatformBitmap* bitmap, const PlatformRect& rect, int delay, int disposal) {
    bool first = frames_.IsEmpty();
    if (first && disposal == kDisposalRestore) disposal = kDisposalClear;
    auto* frame = new (std::nothrow) Frame(bitmap, rect, delay, disposal);
    if (!frame) return kStatusOutOfMemory;
    if (first) {
        if (int status = Compose(frame); status < 0) {
            static_cast<void>(frame->bitmap.release());
            delete frame;
            return status;
        }
    }
    ++frame_count_;
    frame->AppendTo(&frames_);
    return kStatusOk;
}

int AnimatedImage::Compose(Frame* frame) {
    PlatformBitmap* canvas = nullptr;
    VELKA_RETURN_IF_FAILED(CreateCanvas(width_, height_, canvas));
    if (int status = ComposeOnto(canvas, frame); status < 0) {
        delete canvas;
        return status;
    }
    frame->canvas.reset(canvas);
    CountCanvas(frame);
    return kStatusOk;
}

// The frame before decides where composing starts: its canvas, unless it
// restores what was there before it (then the frames that stay are laid
// again from an empty picture).
int AnimatedImage::ComposeOnto(PlatformBitmap* canvas, Frame* frame) {
    // A frame not yet in the list is the first one.
    auto* previous = static_cast<Frame*>(frame->Prev());
    if (previous && previous->canvas && previous->disposal != kDisposalRestore) {
        VELKA_RETURN_IF_FAILED(CopyCanvas(previous->canvas.get(), canvas));
        if (previous->disposal == kDisposalClear) {
            PlatformRect area = previous->rect;
            VELKA_RETURN_IF_FAILED(ClearArea(canvas, &area));
        }
    } else {
        VELKA_RETURN_IF_FAILED(ClearArea(canvas, nullptr));
        for (ListLink* link = frames_.First(); previous && link && link != frame; link = link->Next()) {
            auto* earlier = static_cast<Frame*>(link);
            if (earlier->disposal == kDisposalLeave)
                VELKA_RETURN_IF_FAILED(Overlay(canvas, earlier->bitmap.get(), earlier->rect.x, earlier->rect.y));
        }
    }
    return Overlay(canvas, frame->bitmap.get(), frame->rect.x, frame->rect.y);
}

void AnimatedImage::CountCanvas(Frame* frame) {
    frame->canvas_memory = EstimatePlatformBitmapMemory(width_, height_, 1, 0, 0);
    if (manager_) manager_->AddMemory(frame->canvas_memory);
}

void AnimatedImage::FreeCanvas(Frame* frame) {
    if (manager_) manager_->SubtractMemory(frame->canvas_memory);
    frame->canvas_memory = 0;
    frame->canvas.reset();
    frame->canvas_users = 0;
}

void AnimatedImage::ReleaseHeld(Cursor* cursor) {
    Frame* frame = cursor->held;
    cursor->held = nullptr;
    if (frame && --frame->canvas_users <= 0) FreeCanvas(frame);
}

PlatformBitmap* AnimatedImage::GetBitmap(ImageUser* user) {
    Cursor* cursor = FindCursor(user);
    if (!cursor) return nullptr;
    Frame* frame = FrameAt(cursor->current);
    if (!frame) return nullptr;
    if (!frame->canvas && Compose(frame) < 0) return nullptr;
    ++frame->canvas_users;
    ReleaseHeld(cursor);
    cursor->held = frame;
    cursor->last_shown = cursor->current;
    return frame->canvas.get();
}

int AnimatedImage::AddUser(ImageUser* user) {
    auto* cursor = new (std::nothrow) Cursor(user);
    if (!cursor) return kStatusOutOfMemory;
    auto* first = static_cast<Frame*>(frames_.First());
    if (first && !first->canvas) {
        if (int status = Compose(first); status < 0) {
            delete cursor;
            return status;
        }
    }
    cursor->AppendTo(&cursors_);
    return kStatusOk;
}

void AnimatedImage::RemoveUser(ImageUser* user) {
    Cursor* cursor = FindCursor(user);
    if (!cursor) return;
    ReleaseHeld(cursor);
    cursor->Unlink();
    delete cursor;
    if (!cursors_.IsEmpty()) return;
    for (ListLink* link = frames_.First(); link; link = link->Next()) FreeCanvas(static_cast<Frame*>(link));
}

bool AnimatedImage::CanLoop(const Cursor& cursor) const {
    return complete_ && (loop_count_ == 0 || cursor.loops_done + 1 < loop_count_);
}

int AnimatedImage::GetDelay(ImageUser* user) {
    Cursor* cursor = FindCursor(user);
    if (!cursor) return -1;
    Frame* frame = FrameAt(cursor->current);
    if (!frame) return -1;
    if (cursor->current + 1 < frame_count_ || CanLoop(*cursor)) return frame->delay;
    return -1;
}

int AnimatedImage::Advance(ImageUser* user) {
    Cursor* cursor = FindCursor(user);
    if (!cursor) return 0;
    if (cursor->current + 1 < frame_count_) {
        ++cursor->current;
        return 1;
    }
    if (!CanLoop(*cursor)) return 0;
    ++cursor->loops_done;
    cursor->current = 0;
    return 1;
}

PlatformRect AnimatedImage::GetUpdateRect(ImageUser* user) {
    PlatformRect whole{0, 0, width_, height_};
    Cursor* cursor = FindCursor(user);
    if (!cursor) return whole;
    // Frame 0, nothing shown yet, or a cursor that was put back (by a
    // sync): the whole picture.
    if (cursor->current == 0 || cursor->last_shown < 0 || cursor->current <= cursor->last_shown) {
        cursor->last_shown = -1;
        return whole;
    }
    int index = cursor->last_shown;
    Frame* reached = FrameAt(index);
    while (reached && reached->disposal == kDisposalRestore && index > 0) {
        reached = static_cast<Frame*>(reached->Prev());
        --index;
    }
    if (!reached) return whole;
    PlatformRect changed = reached->disposal == kDisposalClear ? reached->rect : PlatformRect{};
    ListLink* link = reached->Next();
    for (int i = index + 1; link && i <= cursor->current; ++i, link = link->Next())
        changed = UnionRect(changed, static_cast<Frame*>(link)->rect);
    return changed;
}

void AnimatedImage::SyncUser(ImageUser* user, ImageUser* other) {
    Cursor* cursor = FindCursor(user);
    Cursor* source = FindCursor(other);
    if (!cursor || !source) return;
    ReleaseHeld(cursor);
    cursor->current = source->current;
    cursor->loops_done = source->loops_done;
    cursor->last_shown = source->last_shown;
}

PlatformBitmap* AnimatedImage::GetTileBitmap(ImageUser* user) {
    if (tile_) return tile_.get();
    PlatformBitmap* canvas = GetBitmap(user);
    if (!canvas) return nullptr;
    tile_.reset(MakeTileBitmap(canvas));
    return tile_ ? tile_.get() : canvas;
}

void AnimatedImage::ReleaseTileBitmap() {
    tile_.reset();
}

}  // namespace velka
