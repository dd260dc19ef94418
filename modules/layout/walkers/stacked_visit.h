#pragma once

namespace velka {

class BoxWalker;
class CascadeEntry;
class LayoutBox;
class MarkupElement;
class StackingList;

// Whether a stacking list holds the box, so that the walk visits it from
// its stacking context rather than where it reaches it in the flow (walks
// towards a target take every box where they reach it).
bool StackedElsewhere(BoxWalker* walker, LayoutBox* box);

// Visits the run of a stacking list's entries with negative z-index, or
// those with z-index 0 and above, for the stacking context of the owner
// element, whose box the walker stands at (own is its level): each entry
// is walked whole, from where its container stands, with the walker's
// stacking origin at its containing box; an inline holder (an inline block
// with a z-index) is walked from where it stands on its line. 1 to go on,
// 0 when the walk stops.
int VisitStackingList(BoxWalker* walker, CascadeEntry* own, MarkupElement* owner, StackingList* list, bool negative);

}  // namespace velka
