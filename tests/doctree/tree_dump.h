#pragma once

#include <cstdint>
#include <string>

#include "doctree/element/markup_element.h"

namespace velka {

class DocumentTree;

// The marks a change leaves on an element for the layout to pick up.
inline constexpr std::uint32_t kMarks = MarkupElement::kReflowDirtyFlag | MarkupElement::kRebuildFlag |
                                        MarkupElement::kBoxToldFlag | MarkupElement::kOwnContentFlag;

// A text form of a tree for table tests, one node a line, two spaces of
// indent per level: elements by their lower-case tag name (a "*" after
// implied ones, "~" and the target's position after ones linked to another
// element), texts quoted, comments as <!--text-->.
std::string DumpTree(const MarkupElement* root);

// Parses a source with the HTML tree builder as the parser driver does,
// in slices of the given size (0: whole), and answers the dump of the tree.
std::string ParseToDump(const std::u16string& source, int slice_size = 0);
// The same answering the depth of the deepest node (1 for the root's
// children) instead.
int ParseToDepth(const std::u16string& source, int slice_size);
// Parses a source into a tree as ParseToDump does and answers its root,
// which the caller deletes (DeleteElementSubtree) before the tree.
MarkupElement* ParseInto(DocumentTree& tree, const std::u16string& source, int slice_size = 0);
// The n-th element (from 0) of a type in document order, the root included;
// null when there are fewer.
inline MarkupElement* FindElementOfType(MarkupElement* root, int type, int n = 0) {
    for (TreeNode* node = root; node; node = node->Next())
        if (static_cast<MarkupElement*>(node)->Type() == type && n-- == 0) return static_cast<MarkupElement*>(node);
    return nullptr;
}

}  // namespace velka
