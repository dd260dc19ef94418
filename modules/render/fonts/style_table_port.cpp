/*
 * Holds the one registered port as a plain pointer, null until set; nothing here deletes it.
 */
#include "render/fonts/style_table_port.h"

namespace velka {

namespace {

StyleTablePort* GlobalRegisteredPort = nullptr;

}  // namespace

StyleTablePort* GetStyleTablePort() {
    return GlobalRegisteredPort;
}

void SetStyleTablePort(StyleTablePort* port) {
    GlobalRegisteredPort = port;
}

}  // namespace velka
