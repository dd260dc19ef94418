#pragma once

namespace velka {

class DomGlobalContext;
class DomWindow;

// Defines the interface objects on the window: Node, Element, Document
// and the other node interfaces with their prototypes, the HTML element
// classes (HTMLDivElement ...) with theirs, Event with its
// phase constants, Node's node-type constants and DOMException's codes.
// Throws -2 when out of memory.
void DefineWindowConstructors(DomWindow* window, DomGlobalContext* runtime);

}  // namespace velka
