#pragma once

namespace velka {

class DomWindow;

// Defines the window's Image (width, height) and Option (text, value,
// defaultSelected, selected) constructors, which make IMG and OPTION
// elements of the window's document with or without new. Throws -2 when
// out of memory.
void DefineElementConstructors(DomWindow* window);

}  // namespace velka
