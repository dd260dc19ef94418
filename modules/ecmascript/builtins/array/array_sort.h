#pragma once

#include "ecmascript/runtime/script_frame.h"

namespace velka {

// Array.prototype.sort: a merge sort of the own elements that keeps its
// registers and both work areas on its own value stack, so that it can
// suspend for every comparator call and string conversion. Undefined
// values go after every other value, holes after them. A comparator that
// throws ends the sort with its exception; one that answers an object ends
// the sort, leaving the elements as they are; an inconsistent one only
// gives an unspecified order.
[[nodiscard]] int ArraySort(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

}  // namespace velka
