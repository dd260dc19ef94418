#pragma once

namespace velka {

class CascadeEntry;
class MarkupElement;
struct ClassChoice;
struct LayoutContext;

// Resource kinds of the document's inline loads.
inline constexpr int kLoadImage = 1;
inline constexpr int kLoadObject = 256;
inline constexpr int kLoadBackgroundImage = 4096;

// Starts the loads of what a new box shows: the element's own resource
// (the SRC of an image), its background image and, for a list item, its
// list-style image, through the document of the element's tree (a tree
// without a document loads nothing). 0, or -2 when memory ran out.
[[nodiscard]] int StartResourceLoads(MarkupElement* element, CascadeEntry* level, LayoutContext* context,
                                     const ClassChoice& choice);

}  // namespace velka
