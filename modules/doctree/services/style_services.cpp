/*
 * Holds the two registration pointers, null before any dynamic initialiser runs.
 */
#include "doctree/services/layout_box_queries.h"
#include "doctree/services/style_services.h"

namespace velka {

StyleServices* GlobalStyleServices = nullptr;
LayoutBoxQueries* GlobalLayoutBoxQueries = nullptr;

}  // namespace velka
