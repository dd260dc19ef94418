/*
 * Reports a forced break through the walker's collect hook and continues the walk.
 */
#include "layout/lines/line_break_marker.h"

#include "layout/walkers/box_walker.h"

namespace velka {

int LineBreakMarker::Traverse(BoxWalker* walker, CascadeEntry* level) {
    (void)level;
    walker->VisitCollectHook();
    return 1;
}

}  // namespace velka
