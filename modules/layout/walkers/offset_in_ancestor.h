#pragma once

namespace velka {

class MarkupElement;

// What the climb of GetOffsetInAncestor met on its way up.
struct AncestorOffsetReach {
    // A fixed box placed at an offset on that axis: the answer on that
    // axis counts from the view's corner, and the view's scroll position
    // must be added to reach document coordinates.
    bool fixed_x = false;
    bool fixed_y = false;
    // A box standing on a line (an inline block or a replaced element)
    // holds the element: its place on the line is not stored, so the
    // answer lacks it.
    bool on_line = false;
};

// Which corner of the element's own box the offset reaches: its border
// box, or the place its content is laid out from (a table cell's content
// lies lower by its vertical alignment; a scrolling box's content is moved
// by its scroll position).
enum class OffsetOrigin { kBorderBox, kContent };

// Adds to x and y where the element's box (its border box, or with
// kContent the origin of its content) stands in the
// coordinates the ancestor lays its content out in (null: the document's
// root). Each box on the way adds its place in its container: a block its
// x and y, a table cell its column's x and, for what lies inside it, the
// offset of its content by the vertical alignment, rows, row groups and
// captions their places in the table. An absolutely positioned box placed
// at an offset on an axis continues that axis from its containing element;
// a fixed one stops it. The scroll position of every scrolling box passed
// is taken off. An element without a box adds nothing and the climb goes
// on from its parent.
[[nodiscard]] AncestorOffsetReach GetOffsetInAncestor(const MarkupElement* element, int& x, int& y,
                                                      const MarkupElement* ancestor,
                                                      OffsetOrigin origin = OffsetOrigin::kBorderBox);

}  // namespace velka
