#pragma once

#include <cstdint>

namespace velka {

class DomWindow;
class ScriptGlobalContext;
struct HostValue;

// window.setDocument: a document object a script made (of this window's
// runtime) takes the place of the page's document object. The page's
// nodes leave its tree (scripts may keep them), the made document stands
// for the tree from then on, and its nodes move into the tree in order.
// A call result: undefined; a security error for a caller of another
// origin.
[[nodiscard]] unsigned DomSetWindowDocument(DomWindow* window, HostValue* arguments, int32_t count,
                                            ScriptGlobalContext* runtime);

}  // namespace velka
