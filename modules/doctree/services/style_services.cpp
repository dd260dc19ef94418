#include "doctree/services/style_services.h"

namespace velka {

StyleServices* g_style_services = nullptr;

}  // namespace velka
