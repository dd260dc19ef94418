/*
 * Plays an image of several frames for many users at once. AddFrame fills frames_, AddUser gives
 * each user a cursor, and the user then works through GetBitmap, GetDelay and Advance, with
 * GetUpdateRect telling what to redraw. GetBitmap composes a frame's canvas on demand through
 * Compose and ComposeOnto, and the cursor holds it by count until it takes another canvas, syncs
 * or leaves. CountCanvas adds a canvas's memory to the manager and FreeCanvas takes it back, so
 * canvases must be freed through the latter.
 */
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

// Owns the decoder's bitmap for its whole life, but the canvas just while needed. A canvas may
// exist with canvas_users at 0: AddFrame and AddUser compose the first one before a cursor holds
// it.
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

// The user pointer is a lookup key compared by address and is not owned. current is a 0-based
// index into frames_; GetUpdateRect compares it with last_shown to find what changed.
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

// Copies the pixels of a frame row whose alpha is not 0 into the canvas
// row, the frame's left edge at x, clipped to the canvas; no blending.
void OverlayRow(std::vector<std::uint32_t>& canvas_row, const std::uint32_t* frame_row, int frame_width, int x) {
    // With a canvas 5 wide, a frame 10 wide and x = -3, columns 3 to 7 land on canvas columns 0 to
    // 4.
    const int first_column = std::max(0, -x);
    const int end_column = std::min(frame_width, static_cast<int>(canvas_row.size()) - x);
    for (int column = first_column; column < end_column; ++column)
        if (frame_row[column] >> 24) canvas_row[x + column] = frame_row[column];
}

}  // namespace

AnimatedImage::~AnimatedImage() {
    cursors_.DeleteAll();
    // FreeCanvas gives the memory back to the manager, which deleting the frames alone would not.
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
    // Nothing lies before the first frame that could be restored.
    if (first && disposal == kDisposalRestore) disposal = kDisposalClear;
    auto* frame = new (std::nothrow) Frame(bitmap, rect, delay, disposal);
    if (!frame) return kStatusOutOfMemory;
    if (first) {
        if (int status = Compose(frame); status < 0) {
            // The caller keeps the bitmap on failure, so the frame must let go of it before it is
            // deleted.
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
// again on an empty picture). The canvas is built a row at a time and each
// row written once, so that composing costs the canvas's pixels and the
// frames' pixels, however narrow the frames are.
int AnimatedImage::ComposeOnto(PlatformBitmap* canvas, Frame* frame) {
    // A frame not yet in the list is the first one.
    auto* previous = static_cast<Frame*>(frame->Prev());
    // Starting from the previous canvas needs it to be still there, and the clearing of the
    // previous rectangle applies on this path alone. Otherwise layers gathers the earlier
    // kDisposalLeave frames in list order, so that later ones cover earlier ones, with this frame
    // last.
    const bool from_previous = previous && previous->canvas && previous->disposal != kDisposalRestore;
    const PlatformRect cleared =
        from_previous && previous->disposal == kDisposalClear ? previous->rect : PlatformRect{};
    std::vector<Frame*> layers;
    std::vector<std::uint32_t> row;
    std::vector<std::uint32_t> source;
    try {
        for (ListLink* link = frames_.First(); !from_previous && previous && link && link != frame;
             link = link->Next()) {
            if (static_cast<Frame*>(link)->disposal == kDisposalLeave) layers.push_back(static_cast<Frame*>(link));
        }
        layers.push_back(frame);
        int widest = 0;
        for (const Frame* layer : layers) widest = std::max(widest, layer->bitmap->Width());
        row.resize(static_cast<std::size_t>(width_));
        source.resize(static_cast<std::size_t>(widest));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    // Clamping keeps the fill range inside the row: on a canvas 100 wide, a rectangle at x = 90
    // with width 30 clears columns 90 to 99.
    const int clear_left = std::clamp(cleared.x, 0, width_);
    const int clear_right = std::clamp(cleared.x + cleared.width, clear_left, width_);
    for (int y = 0; y < height_; ++y) {
        if (from_previous)
            VELKA_RETURN_IF_FAILED(previous->canvas->ReadRow(row.data(), y));
        else
            std::fill(row.begin(), row.end(), 0U);
        // Clearing comes after the previous row is read and before the layers are laid, or it
        // would wipe the new frame's pixels.
        if (y >= cleared.y && y < cleared.y + cleared.height)
            std::fill(row.begin() + clear_left, row.begin() + clear_right, 0U);
        for (Frame* layer : layers) {
            const int frame_row = y - layer->rect.y;
            if (frame_row < 0 || frame_row >= layer->bitmap->Height()) continue;
            VELKA_RETURN_IF_FAILED(layer->bitmap->ReadRow(source.data(), frame_row));
            OverlayRow(row, source.data(), layer->bitmap->Width(), layer->rect.x);
        }
        VELKA_RETURN_IF_FAILED(canvas->WriteRow(row.data(), y));
    }
    return kStatusOk;
}

void AnimatedImage::CountCanvas(Frame* frame) {
    frame->canvas_memory = EstimatePlatformBitmapMemory(width_, height_, 1, 0, 0);
    if (manager_) manager_->AddMemory(frame->canvas_memory);
}

// Sets the counted memory to 0, so a second call, or one on a frame without a canvas, subtracts
// nothing.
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

// The pointer stays valid while the cursor holds the frame; the user's next GetBitmap, SyncUser or
// RemoveUser may free it.
PlatformBitmap* AnimatedImage::GetBitmap(ImageUser* user) {
    Cursor* cursor = FindCursor(user);
    if (!cursor) return nullptr;
    Frame* frame = FrameAt(cursor->current);
    if (!frame) return nullptr;
    if (!frame->canvas && Compose(frame) < 0) return nullptr;
    // The new use is counted before the old one is released. When the cursor already holds this
    // frame the count goes 1, 2, 1; the other order would reach 0 and free the canvas about to be
    // returned. Composing also precedes the release, so the previous frame's canvas can still
    // serve as its start.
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
    // The first canvas may have been freed when the last user left. Composing before the cursor is
    // linked means a failure leaves no user behind.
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
    // Also frees canvases that no cursor ever held, such as the one AddFrame composed.
    for (ListLink* link = frames_.First(); link; link = link->Next()) FreeCanvas(static_cast<Frame*>(link));
}

// A loop count of 3 allows a restart at 0 and 1 loops done and refuses it at 2, so the frames play
// three times. Until SetComplete the cursor waits on the last frame instead of starting over.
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

// Must be asked before GetBitmap, which sets last_shown to the current frame and so makes the next
// answer the whole picture.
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
    // A restoring frame leaves behind what an earlier one showed, so the walk goes back to the
    // nearest frame that does not restore. If last_shown is 2 and just that frame restores, it
    // stops at 1; with current 3 the rectangles of 2 and 3 are joined, plus that of 1 if it
    // clears.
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

// One tile serves all users: it is made from the current frame of the user who asks first and
// returned until ReleaseTileBitmap drops it.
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
