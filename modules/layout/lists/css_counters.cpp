#include "layout/lists/css_counters.h"

namespace velka {

namespace {

CssCountersLookup g_counters_lookup = nullptr;

}  // namespace

void SetCssCountersLookup(CssCountersLookup lookup) { g_counters_lookup = lookup; }

CssCounters* FindCssCounters(LayoutDocument* document) {
    return g_counters_lookup && document ? g_counters_lookup(document) : nullptr;
}

}  // namespace velka
