#pragma once

#include <vector>

#include "documents/navigation/link_candidate.h"
#include "layout/rect.h"

namespace velka {

class DocumentBase;
class FrameNode;
class MarkupElement;
class TopLevelDocument;

// The candidates of one frame's page: the frame's document, the document
// of the frame around it (null for the window's own page), where the
// frame's view lies in the view of the window's page, and the candidates
// as the last layout of the page placed them.
struct FrameEntry {
    TopLevelDocument* document = nullptr;
    TopLevelDocument* parent = nullptr;
    // The frame node that shows the document (null for the window's page).
    FrameNode* node = nullptr;
    // The frame's view in the coordinates of the window's view.
    int left = 0;
    int top = 0;
    int view_width = 0;
    int view_height = 0;
    // 0 for a frame whose view has no size.
    bool shown = true;
    std::vector<LinkCandidate> candidates;
    // The layout pass of the document the candidates were collected in.
    int layout_pass = -1;

    // The document's scroll position and size, and where its content lies
    // in the window's view (the view's place less the scroll position).
    int ScrollX() const;
    int ScrollY() const;
    int DocumentWidth() const;
    int DocumentHeight() const;
    int ContentX() const { return left - ScrollX(); }
    int ContentY() const { return top - ScrollY(); }
    // The frame's view as a rectangle in the window's view.
    Rect ViewRect() const { return {left, top, view_width, view_height}; }
    // The position of the first rectangle of the element of that index,
    // -1 when none has it.
    int FindIndex(int index) const;
    // The position of the element's first rectangle, -1 when none.
    int FindElement(const MarkupElement* element) const;
    // The union of the rectangles of the element whose rectangle is at the
    // position, in the document's coordinates.
    Rect ElementRect(int position) const;
    // The rectangle of the candidate at the position where the page shows
    // it now: moved by the scroll positions of the areas around it.
    Rect CandidateRect(int position) const;
    // Whether the candidate shows through every scrollable area around it:
    // it overlaps each (lies wholly inside each with inside).
    bool ShowsThroughAreas(int position, bool inside) const;
    // Whether the scrollable area at area_position holds the candidate at
    // position (at any depth).
    bool AreaHolds(int area_position, int position) const;

private:
    // How far the areas around the candidate at the position have scrolled
    // its content, added up.
    void AreaScroll(int position, int& x, int& y) const;
};

// What a search found: a candidate (its element, its rectangle and the
// union of its element's rectangles, in its frame document's
// coordinates), or a frame as a whole (no element, index 0).
struct NavigationResult {
    MarkupElement* element = nullptr;
    const LinkCandidate* candidate = nullptr;
    int index = 0;
    TopLevelDocument* document = nullptr;
    // The frame's number in the store, from 1; 0 when nothing was found.
    int frame = 0;
    TopLevelDocument* parent = nullptr;
    Rect rect;
    Rect element_rect;

    bool Found() const { return frame != 0; }
};

// The candidates of a window's page and of the frames and inline frames it
// shows, one entry per frame document in tree order (the page before its
// inline frames), with the position the highlight stands at. A frame's
// candidates are collected once per layout of its page and kept: bringing
// the store up to date only places the frames anew unless a page was laid
// out again. Main thread only.
class NavigationCandidateStore {
public:
    // Brings the entries up to date for the window's page: frames are
    // placed anew; a page whose layout changed (every page with full or
    // visible_only) is walked again. A page whose layout is pending is
    // left out and marks the store for another rebuild. 0, or -2.
    [[nodiscard]] int Rebuild(TopLevelDocument* document, bool full, bool visible_only);
    // A document goes away: its entry and the position in it are dropped.
    void Forget(const DocumentBase* document);

    const std::vector<FrameEntry>& Frames() const { return frames_; }
    // The entry of a frame number (from 1), null when there is none.
    const FrameEntry* Frame(int number) const;
    // The frame number of a document, 0 when it has no entry.
    int FrameNumberOf(const DocumentBase* document) const;
    TopLevelDocument* Document() const { return document_; }
    // A page could not be walked because its layout was pending.
    bool NeedsRebuild() const { return needs_rebuild_; }
    // Some collected piece has the position "fixed": scrolling moves it.
    bool HasFixed() const { return has_fixed_; }
    // Whether the window's page is a frameset.
    bool IsFrameset() const;

    // The position of the highlight: a frame number (0: none) and a
    // candidate index in it (0: none).
    void SetCurrent(int frame, int index) {
        current_frame_ = frame;
        current_index_ = index;
    }
    int CurrentFrame() const { return current_frame_; }
    int CurrentIndex() const { return current_index_; }
    // The entry of the current frame and the position of the current
    // candidate in it (-1 without one).
    const FrameEntry* CurrentEntry() const { return Frame(current_frame_); }
    int CurrentPosition() const;
    // Fills a result with the candidate at the position of the frame.
    void CopyCandidate(int frame, int position, NavigationResult& out) const;

private:
    // Where a frame document goes: its parent page, its frame node and
    // the place of its view in the window's view.
    struct Placement {
        TopLevelDocument* parent;
        FrameNode* node;
        int x;
        int y;
    };
    void AddFrames(TopLevelDocument* document, const Placement& place, bool full, bool visible_only,
                   std::vector<FrameEntry>& old);
    [[nodiscard]] int AddEntry(TopLevelDocument* document, const Placement& place, bool full, bool visible_only,
                               std::vector<FrameEntry>& old);

    std::vector<FrameEntry> frames_;
    TopLevelDocument* document_ = nullptr;
    bool needs_rebuild_ = false;
    bool has_fixed_ = false;
    int current_frame_ = 0;
    int current_index_ = 0;
    int status_ = 0;
};

}  // namespace velka
