#pragma once

namespace velka {

// The screen's size from the global screen information; -1 without it.
int GetScreenWidth();
int GetScreenHeight();
// The same and the colour depth (bits per pixel times planes) through a
// temporary screen-information object; -1 when it cannot be made (out of
// memory is reported).
int QueryScreenWidth();
int QueryScreenHeight();
int GetScreenBitsPerPixel();
int GetScreenColorDepth();
// The screen's density in percent of a 96-dpi screen's (its horizontal dots
// per inch against 96); 100 when the screen cannot be asked.
int GetScreenDensity();

}  // namespace velka
