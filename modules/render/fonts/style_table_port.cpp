#include "render/fonts/style_table_port.h"

namespace velka {

namespace {

StyleTablePort* registered_port = nullptr;

}  // namespace

StyleTablePort* GetStyleTablePort() {
    return registered_port;
}

void SetStyleTablePort(StyleTablePort* port) {
    registered_port = port;
}

}  // namespace velka
