/*
 * Passes the question for a window's encoding to the registered reader; a missing reader, a null
 * window or a null answer gives "".
 */
#include "url/loading/window_encoding.h"

namespace velka {

namespace {

const char* (*GlobalReader)(const WindowPort* window) = nullptr;

}  // namespace

void SetWindowEncodingReader(const char* (*reader)(const WindowPort* window)) {
    GlobalReader = reader;
}

const char* WindowForcedEncoding(const WindowPort* window) {
    const char* forced = GlobalReader && window ? GlobalReader(window) : nullptr;
    return forced ? forced : "";
}

}  // namespace velka
