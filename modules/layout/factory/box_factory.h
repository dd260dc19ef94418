#pragma once

namespace velka {

class CascadeEntry;
class LayoutBox;
class MarkupElement;
struct LayoutContext;

// Answer of the box factory when it is done: a box was made and laid out,
// or the element needs none.
inline constexpr int kBoxFactoryDone = 2;
// Answer of the box factory when the new box's layout ended the first line
// of a container with first-line properties: the container's pass runs
// again from where the next line begins.
inline constexpr int kBoxFactoryRestart = 4;

// Makes the layout box of an element, with the content the box owns, from
// its element type and its computed properties at the level, replacing a
// box it had, and lays the new box out. kBoxFactoryDone, kBoxFactoryRestart,
// -2 when memory ran out, or a status of a table wrapper that changed the
// tree (the caller runs the step again). nested is set only for a box made inside
// another element's step.
[[nodiscard]] int CreateLayoutBox(MarkupElement* element, CascadeEntry* level, LayoutContext* context, bool nested);

// For a run-in or compact element that stays a block: a block box (a
// compact box for display compact) over a block container replaces the
// element's box. The new box, or null when memory ran out.
LayoutBox* ReplaceBoxWithBlock(MarkupElement* element, CascadeEntry* level, LayoutContext* context);

// For a run-in element that merges into the block after it: an inserted
// inline box over an inline content replaces the element's box (the boxes
// below it go too) and is laid out at the level, whose container is the
// block's. 1 laid out, 0 when memory ran out or the layout failed.
[[nodiscard]] int InsertRunInBox(MarkupElement* element, CascadeEntry* level, LayoutContext* context);

}  // namespace velka
