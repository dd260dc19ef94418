/*
 * Maps a method code to its name through a table that must follow the enumerator order.
 */
#include "network/http/http_method.h"

namespace velka {

const char* HttpMethodName(HttpMethod method) {
    static constexpr const char* kNames[] = {"GET", "POST", "HEAD", "CONNECT", "PUT", "OPTIONS", "DELETE", "TRACE"};
    return kNames[static_cast<int>(method)];
}

}  // namespace velka
