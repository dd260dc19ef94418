/*
 * Keeps the one registered lookup in a file-level pointer, so a later registration replaces the
 * earlier one and null removes it.
 */
#include "layout/lists/css_counters.h"

namespace velka {

namespace {

CssCountersLookup GlobalCountersLookup = nullptr;

}  // namespace

void SetCssCountersLookup(CssCountersLookup lookup) { GlobalCountersLookup = lookup; }

CssCounters* FindCssCounters(LayoutDocument* document) {
    return GlobalCountersLookup && document ? GlobalCountersLookup(document) : nullptr;
}

}  // namespace velka
