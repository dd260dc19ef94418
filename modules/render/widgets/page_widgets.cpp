#include "render/widgets/page_widgets.h"

namespace velka {

namespace {

PageWidgetMakers* registered_makers = nullptr;

}  // namespace

void SetPageWidgetMakers(PageWidgetMakers* makers) {
    registered_makers = makers;
}

PageWidgetMakers* GetPageWidgetMakers() {
    return registered_makers;
}

}  // namespace velka
