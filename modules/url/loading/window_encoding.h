#pragma once

namespace velka {

class WindowPort;

// The forced encoding of a browser window (a charset name, an
// "AUTODETECT-" form, or "" when it forces nothing). The windows belong to
// the documents side, which registers the reader; without one no window
// forces an encoding. Main thread only.
void SetWindowEncodingReader(const char* (*reader)(const WindowPort* window));
const char* WindowForcedEncoding(const WindowPort* window);

}  // namespace velka
