#include "url/loading/window_encoding.h"

namespace velka {

namespace {

const char* (*g_reader)(const WindowPort* window) = nullptr;

}  // namespace

void SetWindowEncodingReader(const char* (*reader)(const WindowPort* window)) {
    g_reader = reader;
}

const char* WindowForcedEncoding(const WindowPort* window) {
    const char* forced = g_reader && window ? g_reader(window) : nullptr;
    return forced ? forced : "";
}

}  // namespace velka
