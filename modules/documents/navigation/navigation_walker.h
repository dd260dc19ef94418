#pragma once

#include <cstdint>
#include <vector>

#include "documents/navigation/link_candidate.h"
#include "layout/walkers/element_area_walker.h"

namespace velka {

class TopLevelDocument;

// Collects the navigation candidates of one frame's page in reading order:
// every link (an A with a link URL, a WML DO or ANCHOR, and the areas of
// an image map), form control, button and element with a click handler
// becomes one rectangle per box piece (a link broken over two lines gives
// two rectangles with one index), and a box whose content scrolls becomes
// a rectangle of its visible area that contains the candidates inside it.
// Rectangles are in document coordinates, those inside scrollable areas
// as if the areas were not scrolled.
// Disabled controls and zero-sized pieces are left out; a piece that is
// not visible marks its candidate invisible.
class NavigationWalker : public ElementAreaWalker {
public:
    // With visible_only only candidates that touch the document's view
    // are kept.
    NavigationWalker(TopLevelDocument* document, bool visible_only);

    int EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) override;
    void LeaveBox(const CascadedProps& props, LayoutBox* box, int value) override;
    int EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first, bool last) override;
    void LeaveBlockContent(CascadeEntry* level, LayoutBox* box) override;
    // A box whose content scrolls is a candidate of its own, and the
    // container of the candidates inside it.
    int EnterScrollArea(const CascadedProps& props, ScrollableContainer* container, int width, int height) override;
    void LeaveScrollArea() override;

    // Walks the document from its root: 0, or -2 when memory ran out.
    [[nodiscard]] int Run();
    std::vector<LinkCandidate>& Candidates() { return candidates_; }
    // Some collected piece has the position "fixed".
    bool HasFixed() const { return has_fixed_; }

private:
    // A piece of a box at (x, y) of that size in document coordinates.
    void Piece(LayoutBox* box, const CascadedProps& props, int x, int y, int width, int height);
    // The element a box's element makes a candidate of, with its kind;
    // null when it makes none.
    MarkupElement* CandidateOf(MarkupElement* element, std::uint32_t& kind) const;
    void CollectMapAreas(MarkupElement* image, int x, int y, int width, int height);
    void Flush();
    void AddCandidate(MarkupElement* element, int left, int top, int right, int bottom, std::uint32_t kind);
    // Whether the new rectangle of a new element repeats the last
    // candidate (its centre inside it, neither with a link).
    bool RepeatsLast(const MarkupElement* element, int left, int top, int right, int bottom) const;
    // Turns the containers' indexes into their positions in the list.
    void ResolveContainers();

    // A scrollable container being walked: the index of its candidate
    // (none when its content fits) and its scroll position.
    struct Area {
        int index;
        int scroll_x;
        int scroll_y;
    };

    TopLevelDocument* document_;
    std::vector<LinkCandidate> candidates_;
    bool visible_only_;
    ClipEdges view_;
    // The element being collected, the box whose end ends it, and what its
    // pieces gave so far.
    MarkupElement* collecting_ = nullptr;
    LayoutBox* owner_box_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
    bool visible_ = true;
    std::uint32_t kind_ = 0;
    MarkupElement* last_element_ = nullptr;
    bool has_fixed_ = false;
    int running_index_ = 1;
    std::vector<Area> areas_;
    // The scroll positions of the areas being walked, added up: candidates
    // are kept as if no area were scrolled.
    int scroll_x_ = 0;
    int scroll_y_ = 0;
};

}  // namespace velka
