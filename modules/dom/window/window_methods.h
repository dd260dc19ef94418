#pragma once

#include "dom/object/dom_function.h"

namespace velka {

// The methods of the window: timers, dialogs, getComputedStyle, scrolling
// and the ones that do nothing here (print, captureEvents ...).
extern const DomValuedMethodRow kWindowMethods[];

}  // namespace velka
