/*
 * Picks the next or previous candidate in list order, frame after frame. With a current candidate
 * it steps on from there, across frame borders, until it meets another element that passes
 * Reachable or runs out of frames and leaves the result empty. Without one it scans for the first
 * or last reachable candidate and then falls back to one out of view. from_current_frame matters
 * only to that scan, as the frame it starts in.
 */
#include "documents/navigation/element_filter.h"
#include "documents/navigation/navigation_engine.h"
#include "documents/navigation/navigation_rects.h"

namespace velka {

namespace {

// Whether the candidate at the position is one a move may reach and its
// frame's view shows.
bool Reachable(const FrameEntry& frame, int position, const ElementFilter& filter) {
    const LinkCandidate& candidate = frame.candidates[position];
    if (!filter.Matches(candidate) || !candidate.visible || !frame.ShowsThroughAreas(position, false)) return false;
    const Rect placed = MoveRect(frame.CandidateRect(position), frame.ContentX(), frame.ContentY());
    return frame.shown && RectsOverlap(placed, frame.ViewRect());
}

}  // namespace

int ListEngine::Find(const NavigationCandidateStore& store, int direction, NavigationResult& result,
                     const ElementFilter& filter, bool from_current_frame, const StartPoint* start, bool overlap) {
    (void)start, (void)overlap;
    result = NavigationResult{};
    if (direction != kNavigateUp && direction != kNavigateDown) return -1;
    const bool down = direction == kNavigateDown;
    const int frames = static_cast<int>(store.Frames().size());
    const int position = store.CurrentPosition();
    if (position < 0) {
        // Nothing current: the first (last) candidate the views show.
        const int first = from_current_frame && store.CurrentFrame() ? store.CurrentFrame() : 1;
        // Down stops at the first hit. Up runs through the remaining frames, each hit replacing
        // the one before, so that the last one stays.
        for (int number = first; number <= frames && !(down && result.Found()); ++number) {
            const FrameEntry& frame = *store.Frame(number);
            for (std::size_t i = 0; i < frame.candidates.size(); ++i) {
                if (!Reachable(frame, static_cast<int>(i), filter)) continue;
                store.CopyCandidate(number, static_cast<int>(i), result);
                if (down) break;
            }
        }
        // With nothing in view, both directions take the first visible candidate the filter
        // accepts, even one scrolled out of sight.
        if (!result.Found()) {
            for (int number = first; number <= frames && !result.Found(); ++number) {
                const FrameEntry& frame = *store.Frame(number);
                for (std::size_t i = 0; i < frame.candidates.size() && !result.Found(); ++i)
                    if (filter.Matches(frame.candidates[i]) && frame.candidates[i].visible)
                        store.CopyCandidate(number, static_cast<int>(i), result);
            }
        }
        return 0;
    }
    // The next (previous) element in reading order, across the frames.
    const int current_index = store.CurrentEntry()->candidates[position].index;
    int number = store.CurrentFrame();
    int i = position;
    const int step = down ? 1 : -1;
    for (;;) {
        i += step;
        const FrameEntry* frame = store.Frame(number);
        if (i < 0 || i >= static_cast<int>(frame->candidates.size())) {
            number += step;
            frame = store.Frame(number);
            if (!frame) return 0;
            // One place outside the new list: the step at the top of the loop then lands on its
            // first or last candidate, and an empty list leads on to the next frame.
            i = down ? -1 : static_cast<int>(frame->candidates.size());
            continue;
        }
        const LinkCandidate& candidate = frame->candidates[i];
        // A link broken over three lines thus takes one move. Indexes are numbered per frame, so
        // they are compared only within the current one.
        if (number == store.CurrentFrame() && candidate.index == current_index) continue;
        if (!Reachable(*frame, i, filter)) continue;
        // The element's first rectangle stands for it.
        const int first = frame->FindIndex(candidate.index);
        store.CopyCandidate(number, first, result);
        return 0;
    }
}

}  // namespace velka
