#pragma once

namespace velka {

class BoxWalker;
class CascadeEntry;
class MarkupElement;
class StackingList;

// Visits the run of a stacking list's entries with negative z-index, or
// those with z-index 0 and above, for the stacking context of the owner
// element, whose box the walker stands at (own is its level): each entry
// is walked whole, from where its container stands, with the walker's
// stacking origin at its containing box. 1 to go on, 0 when the walk
// stops.
int VisitStackingList(BoxWalker* walker, CascadeEntry* own, MarkupElement* owner, StackingList* list, bool negative);

}  // namespace velka
