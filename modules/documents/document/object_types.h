#pragma once

namespace velka {

class MarkupElement;
class UrlHandle;

// Decides how an OBJECT, EMBED or APPLET is shown, from its type text (TYPE,
// CODETYPE, else a TYPE or CODETYPE parameter) and its data URL's load: 3
// decided, with the element type it is shown as in shown_type (IFRAME for
// documents and text, IMG for images, EMBED for plug-in content, else
// OBJECT); 2 not decided yet (only with wait, for an element still being
// parsed: its type or data is still missing, or the data's type is not
// known yet); -2 out of memory.
[[nodiscard]] int ResolveObjectType(MarkupElement* element, const UrlHandle* data, int& shown_type, bool wait);

// Registers the decision with the style side, which asks it when a
// document's display changes; taken back at shut-down.
void RegisterObjectTypes();
void UnregisterObjectTypes();

}  // namespace velka
