#pragma once

namespace velka {

// Installs the style side's answers to what the document tree asks of it
// (STYLE attributes and style sheets parsed by the CSS parser, font names
// through the style table, media types, keyword names); start-up calls it
// once the style module is up. Unregistering puts back what was there
// before.
void RegisterStyleServices();
void UnregisterStyleServices();

}  // namespace velka
