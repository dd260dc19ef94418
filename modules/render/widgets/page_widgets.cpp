/*
 * Keeps one process-wide pointer to the makers without owning it; a new registration replaces the
 * last.
 */
#include "render/widgets/page_widgets.h"

namespace velka {

namespace {

PageWidgetMakers* GlobalRegisteredMakers = nullptr;

}  // namespace

void SetPageWidgetMakers(PageWidgetMakers* makers) {
    GlobalRegisteredMakers = makers;
}

PageWidgetMakers* GetPageWidgetMakers() {
    return GlobalRegisteredMakers;
}

}  // namespace velka
