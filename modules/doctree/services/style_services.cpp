#include "doctree/services/layout_box_queries.h"
#include "doctree/services/style_services.h"

namespace velka {

StyleServices* g_style_services = nullptr;
LayoutBoxQueries* g_layout_box_queries = nullptr;

}  // namespace velka
