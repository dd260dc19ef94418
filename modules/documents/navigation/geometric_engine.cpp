/*
 * Picks the candidate that a move in one direction should reach, by comparing rectangles. Find
 * settles a starting rectangle, turns it and the candidates so that the move runs towards growing
 * y, and passes them to Offer, which keeps the lowest score among those that Below lets through.
 * The members hold the state of one search, except the column and the last direction: these carry
 * over, so that repeated moves along one axis stay in line. The outcome of a call can therefore
 * depend on the moves made before it.
 */
#include "documents/navigation/navigation_engine.h"

#include <algorithm>

#include "documents/document/top_level_document.h"
#include "documents/navigation/element_filter.h"
#include "documents/navigation/navigation_rects.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// Also the ceiling of a search, since Offer wants a lower score. Straight ahead at full overlap, a
// gap of 3162 units scores 999,824,400 and passes, while 3163 gives 1,000,456,900 and is refused.
constexpr long long kNoScore = 1000000000;
// How far a candidate must lie past the current one to count as beyond it.
constexpr int kSlack = 2;

int Right(const Rect& r) { return r.x + r.width; }
int Bottom(const Rect& r) { return r.y + r.height; }

// The view of the window's page, in its own coordinates.
Rect TopView(const NavigationCandidateStore& store) {
    DrawingDevice* device = store.Document() ? store.Document()->GetDrawingDevice() : nullptr;
    if (!device) return {};
    return {0, 0, device->ToDocumentLength(device->GetWidthWithoutScrollbar()),
            device->ToDocumentLength(device->GetHeightWithoutScrollbar())};
}

// Where a search without a current candidate starts: a line along the
// edge of the view that the direction leaves behind.
Rect StartLine(const Rect& view, int direction) {
    switch (direction) {
        // Sideways moves start from the top corner of the edge rather than its whole height, which
        // favours candidates near the top while no column is held.
        case kNavigateRight: return {view.x, view.y, 1, 1};
        case kNavigateUp: return {view.x, Bottom(view), view.width, 1};
        case kNavigateLeft: return {Right(view), view.y, 1, 1};
        default: return {view.x, view.y, view.width, 1};
    }
}

// Whether the frame lies (at least in part) in the direction from the
// current frame.
bool FrameInDirection(const Rect& from, const Rect& frame, int direction) {
    switch (direction) {
        case kNavigateRight: return from.x + kSlack < Right(frame);
        case kNavigateUp: return frame.y < Bottom(from) - kSlack;
        case kNavigateLeft: return frame.x < Right(from) - kSlack;
        case kNavigateDown: return from.y + kSlack < Bottom(frame);
        default: return false;
    }
}

// Whether the frame's page can scroll further in the direction.
bool CanScroll(const FrameEntry& frame, int direction) {
    switch (direction) {
        case kNavigateRight: return frame.ScrollX() + frame.view_width < frame.DocumentWidth();
        case kNavigateUp: return frame.ScrollY() != 0;
        case kNavigateLeft: return frame.ScrollX() != 0;
        case kNavigateDown: return frame.ScrollY() + frame.view_height < frame.DocumentHeight();
        default: return true;
    }
}

}  // namespace

bool GeometricEngine::Below(const Rect& c, bool cone) const {
    const int s = has_current_ ? kSlack : 0;
    const Rect& a = current_;
    // Both the near and the far edge must lie past those of the current rectangle, so a candidate
    // that starts lower but ends inside its height is refused here.
    if (c.y < a.y + s || Bottom(c) < Bottom(a) + s) return false;
    const bool spans = Right(c) >= a.x && c.x <= Right(a);
    if (c.y < Bottom(a) + s && !spans) return false;
    if (!cone || !has_current_ || !from_current_frame_) return true;
    const int centre_x = c.x + c.width / 2;
    if (c.y >= Bottom(a) - kSlack || (centre_x >= a.x && centre_x <= Right(a))) {
        if (spans) return true;
        const int gap = c.x > Right(a) ? c.x - Right(a) : a.x - Right(c);
        // The cone widens by two units sideways for each unit ahead. From a current rectangle at
        // 0,0 sized 100 by 20, a candidate at 160,60 sized 40 by 20 has a gap of 60 against a
        // limit of 2 * (70 - 20) = 100 and passes; at x = 220 the gap is 120 and it fails.
        return gap <= 2 * (c.y + c.height / 2 - Bottom(a));
    }
    // A candidate level with the current one and centred outside its width counts only when it
    // covers that whole width.
    return c.x <= a.x && Right(c) >= Right(a);
}

// Lower is better, and sideways distance weighs more than distance ahead. With no column and a
// current rectangle at 0,0 sized 100 by 20, a candidate of that size at 0,30 scores 100 * 100 -
// 100 + 100 = 10,000. At 150,30 dx is (150 - 50) * 10 = 1000 and the overlap is -50, which gives
// 3,010,150.
long long GeometricEngine::Score(const Rect& c) const {
    const Rect& a = current_;
    const bool spans = SpansOverlap(c.x, Right(c), a.x, Right(a));
    long long dx = 0;
    if (column_ == kNoColumn) {
        if (!spans) dx = c.x < a.x ? (a.x + a.width / 2 - c.x - c.width) * 10LL : (c.x - a.x - a.width / 2) * 10LL;
    } else {
        const int k = column_;
        long long distance = Right(c) < k ? k - Right(c) : c.x > k ? c.x - k : 0;
        dx = spans ? distance : distance * 10;
    }
    const long long dy = (c.y - a.y - a.height) * 10LL;
    const int clipped = std::min(Right(c), Right(a)) - std::max(c.x, a.x);
    // A start point has no width, so the division must be skipped for it.
    const long long overlap = a.width == 0 ? 0 : clipped * 100LL / a.width;
    return 3 * dx * dx + dy * dy - overlap + 100;
}

// Moves the column to the nearest edge of a candidate that lies beside it, or else halfway to the
// candidate's centre: a column of 50 and a candidate from 40 to 140 give (50 + 50 + 40) / 2 = 70.
// The result waits in pending_column_, because Score must judge the whole search by the old
// column.
void GeometricEngine::UpdateColumn(const Rect& c) {
    const int k = column_ != kNoColumn ? column_ : current_.x + current_.width / 2;
    if (Right(c) < k)
        pending_column_ = Right(c);
    else if (k < c.x)
        pending_column_ = c.x;
    else
        pending_column_ = (k + c.width / 2 + c.x) / 2;
}

bool GeometricEngine::Offer(const Rect& rotated, bool cone) {
    if (!Below(rotated, cone)) return false;
    const long long score = Score(rotated);
    // On a tie the candidate offered first stays.
    if (score >= best_) return false;
    best_ = score;
    UpdateColumn(rotated);
    return true;
}

int GeometricEngine::Find(const NavigationCandidateStore& store, int direction, NavigationResult& result,
                          const ElementFilter& filter, bool from_current_frame, const StartPoint* start,
                          bool overlap) {
    result = NavigationResult{};
    direction_ = direction;
    from_current_frame_ = from_current_frame;
    has_current_ = false;
    multi_rect_ = false;
    const Rect top_view = TopView(store);
    const FrameEntry* current_frame = store.CurrentEntry();
    const int current_position = store.CurrentPosition();
    bool virtual_start = false;
    if (start) {
        virtual_start = true;
        current_ = {start->x, start->y, 0, 0};
    } else if (!current_frame) {
        virtual_start = true;
        // With no current frame, a search limited to it would skip every frame in the loop below.
        from_current_frame_ = false;
        const FrameEntry* first = store.Frame(1);
        current_ = StartLine(store.IsFrameset() || !first ? top_view : first->ViewRect(), direction);
    } else {
        has_current_ = current_position >= 0;
        // The caller's choice counts only for searches without a current frame or from a start
        // point; here a partly visible candidate is enough.
        overlap = true;
        if (has_current_) {
            const Rect own = current_frame->ElementRect(current_position);
            current_ = MoveRect(own, current_frame->ContentX(), current_frame->ContentY());
            const int index = current_frame->candidates[current_position].index;
            multi_rect_ = std::count_if(current_frame->candidates.begin(), current_frame->candidates.end(),
                                        [index](const LinkCandidate& c) { return c.index == index; }) > 1;
        }
        // A current candidate scrolled out of view gives way to the edge of the frame, but
        // has_current_ stays set, so the slack still applies.
        if (!has_current_ || !RectsOverlap(current_, current_frame->ViewRect()))
            current_ = StartLine(current_frame->ViewRect(), direction);
    }
    // The column holds across moves on one axis, mirrored when the move
    // turns back.
    if (direction % 180 != last_direction_ % 180) {
        column_ = kNoColumn;
        pending_column_ = kNoColumn;
    } else if (direction != last_direction_) {
        last_direction_ = direction;
        if (column_ != kNoColumn) column_ = -column_;
    }
    // Taken before current_ is turned, since FrameInDirection compares unturned rectangles.
    const Rect current_view = current_frame ? current_frame->ViewRect() : top_view;
    current_ = RotateRect(direction, current_);
    best_ = kNoScore;
    pending_column_ = kNoColumn;
    NavigationResult fallback;
    const int frames = static_cast<int>(store.Frames().size());
    for (int number = 1; number <= frames; ++number) {
        const FrameEntry& frame = *store.Frame(number);
        const bool is_current = current_frame == &frame;
        if (from_current_frame_ && !is_current) continue;
        if (!frame.shown || (!virtual_start && current_frame && !is_current &&
                             !FrameInDirection(current_view, frame.ViewRect(), direction)))
            continue;
        const Rect frame_view = frame.ViewRect();
        const int current_index =
            is_current && current_position >= 0 ? frame.candidates[current_position].index : 0;
        bool offered = false;
        for (std::size_t i = 0; i < frame.candidates.size(); ++i) {
            const LinkCandidate& candidate = frame.candidates[i];
            const int position = static_cast<int>(i);
            if (!filter.Matches(candidate) || !candidate.visible) continue;
            // One element can have several rectangles under the same index; the others are not a
            // move away from it. An index of 0 stands for no current candidate.
            if (current_index && candidate.index == current_index) continue;
            // An area around the current candidate, and what its areas
            // do not show, are not moved to.
            if (current_index && frame.AreaHolds(position, current_position)) continue;
            if (!frame.ShowsThroughAreas(position, !overlap)) continue;
            const Rect placed = MoveRect(frame.CandidateRect(position), frame.ContentX(), frame.ContentY());
            const bool seen = overlap ? RectsOverlap(placed, frame_view) && RectsOverlap(placed, top_view)
                                      : RectInside(placed, frame_view) && RectInside(placed, top_view);
            if (!seen) continue;
            offered = true;
            const Rect rotated = RotateRect(direction, placed);
            if (RectInside(rotated, current_)) {
                // Inside the current element: taken at once, unless the
                // current element is broken over lines.
                if (multi_rect_ && (from_current_frame_ || rotated.y <= current_.y)) continue;
                // Zero is the lowest score possible, so Offer can accept nothing after this. As
                // Offer is bypassed, the column has to be updated here.
                best_ = 0;
                store.CopyCandidate(number, static_cast<int>(i), result);
                UpdateColumn(rotated);
                break;
            }
            if (has_current_ && RectInside(current_, rotated)) {
                // An enclosing candidate is taken only when nothing else
                // is found and the page cannot scroll on.
                if (!fallback.Found() && number == 1 && !CanScroll(frame, direction))
                    store.CopyCandidate(number, static_cast<int>(i), fallback);
                continue;
            }
            if (Offer(rotated, true)) store.CopyCandidate(number, static_cast<int>(i), result);
        }
        // A candidate that touches the current one and spans its full width also scores 0, as the
        // overlap of 100 cancels the constant. No later frame could beat either.
        if (best_ == 0) break;
        if (has_current_ && from_current_frame_) {
            // The frames inside the current page, each as a whole.
            for (int child = 1; child <= frames; ++child) {
                const FrameEntry& inner = *store.Frame(child);
                if (inner.parent != frame.document || !inner.shown || !RectsOverlap(inner.ViewRect(), frame_view))
                    continue;
                // Position -1 stands for the frame as a whole instead of one of its candidates.
                if (Offer(RotateRect(direction, inner.ViewRect()), true)) store.CopyCandidate(child, -1, result);
            }
        } else if (!offered && !is_current && !has_current_ && store.Frames().size() > 1 &&
                   RectsOverlap(frame_view, top_view)) {
            // A frame with nothing to move to is reached as a whole, so
            // that it can be scrolled.
            if (Offer(RotateRect(direction, frame_view), false)) store.CopyCandidate(number, -1, result);
        }
    }
    if (!result.Found() && fallback.Found()) result = fallback;
    // Nothing was accepted by score or taken from inside the current element. A fallback sets no
    // column either, so the move after it starts without one.
    if (pending_column_ == kNoColumn) {
        column_ = kNoColumn;
    } else {
        column_ = pending_column_;
        last_direction_ = direction;
    }
    // Finding nothing is not an error: the caller learns it from the result, which was emptied at
    // the start.
    return 0;
}

}  // namespace velka
