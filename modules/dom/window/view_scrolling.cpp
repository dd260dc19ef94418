/*
 * Runs the page's pending layout, then sets both scroll offsets; (-5, 40) becomes (0, 40), and
 * only a layout out of memory stops it.
 */
#include "dom/window/view_scrolling.h"

#include <algorithm>

#include "core/status.h"
#include "documents/document/top_level_document.h"

namespace velka {

int DomScrollView(TopLevelDocument* document, int x, int y) {
    if (document->RunPendingLayout() == kStatusOutOfMemory) return kStatusOutOfMemory;
    auto* view = static_cast<DocumentBase*>(document);
    view->SetScrollX(std::max(x, 0), 1, 0);
    view->SetScrollY(std::max(y, 0), 1, 0);
    return kStatusOk;
}

}  // namespace velka
