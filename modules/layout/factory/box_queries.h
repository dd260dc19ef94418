#pragma once

namespace velka {

class LayoutBoxQueries;

// The layout side's answers to the document tree's questions about the
// boxes of its elements; the layout module registers them at start-up.
LayoutBoxQueries* GetBoxQueries();

}  // namespace velka
