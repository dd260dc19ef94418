/*
 * Turns a unit code into its written suffix through a switch generated from the unit list.
 */
#include "style/vocabulary/css_unit.h"

namespace velka {

const char* CssUnitSuffix(int unit) {
    switch (unit) {
#define VELKA_CSS_UNIT_SUFFIX(name, code, suffix) \
    case code:                                    \
        return suffix;
        VELKA_CSS_UNITS(VELKA_CSS_UNIT_SUFFIX)
#undef VELKA_CSS_UNIT_SUFFIX
    }
    return "";
}

}  // namespace velka
