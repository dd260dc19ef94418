#pragma once

#include "netbase/headers/header_parameter_list.h"

namespace velka {

// The value of the item of a parsed challenge or Authentication-Info value:
// "" when the item has none, null when it is absent.
inline const char* AuthItemValue(const HeaderParameterList& list, const char* name) {
    const HeaderParameter* item = list.GetParameter(name);
    if (!item) return nullptr;
    return item->HasValue() && item->Value() ? item->Value() : "";
}

}  // namespace velka
