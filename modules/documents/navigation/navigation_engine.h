#pragma once

#include "documents/navigation/navigation_candidate_store.h"
#include "documents/navigation/navigation_rects.h"

namespace velka {

class ElementFilter;

// A point a search starts from instead of the current candidate, in the
// coordinates of the window's view.
struct StartPoint {
    int x = 0;
    int y = 0;
};

// Chooses the candidate a move in a direction reaches, from the position
// the store holds. Owned by the navigation handler.
class NavigationEngine {
public:
    virtual ~NavigationEngine() = default;

    // Searches the store's candidates that the filter accepts in the
    // direction (kNavigateRight .. kNavigateDown): from the current frame
    // only (and the frames inside it, each as a whole) with
    // from_current_frame, else all frames; start replaces the current
    // position; overlap tests visibility as overlap rather than inclusion.
    // Fills the result (nothing found: an empty result). 0, or -1 for a
    // direction the engine does not serve.
    [[nodiscard]] virtual int Find(const NavigationCandidateStore& store, int direction, NavigationResult& result,
                                   const ElementFilter& filter, bool from_current_frame, const StartPoint* start,
                                   bool overlap) = 0;
    // The engine steps through the list rather than the plane.
    virtual bool IsListEngine() const = 0;
};

// The geometric engine of the normal layout: the visible candidate with
// the best score in the direction (near in the direction, near the current
// one across it, overlapping it), remembering a column across repeated
// moves on one axis.
class GeometricEngine : public NavigationEngine {
public:
    // No column.
    static constexpr int kNoColumn = 1000000000;

    [[nodiscard]] int Find(const NavigationCandidateStore& store, int direction, NavigationResult& result,
                           const ElementFilter& filter, bool from_current_frame, const StartPoint* start,
                           bool overlap) override;
    bool IsListEngine() const override { return false; }
    int Column() const { return column_; }

private:
    // Whether a candidate (rotated) lies admissibly below the current
    // rectangle, and its score (smaller is better).
    bool Below(const Rect& candidate, bool cone) const;
    long long Score(const Rect& candidate) const;
    void UpdateColumn(const Rect& candidate);
    // Offers a rotated candidate or frame: true when it became the best.
    bool Offer(const Rect& rotated, bool cone);

    Rect current_;
    bool has_current_ = false;
    bool multi_rect_ = false;
    bool from_current_frame_ = false;
    int direction_ = kNavigateDown;
    int last_direction_ = kNavigateDown;
    int column_ = kNoColumn;
    int pending_column_ = kNoColumn;
    long long best_ = 0;
};

// The list engine of the single-column layout: the next or previous
// visible candidate in reading order (up and down only).
class ListEngine : public NavigationEngine {
public:
    [[nodiscard]] int Find(const NavigationCandidateStore& store, int direction, NavigationResult& result,
                           const ElementFilter& filter, bool from_current_frame, const StartPoint* start,
                           bool overlap) override;
    bool IsListEngine() const override { return true; }
};

}  // namespace velka
