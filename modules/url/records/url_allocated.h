#pragma once

#include "core/heap_object.h"

namespace velka {

// Base of the URL layer's shared objects: they come from the program's
// allocation function, so a refused allocation throws the status -2 that
// their factories hand back.
using UrlAllocated = HeapObject;

}  // namespace velka
